#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <string_view>

#include "platform/error.h"
#include "platform/text.h"
#include "platform/xml.h"
#include "platform/xml_selection.h"

namespace pw::xml {

namespace {

const xmlChar* AsXml(const std::string& utf8) { return reinterpret_cast<const xmlChar*>(utf8.c_str()); }

std::u16string FromXml(const xmlChar* s) {
  return s ? Utf8ToUtf16(reinterpret_cast<const char*>(s)) : std::u16string();
}

struct XmlFree {
  void operator()(xmlChar* text) const { xmlFree(text); }
};

// A document until its DocState owns it.
struct DocFree {
  void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using OwnedDoc = std::unique_ptr<xmlDoc, DocFree>;

// The content of a node, which for an element or an attribute is null only
// when libxml2 could not allocate it: that must not read as an empty text.
std::u16string ContentOf(const xmlNode* n) {
  const std::unique_ptr<xmlChar, XmlFree> content(xmlNodeGetContent(n));
  if (!content && (n->type == XML_ELEMENT_NODE || n->type == XML_ATTRIBUTE_NODE || n->content)) {
    throw std::bad_alloc();
  }
  return FromXml(content.get());
}

void FreeLoose(xmlNodePtr n) {
  if (n->type == XML_ATTRIBUTE_NODE) {
    xmlFreeProp(reinterpret_cast<xmlAttrPtr>(n));
  } else {
    xmlFreeNode(n);
  }
}

// A node libxml2 has just made, whole: it hands out a node without the name
// or the text that it could not copy, which a save would write as a
// nameless node or an empty text.
xmlNodePtr Whole(xmlNodePtr n, bool hasText) {
  if (!n) throw std::bad_alloc();
  if (n->name && (!hasText || n->content)) return n;
  FreeLoose(n);
  throw std::bad_alloc();
}

// A name as the parser reads it (the names of XML 1.0, fifth edition), so
// that every name of a loaded file can be written back. xmlValidateName holds
// to the older, narrower tables and refuses some of them, such as one with a
// half-width katakana.
bool IsXmlName(std::u16string_view name) {
  auto isStart = [](char32_t c) {
    return c == ':' || c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0xC0 && c <= 0xD6) ||
           (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D) ||
           (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
           (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
           (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
  };
  auto isChar = [&](char32_t c) {
    return isStart(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7 ||
           (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
  };
  if (name.empty()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const bool first = i == 0;
    char32_t c = name[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < name.size() && name[i + 1] >= 0xDC00 && name[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (name[++i] - 0xDC00);
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      return false;
    }
    if (!(first ? isStart(c) : isChar(c))) return false;
  }
  return true;
}

[[noreturn]] void Fail(std::string_view what) {
  throw Error(Utf8ToAnsi("XML の操作に失敗しました (" + std::string(what) + ")"));
}

// The libxml2 document with the nodes that are not (or no longer) part of its
// tree: created and never appended, or taken out by SetText. Every node
// wrapper shares this, so a wrapper that outlives its Document stays valid.
struct DocState {
  xmlDocPtr doc = nullptr;
  std::vector<xmlNodePtr> loose;

  explicit DocState(xmlDocPtr d) : doc(d) {}
  static std::shared_ptr<DocState> Own(OwnedDoc d) {
    auto state = std::make_shared<DocState>(d.get());
    d.release();
    return state;
  }
  DocState(const DocState&) = delete;
  DocState& operator=(const DocState&) = delete;

  ~DocState() {
    // Only the tops of detached subtrees are freed; anything below them, or
    // appended into the document since, goes with its parent.
    std::sort(loose.begin(), loose.end());
    loose.erase(std::unique(loose.begin(), loose.end()), loose.end());
    std::vector<xmlNodePtr> tops;
    for (xmlNodePtr n : loose) {
      if (n->parent == nullptr) tops.push_back(n);
    }
    for (xmlNodePtr n : tops) FreeLoose(n);
    xmlFreeDoc(doc);
  }
};

std::shared_ptr<DocState> NewEmptyState() {
  OwnedDoc doc(xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0")));
  if (!doc) Fail("out of memory");
  return DocState::Own(std::move(doc));
}

std::u16string QualifiedName(const xmlNode* n) {
  std::u16string name;
  if (n->ns && n->ns->prefix) {
    name = FromXml(n->ns->prefix);
    name += u':';
  }
  name += FromXml(n->name);
  return name;
}

// A name as libxml2 holds names, in UTF-8, so that walking a large document
// converts none of its nodes' names. "*" stands for every element name, as
// the DOM has it, but for no attribute name.
class NameQuery {
 public:
  enum class Star { AnyName, Literal };
  explicit NameQuery(std::u16string_view name, Star star = Star::AnyName)
      : any_(star == Star::AnyName && name == u"*"), utf8_(Utf16ToUtf8(name)), exact_(Utf8ToUtf16(utf8_) == name) {}

  bool Matches(const xmlNode* n) const {
    if (any_) return true;
    // A name with a lone surrogate has no UTF-8 form and is no node's name.
    if (!exact_ || !n->name) return false;
    std::string_view rest = utf8_;
    if (n->ns && n->ns->prefix) {
      const std::string_view prefix = reinterpret_cast<const char*>(n->ns->prefix);
      if (!rest.starts_with(prefix) || rest.size() <= prefix.size() || rest[prefix.size()] != ':') return false;
      rest.remove_prefix(prefix.size() + 1);
    }
    return rest == reinterpret_cast<const char*>(n->name);
  }

 private:
  bool any_;
  std::string utf8_;
  bool exact_;
};

// Links at the end of the parent's children directly: xmlAddChild merges
// adjacent text nodes and frees one of them, which would leave a wrapper
// pointing at freed memory.
void LinkLast(xmlNodePtr parent, xmlNodePtr child) {
  child->parent = parent;
  child->next = nullptr;
  child->prev = parent->last;
  if (parent->last) {
    parent->last->next = child;
  } else {
    parent->children = child;
  }
  parent->last = child;
}

class LibxmlNode;
NodePtr Wrap(const std::shared_ptr<DocState>& state, xmlNodePtr n);
xmlNodePtr Unwrap(const NodePtr& node, const std::shared_ptr<DocState>& state);

// In document order, walking the links rather than recursing, so that no
// depth of nesting can exhaust the stack.
void CollectElements(const std::shared_ptr<DocState>& state, std::u16string_view name, std::vector<NodePtr>& out) {
  const NameQuery query(name);
  const xmlNodePtr top = reinterpret_cast<xmlNodePtr>(state->doc);
  xmlNodePtr n = top->children;
  while (n) {
    if (n->type == XML_ELEMENT_NODE) {
      if (query.Matches(n)) out.push_back(Wrap(state, n));
      if (n->children) {
        n = n->children;
        continue;
      }
    }
    while (n != top && !n->next) n = n->parent;
    n = n == top ? nullptr : n->next;
  }
}

void CheckAppendable(xmlNodePtr parent, xmlNodePtr child) {
  switch (child->type) {
    case XML_ELEMENT_NODE:
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_PI_NODE:
    case XML_COMMENT_NODE:
      break;
    default:
      Fail("this kind of node cannot be appended");
  }
  // Only a node with children can hold the parent; a new, empty one (the
  // usual case) needs no walk up a possibly long line of ancestors.
  if (child == parent) Fail("a node cannot be appended inside itself");
  if (!child->children) return;
  for (xmlNodePtr p = parent; p; p = p->parent) {
    if (p == child) Fail("a node cannot be appended inside itself");
  }
}

class LibxmlNode : public Node {
 public:
  LibxmlNode(std::shared_ptr<DocState> state, xmlNodePtr node) : state_(std::move(state)), node_(node) {}

  xmlNodePtr raw() const { return node_; }
  const DocState* owner() const { return state_.get(); }

  NodeKind Kind() const override {
    switch (node_->type) {
      case XML_ELEMENT_NODE: return NodeKind::Element;
      case XML_TEXT_NODE:
      case XML_CDATA_SECTION_NODE: return NodeKind::Text;
      case XML_ATTRIBUTE_NODE: return NodeKind::Attribute;
      case XML_PI_NODE: return NodeKind::ProcessingInstruction;
      default: return NodeKind::Other;
    }
  }

  std::u16string Name() const override {
    switch (node_->type) {
      case XML_ELEMENT_NODE:
      case XML_ATTRIBUTE_NODE: return QualifiedName(node_);
      case XML_PI_NODE: return FromXml(node_->name);
      case XML_TEXT_NODE: return u"#text";
      case XML_CDATA_SECTION_NODE: return u"#cdata-section";
      case XML_COMMENT_NODE: return u"#comment";
      default: return std::u16string();
    }
  }

  std::u16string Text() const override { return ContentOf(node_); }

  NodePtr FirstChild() const override {
    return node_->type == XML_ELEMENT_NODE ? Wrap(state_, node_->children) : nullptr;
  }

  std::vector<NodePtr> Children() const override {
    std::vector<NodePtr> out;
    if (node_->type != XML_ELEMENT_NODE) return out;
    for (xmlNodePtr n = node_->children; n; n = n->next) out.push_back(Wrap(state_, n));
    return out;
  }

  std::vector<NodePtr> ChildElements(std::u16string_view name) const override {
    std::vector<NodePtr> out;
    if (node_->type != XML_ELEMENT_NODE) return out;
    const NameQuery query(name);
    for (xmlNodePtr n = node_->children; n; n = n->next) {
      if (n->type == XML_ELEMENT_NODE && query.Matches(n)) out.push_back(Wrap(state_, n));
    }
    return out;
  }

  std::vector<NodePtr> Attributes() const override {
    std::vector<NodePtr> out;
    if (node_->type != XML_ELEMENT_NODE) return out;
    for (xmlAttrPtr a = node_->properties; a; a = a->next) {
      out.push_back(Wrap(state_, reinterpret_cast<xmlNodePtr>(a)));
    }
    return out;
  }

  std::optional<std::u16string> Attribute(std::u16string_view name) const override {
    if (node_->type != XML_ELEMENT_NODE) return std::nullopt;
    const NameQuery query(name, NameQuery::Star::Literal);
    for (xmlAttrPtr a = node_->properties; a; a = a->next) {
      xmlNodePtr n = reinterpret_cast<xmlNodePtr>(a);
      if (!query.Matches(n)) continue;
      return ContentOf(n);
    }
    return std::nullopt;
  }

  void AppendChild(const NodePtr& child) override {
    if (node_->type != XML_ELEMENT_NODE) Fail("only an element can take child nodes");
    xmlNodePtr c = Unwrap(child, state_);
    CheckAppendable(node_, c);
    if (c->parent) {
      xmlUnlinkNode(c);
    }
    LinkLast(node_, c);
  }

  void SetAttributeNode(const NodePtr& attribute) override {
    if (node_->type != XML_ELEMENT_NODE) Fail("only an element can take attributes");
    xmlNodePtr a = Unwrap(attribute, state_);
    if (a->type != XML_ATTRIBUTE_NODE) Fail("not an attribute");
    if (a->parent == node_) return;
    if (a->parent) Fail("the attribute belongs to another element");
    const std::u16string name = QualifiedName(a);
    for (xmlAttrPtr old = node_->properties; old; old = old->next) {
      if (QualifiedName(reinterpret_cast<xmlNodePtr>(old)) == name) {
        xmlUnlinkNode(reinterpret_cast<xmlNodePtr>(old));
        state_->loose.push_back(reinterpret_cast<xmlNodePtr>(old));
        break;
      }
    }
    xmlAttrPtr attr = reinterpret_cast<xmlAttrPtr>(a);
    attr->parent = node_;
    attr->next = nullptr;
    attr->prev = nullptr;
    if (!node_->properties) {
      node_->properties = attr;
    } else {
      xmlAttrPtr last = node_->properties;
      while (last->next) last = last->next;
      last->next = attr;
      attr->prev = last;
    }
  }

  void SetText(std::u16string_view text) override {
    const std::string utf8 = Utf16ToUtf8(text);
    if (utf8.size() > INT_MAX) Fail("text too long");
    switch (node_->type) {
      case XML_ELEMENT_NODE: {
        // The old children may still be held by wrappers: detach, don't free.
        while (xmlNodePtr c = node_->children) {
          xmlUnlinkNode(c);
          state_->loose.push_back(c);
        }
        if (!utf8.empty()) {
          xmlNodePtr t = NewText(utf8);
          LinkLast(node_, t);
        }
        return;
      }
      case XML_ATTRIBUTE_NODE: {
        // An attribute's text children are never handed out, so they can go.
        xmlFreeNodeList(node_->children);
        node_->children = node_->last = nullptr;
        xmlNodePtr t = NewText(utf8);
        t->parent = node_;
        node_->children = node_->last = t;
        return;
      }
      default:
        // Text, comment and processing instruction: xmlNodeSetContent takes
        // the characters literally for these.
        xmlNodeSetContent(node_, AsXml(utf8));
    }
  }

 private:
  xmlNodePtr NewText(const std::string& utf8) const {
    return Whole(xmlNewDocTextLen(state_->doc, AsXml(utf8), static_cast<int>(utf8.size())), !utf8.empty());
  }

  std::shared_ptr<DocState> state_;
  xmlNodePtr node_;
};

NodePtr Wrap(const std::shared_ptr<DocState>& state, xmlNodePtr n) {
  return n ? std::make_shared<LibxmlNode>(state, n) : nullptr;
}

xmlNodePtr Unwrap(const NodePtr& node, const std::shared_ptr<DocState>& state) {
  auto* n = dynamic_cast<const LibxmlNode*>(node.get());
  if (!n) Fail("no node given");
  if (n->owner() != state.get()) Fail("the node belongs to another document");
  return n->raw();
}

struct ParseFlags {
  bool doctype = false;
};

// Stops the parser where a document type declaration begins, before its
// internal subset or any external subset is read.
void RefuseDoctype(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
  auto* ctxt = static_cast<xmlParserCtxtPtr>(context);
  static_cast<ParseFlags*>(ctxt->_private)->doctype = true;
  xmlStopParser(ctxt);
}

// Set when libxml2 reports that an allocation failed. Where that happens it
// may drop a node or an attribute and parse on, and what it reports then
// is another error, or none.
thread_local bool outOfMemory = false;

void NoteError(void*, xmlErrorPtr error) {
  if (error && error->code == XML_ERR_NO_MEMORY) outOfMemory = true;
}

// For one parse, the errors libxml2 raises outside the parser (building a
// node, copying a text) come here rather than to standard error.
class ParseErrors {
 public:
  ParseErrors() : handler_(xmlStructuredError), context_(xmlStructuredErrorContext) {
    outOfMemory = false;
    xmlSetStructuredErrorFunc(nullptr, NoteError);
  }
  ~ParseErrors() { xmlSetStructuredErrorFunc(context_, handler_); }
  ParseErrors(const ParseErrors&) = delete;
  ParseErrors& operator=(const ParseErrors&) = delete;

 private:
  xmlStructuredErrorFunc handler_;
  void* context_;
};

class LibxmlDocument : public Document {
 public:
  LibxmlDocument() : state_(NewEmptyState()) {}

  bool Parse(std::u16string_view text) override {
    state_ = NewEmptyState();
    const std::string utf8 = Utf16ToUtf8(text);
    // libxml2 makes no parser for empty input; it is not a document anyway.
    if (utf8.empty() || utf8.size() > INT_MAX) return false;
    const ParseErrors errors;
    xmlParserCtxtPtr ctxt = xmlCreateMemoryParserCtxt(utf8.data(), static_cast<int>(utf8.size()));
    if (!ctxt && outOfMemory) throw std::bad_alloc();
    if (!ctxt) Fail("cannot create a parser");
    ParseFlags flags;
    ctxt->_private = &flags;
    xmlCtxtUseOptions(ctxt, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    ctxt->sax->internalSubset = RefuseDoctype;
    ctxt->sax->serror = NoteError;
    xmlSwitchEncoding(ctxt, XML_CHAR_ENCODING_UTF8);
    xmlParseDocument(ctxt);
    OwnedDoc doc(ctxt->myDoc);
    ctxt->myDoc = nullptr;
    const bool wellFormed = ctxt->wellFormed;
    const bool allocationFailed = outOfMemory || ctxt->errNo == XML_ERR_NO_MEMORY;
    xmlFreeParserCtxt(ctxt);
    // A tree that lacks what could not be allocated is no reading of the file.
    if (allocationFailed) throw std::bad_alloc();
    if (!wellFormed || flags.doctype || !doc || doc->intSubset || doc->extSubset || !xmlDocGetRootElement(doc.get())) {
      return false;
    }
    state_ = DocState::Own(std::move(doc));
    return true;
  }

  NodePtr DocumentElement() const override { return Wrap(state_, xmlDocGetRootElement(state_->doc)); }

  std::vector<NodePtr> ElementsByTagName(std::u16string_view name) const override {
    std::vector<NodePtr> out;
    CollectElements(state_, name, out);
    return out;
  }

  std::vector<NodePtr> Children() const override {
    std::vector<NodePtr> out;
    for (xmlNodePtr n = state_->doc->children; n; n = n->next) out.push_back(Wrap(state_, n));
    return out;
  }

  NodePtr CreateElement(std::u16string_view name) override {
    const std::string utf8 = CheckedName(name);
    return Keep(Whole(xmlNewDocNode(state_->doc, nullptr, AsXml(utf8), nullptr), false));
  }

  NodePtr CreateTextNode(std::u16string_view text) override {
    const std::string utf8 = Utf16ToUtf8(text);
    if (utf8.size() > INT_MAX) Fail("text too long");
    return Keep(Whole(xmlNewDocTextLen(state_->doc, AsXml(utf8), static_cast<int>(utf8.size())), !utf8.empty()));
  }

  NodePtr CreateAttribute(std::u16string_view name) override {
    const std::string utf8 = CheckedName(name);
    return Keep(Whole(reinterpret_cast<xmlNodePtr>(xmlNewDocProp(state_->doc, AsXml(utf8), nullptr)), false));
  }

  NodePtr CreateProcessingInstruction(std::u16string_view target, std::u16string_view data) override {
    const std::string t = CheckedName(target);
    const std::string d = Utf16ToUtf8(data);
    if (d.find("?>") != std::string::npos) Fail("a processing instruction cannot contain \"?>\"");
    return Keep(Whole(xmlNewDocPI(state_->doc, AsXml(t), AsXml(d)), !d.empty()));
  }

  NodePtr CreateComment(std::u16string_view text) override {
    const std::string utf8 = Utf16ToUtf8(text);
    return Keep(Whole(xmlNewDocComment(state_->doc, AsXml(utf8)), !utf8.empty()));
  }

  NodePtr CreateCDataSection(std::u16string_view text) override {
    const std::string utf8 = Utf16ToUtf8(text);
    if (utf8.size() > INT_MAX) Fail("text too long");
    // libxml2 gives a CDATA section no name.
    xmlNodePtr n = xmlNewCDataBlock(state_->doc, AsXml(utf8), static_cast<int>(utf8.size()));
    if (n && !n->content && !utf8.empty()) {
      xmlFreeNode(n);
      n = nullptr;
    }
    if (!n) throw std::bad_alloc();
    return Keep(n);
  }

  void AppendChild(const NodePtr& child) override {
    xmlNodePtr c = Unwrap(child, state_);
    switch (c->type) {
      case XML_ELEMENT_NODE:
        if (xmlDocGetRootElement(state_->doc)) Fail("a document has only one root element");
        break;
      case XML_PI_NODE:
      case XML_COMMENT_NODE:
        break;
      default:
        Fail("this kind of node cannot stand at the top of a document");
    }
    if (c->parent) xmlUnlinkNode(c);
    LinkLast(reinterpret_cast<xmlNodePtr>(state_->doc), c);
  }

  // libxml2 keeps white space as long as it is not told to drop blanks,
  // which this backend never does.
  void SetPreserveWhiteSpace(bool) override {}

 private:
  static std::string CheckedName(std::u16string_view name) {
    std::string utf8 = Utf16ToUtf8(name);
    if (!IsXmlName(name)) Fail("not a valid XML name: " + utf8);
    return utf8;
  }

  NodePtr Keep(xmlNodePtr n) {
    try {
      state_->loose.push_back(n);
    } catch (...) {
      FreeLoose(n);
      throw;
    }
    return Wrap(state_, n);
  }

  std::shared_ptr<DocState> state_;
};

// The events of one parse, taken into a selection.
class SelectionReader : public ParseFlags {
 public:
  explicit SelectionReader(const std::vector<std::u16string>& names) : builder_(Utf8Names(names)) {}

  Selection Take() { return builder_.Take(); }

  static SelectionReader& Of(void* context) {
    return *static_cast<SelectionReader*>(static_cast<ParseFlags*>(static_cast<xmlParserCtxtPtr>(context)->_private));
  }

  // An exception must not cross the parser: it stops the parse and is
  // thrown again once the parser is gone.
  template <typename Step>
  static void Guarded(void* context, Step step) noexcept {
    SelectionReader& reader = Of(context);
    if (reader.failure) return;
    try {
      step(reader);
    } catch (...) {
      reader.failure = std::current_exception();
      xmlStopParser(static_cast<xmlParserCtxtPtr>(context));
    }
  }

  std::exception_ptr failure;

  void StartElement(const xmlChar* localName, const xmlChar* prefix, int attributeCount, const xmlChar** attributes) {
    name_.clear();
    if (prefix) {
      name_ = reinterpret_cast<const char*>(prefix);
      name_ += ':';
    }
    name_ += reinterpret_cast<const char*>(localName);
    builder_.StartElement(name_, [&](detail::HeldNode& held, auto interned) {
      // Five entries each: local name, prefix, URI, value start, value end.
      for (int i = 0; i < attributeCount; ++i) {
        const xmlChar** a = attributes + 5 * i;
        std::string attributeName;
        if (a[1]) {
          attributeName = reinterpret_cast<const char*>(a[1]);
          attributeName += ':';
        }
        attributeName += reinterpret_cast<const char*>(a[0]);
        held.AddAttribute(interned(attributeName), AttributeValue(a[3], a[4]));
      }
    });
  }

  void EndElement() { builder_.EndElement(); }

  void Characters(const xmlChar* text, int length, bool cdata) {
    builder_.Characters(std::string_view(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length)), cdata);
  }

  void Other(NodeKind kind, std::u16string name, const xmlChar* text) { builder_.Other(kind, std::move(name), FromXml(text)); }

 private:
  static std::vector<std::string> Utf8Names(const std::vector<std::u16string>& names) {
    std::vector<std::string> utf8;
    for (const std::u16string& name : names) utf8.push_back(Utf16ToUtf8(name));
    return utf8;
  }

  // The parser hands over an attribute value with every '&' it stood for
  // written as "&#38;", which the tree would have read back.
  static std::u16string AttributeValue(const xmlChar* begin, const xmlChar* end) {
    std::string_view value(reinterpret_cast<const char*>(begin), static_cast<std::size_t>(end - begin));
    if (value.find('&') == std::string_view::npos) return Utf8ToUtf16(value);
    std::string decoded;
    while (!value.empty()) {
      const std::size_t at = value.find("&#38;");
      decoded += value.substr(0, at);
      if (at == std::string_view::npos) break;
      decoded += '&';
      value.remove_prefix(at + 5);
    }
    return Utf8ToUtf16(decoded);
  }

  detail::SelectionBuilder<char> builder_;
  std::string name_;
};

void SelectStart(void* context, const xmlChar* localName, const xmlChar* prefix, const xmlChar*, int, const xmlChar**,
                 int attributeCount, int, const xmlChar** attributes) {
  SelectionReader::Guarded(context, [&](SelectionReader& r) { r.StartElement(localName, prefix, attributeCount, attributes); });
}

void SelectEnd(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
  SelectionReader::Guarded(context, [](SelectionReader& r) { r.EndElement(); });
}

void SelectText(void* context, const xmlChar* text, int length) {
  SelectionReader::Guarded(context, [&](SelectionReader& r) { r.Characters(text, length, false); });
}

void SelectCdata(void* context, const xmlChar* text, int length) {
  SelectionReader::Guarded(context, [&](SelectionReader& r) { r.Characters(text, length, true); });
}

void SelectComment(void* context, const xmlChar* text) {
  SelectionReader::Guarded(context, [&](SelectionReader& r) { r.Other(NodeKind::Other, u"#comment", text); });
}

void SelectInstruction(void* context, const xmlChar* target, const xmlChar* data) {
  SelectionReader::Guarded(context,
                           [&](SelectionReader& r) { r.Other(NodeKind::ProcessingInstruction, FromXml(target), data); });
}

}  // namespace

std::unique_ptr<Document> Document::Create() { return std::make_unique<LibxmlDocument>(); }

namespace {

// The text the parser reads, handed over as it asks for it: a Shift_JIS file
// is decoded into UTF-8 a block at a time, so that it is never held whole in
// another form, and the parser keeps no copy of its own.
class ParserText {
 public:
  explicit ParserText(std::string_view shiftJisBody) : shiftJis_(shiftJisBody) {}
  explicit ParserText(std::string utf8) : ready_(std::move(utf8)) {}

  bool Empty() const { return shiftJis_.empty() && ready_.empty(); }

  // libxml2's read callback: up to `size` bytes, 0 at the end, -1 when a
  // block could not be decoded (the exception is kept for after the parse).
  static int Read(void* context, char* buffer, int size) noexcept {
    auto* text = static_cast<ParserText*>(context);
    try {
      while (text->at_ == text->ready_.size()) {
        if (text->from_ >= text->shiftJis_.size()) return 0;
        // A text too long to read ends the reading as a broken file would.
        if (!text->DecodeNextBlock()) return -1;
      }
      const std::size_t n = std::min(static_cast<std::size_t>(size), text->ready_.size() - text->at_);
      std::memcpy(buffer, text->ready_.data() + text->at_, n);
      text->at_ += n;
      return static_cast<int>(n);
    } catch (...) {
      text->failure = std::current_exception();
      return -1;
    }
  }

  std::exception_ptr failure;
  // The text's lengths are measured as it is decoded, before the parser has
  // any of it.
  detail::TextLengthScan scan;

 private:
  bool DecodeNextBlock() {
    // Large enough for the decoding table.
    constexpr std::size_t kBlock = std::size_t{1} << 18;
    const std::size_t to = PieceEnd(shiftJis_, from_, kBlock);
    wide_.clear();
    AppendAnsiAsUtf16(shiftJis_.substr(from_, to - from_), wide_);
    if (!scan.Feed(wide_)) return false;
    ready_ = Utf16ToUtf8(wide_);
    at_ = 0;
    from_ = to;
    return true;
  }

  std::string_view shiftJis_;
  std::size_t from_ = 0;
  std::u16string wide_;
  std::string ready_;
  std::size_t at_ = 0;
};

// A parser that reads the text through its callback. Made step by step, as
// xmlCreateIOParserCtxt would, because that one leaks its input buffer when
// an allocation fails half-way. Null when libxml2 cannot make one.
xmlParserCtxtPtr ParserReading(ParserText& text) {
  xmlParserInputBufferPtr buffer = xmlParserInputBufferCreateIO(ParserText::Read, nullptr, &text, XML_CHAR_ENCODING_NONE);
  if (!buffer) return nullptr;
  xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
  if (!ctxt) {
    xmlFreeParserInputBuffer(buffer);
    return nullptr;
  }
  xmlParserInputPtr input = xmlNewIOInputStream(ctxt, buffer, XML_CHAR_ENCODING_NONE);
  if (!input) {
    xmlFreeParserInputBuffer(buffer);
    xmlFreeParserCtxt(ctxt);
    return nullptr;
  }
  if (inputPush(ctxt, input) < 0) {
    xmlFreeInputStream(input);
    xmlFreeParserCtxt(ctxt);
    return nullptr;
  }
  return ctxt;
}

}  // namespace

namespace detail {

std::optional<Selection> SelectByEngine(std::string_view fileBytes, const std::vector<std::u16string>& names) {
  std::optional<ParserText> text;
  if (const std::optional<std::string_view> body = detail::ShiftJisXmlBody(fileBytes)) {
    if (detail::RefusedBeforeParsing(*body)) return std::nullopt;
    text.emplace(*body);
  } else {
    const std::optional<std::u16string> wide = detail::XmlText(fileBytes, nullptr);
    if (!wide) return std::nullopt;
    text.emplace(Utf16ToUtf8(*wide));
  }
  // libxml2 reads no document in empty input; it is not one anyway.
  if (text->Empty()) return std::nullopt;
  // Made before the parser, so that nothing between making the parser and
  // freeing it can throw.
  SelectionReader reader(names);
  const ParseErrors errors;
  xmlParserCtxtPtr ctxt = ParserReading(*text);
  if (!ctxt && outOfMemory) throw std::bad_alloc();
  if (!ctxt) Fail("cannot create a parser");
  ctxt->_private = static_cast<ParseFlags*>(&reader);
  // The parse is Load's, with no handler that builds a tree.
  xmlSAXHandler handler{};
  handler.initialized = XML_SAX2_MAGIC;
  handler.startElementNs = SelectStart;
  handler.endElementNs = SelectEnd;
  handler.characters = SelectText;
  handler.ignorableWhitespace = SelectText;
  handler.cdataBlock = SelectCdata;
  handler.comment = SelectComment;
  handler.processingInstruction = SelectInstruction;
  *ctxt->sax = handler;
  xmlCtxtUseOptions(ctxt, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  ctxt->sax->internalSubset = RefuseDoctype;
  ctxt->sax->serror = NoteError;
  xmlSwitchEncoding(ctxt, XML_CHAR_ENCODING_UTF8);
  xmlParseDocument(ctxt);
  const bool ok = ctxt->wellFormed && !reader.doctype;
  const bool allocationFailed = outOfMemory || ctxt->errNo == XML_ERR_NO_MEMORY;
  xmlFreeDoc(ctxt->myDoc);
  ctxt->myDoc = nullptr;
  xmlFreeParserCtxt(ctxt);
  if (text->scan.Overlong()) return std::nullopt;
  if (reader.failure) std::rethrow_exception(reader.failure);
  if (text->failure) std::rethrow_exception(text->failure);
  // Lists that lack what could not be allocated are no reading of the file.
  if (allocationFailed) throw std::bad_alloc();
  if (!ok) return std::nullopt;
  return reader.Take();
}

}  // namespace detail

}  // namespace pw::xml
