#include <windows.h>
#include <msxml2.h>

#include <cstddef>
#include <vector>

#include "platform/com_win.h"
#include "platform/error.h"
#include "platform/text.h"
#include "platform/xml.h"

namespace pw::xml {

namespace {

// Not in the MinGW import libraries.
const IID kIidXmlDomDocument2 = {0x2933BF95, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};

constexpr char16_t kProgId[] = u"Microsoft.XMLDOM";

using NodeRef = com::Ptr<IXMLDOMNode>;

void Check(HRESULT hr, const char* operation) {
  com::Check(hr, std::string("XML の操作に失敗しました (") + operation + ")");
}

std::u16string NodeName(IXMLDOMNode* node) {
  com::Bstr name;
  Check(node->get_nodeName(name.Put()), "nodeName");
  return name.Str();
}

DOMNodeType NodeType(IXMLDOMNode* node) {
  DOMNodeType type = NODE_INVALID;
  Check(node->get_nodeType(&type), "nodeType");
  return type;
}

NodePtr Wrap(NodeRef node);

// createTextNode folds CR LF and a lone CR into LF on some engines (Wine's
// msxml3 among them); nodeValue keeps the characters as given, and the texts
// of the settings file carry CR LF line breaks.
NodeRef NewTextNode(IXMLDOMDocument* doc, std::u16string_view text) {
  com::Bstr empty(u"");
  com::Ptr<IXMLDOMText> node;
  Check(doc->createTextNode(empty.Get(), node.Put()), "createTextNode");
  NodeRef result = node.Up<IXMLDOMNode>();
  com::Variant value(text);
  Check(result->put_nodeValue(value.Get()), "nodeValue");
  return result;
}

std::vector<NodePtr> FromList(IXMLDOMNodeList* list) {
  std::vector<NodePtr> out;
  long length = 0;
  Check(list->get_length(&length), "length");
  for (long i = 0; i < length; ++i) {
    NodeRef item;
    Check(list->get_item(i, item.Put()), "item");
    if (item) out.push_back(Wrap(std::move(item)));
  }
  return out;
}

NodeRef FirstChildOf(IXMLDOMNode* node) {
  NodeRef child;
  Check(node->get_firstChild(child.Put()), "firstChild");
  return child;
}

NodeRef NextSiblingOf(IXMLDOMNode* node) {
  NodeRef next;
  Check(node->get_nextSibling(next.Put()), "nextSibling");
  return next;
}

// Every element from `root` down, in document order, handed to `visit` with
// its name. One walk serves any number of names: Wine's engine answers each
// getElementsByTagName with a query over the whole document that costs
// several times this walk (about 5 ms a name against 3 ms for the walk on a
// settings file of 370 KB), and matches a name without its prefix where the
// name is the element's whole name everywhere else (Windows' own engine,
// the other platform's reader, ChildElements).
template <typename Visit>
void WalkElements(const NodeRef& root, Visit visit) {
  if (!root || NodeType(root.Get()) != NODE_ELEMENT) return;
  visit(root, NodeName(root.Get()));
  // The elements above the one being looked at, below the root: where the
  // walk goes on once a subtree is done. Kept here rather than on the call
  // stack, so that no depth of nesting can exhaust it.
  std::vector<NodeRef> open;
  NodeRef node = FirstChildOf(root.Get());
  while (node) {
    NodeRef child;
    if (NodeType(node.Get()) == NODE_ELEMENT) {
      visit(node, NodeName(node.Get()));
      child = FirstChildOf(node.Get());
    }
    if (child) {
      open.push_back(std::move(node));
      node = std::move(child);
      continue;
    }
    node = NextSiblingOf(node.Get());
    while (!node && !open.empty()) {
      node = NextSiblingOf(open.back().Get());
      open.pop_back();
    }
  }
}

class MsxmlNode : public Node {
 public:
  explicit MsxmlNode(NodeRef node) : node_(std::move(node)) {}

  IXMLDOMNode* raw() const { return node_.Get(); }

  NodeKind Kind() const override {
    switch (NodeType(node_.Get())) {
      case NODE_ELEMENT: return NodeKind::Element;
      case NODE_TEXT:
      case NODE_CDATA_SECTION: return NodeKind::Text;
      case NODE_ATTRIBUTE: return NodeKind::Attribute;
      case NODE_PROCESSING_INSTRUCTION: return NodeKind::ProcessingInstruction;
      default: return NodeKind::Other;
    }
  }

  std::u16string Name() const override { return NodeName(node_.Get()); }

  std::u16string Text() const override {
    if (IsElement()) {
      com::Bstr text;
      Check(node_->get_text(text.Put()), "text");
      return text.Str();
    }
    // The value itself, untouched by the white-space rules of the text property.
    com::Variant value;
    Check(node_->get_nodeValue(value.Put()), "nodeValue");
    if (value.Get().vt != VT_BSTR || !value.Get().bstrVal) return std::u16string();
    return std::u16string(reinterpret_cast<const char16_t*>(value.Get().bstrVal), SysStringLen(value.Get().bstrVal));
  }

  NodePtr FirstChild() const override {
    if (!IsElement()) return nullptr;
    NodeRef child;
    Check(node_->get_firstChild(child.Put()), "firstChild");
    return Wrap(std::move(child));
  }

  std::vector<NodePtr> Children() const override { return ChildNodes(false, {}); }

  std::vector<NodePtr> ChildElements(std::u16string_view name) const override { return ChildNodes(true, name); }

  std::vector<NodePtr> Attributes() const override {
    std::vector<NodePtr> out;
    if (!IsElement()) return out;
    com::Ptr<IXMLDOMNamedNodeMap> map;
    Check(node_->get_attributes(map.Put()), "attributes");
    if (!map) return out;
    long length = 0;
    Check(map->get_length(&length), "length");
    for (long i = 0; i < length; ++i) {
      NodeRef item;
      Check(map->get_item(i, item.Put()), "item");
      if (item) out.push_back(Wrap(std::move(item)));
    }
    return out;
  }

  std::optional<std::u16string> Attribute(std::u16string_view name) const override {
    com::Ptr<IXMLDOMElement> element = node_.As<IXMLDOMElement>(IID_IXMLDOMElement);
    if (!element) return std::nullopt;
    com::Bstr key(name);
    com::Variant value;
    Check(element->getAttribute(key.Get(), value.Put()), "getAttribute");
    if (value.Get().vt != VT_BSTR) return std::nullopt;
    if (!value.Get().bstrVal) return std::u16string();
    return std::u16string(reinterpret_cast<const char16_t*>(value.Get().bstrVal), SysStringLen(value.Get().bstrVal));
  }

  void AppendChild(const NodePtr& child) override;
  void SetAttributeNode(const NodePtr& attribute) override;

  void SetText(std::u16string_view text) override {
    if (!IsElement()) {
      com::Variant value(text);
      Check(node_->put_nodeValue(value.Get()), "nodeValue");
      return;
    }
    // Done by hand so that an empty text leaves no text node on every engine.
    for (;;) {
      NodeRef child;
      Check(node_->get_firstChild(child.Put()), "firstChild");
      if (!child) break;
      NodeRef removed;
      Check(node_->removeChild(child.Get(), removed.Put()), "removeChild");
    }
    if (text.empty()) return;
    com::Ptr<IXMLDOMDocument> owner;
    Check(node_->get_ownerDocument(owner.Put()), "ownerDocument");
    if (!owner) throw Error(Utf8ToAnsi("XML の操作に失敗しました (ownerDocument)"));
    NodeRef node = NewTextNode(owner.Get(), text);
    NodeRef added;
    Check(node_->appendChild(node.Get(), added.Put()), "appendChild");
  }

 private:
  // From sibling to sibling: Wine's child list finds its i-th item by
  // walking from the first, so taking a list of many thousand children item
  // by item took the square of their number.
  std::vector<NodePtr> ChildNodes(bool elementsOnly, std::u16string_view name) const {
    std::vector<NodePtr> out;
    if (!IsElement()) return out;
    for (NodeRef child = FirstChildOf(node_.Get()); child;) {
      NodeRef next = NextSiblingOf(child.Get());
      if (!elementsOnly ||
          (NodeType(child.Get()) == NODE_ELEMENT && (name == u"*" || NodeName(child.Get()) == name))) {
        out.push_back(Wrap(std::move(child)));
      }
      child = std::move(next);
    }
    return out;
  }

  bool IsElement() const { return NodeType(node_.Get()) == NODE_ELEMENT; }

  NodeRef node_;
};

NodePtr Wrap(NodeRef node) { return node ? std::make_shared<MsxmlNode>(std::move(node)) : nullptr; }

IXMLDOMNode* Unwrap(const NodePtr& node) {
  auto* n = dynamic_cast<const MsxmlNode*>(node.get());
  if (!n) throw Error(Utf8ToAnsi("XML の操作に失敗しました (ノードがありません)"));
  return n->raw();
}

void MsxmlNode::AppendChild(const NodePtr& child) {
  NodeRef added;
  Check(node_->appendChild(Unwrap(child), added.Put()), "appendChild");
}

void MsxmlNode::SetAttributeNode(const NodePtr& attribute) {
  com::Ptr<IXMLDOMElement> element = node_.As<IXMLDOMElement>(IID_IXMLDOMElement);
  com::Ptr<IXMLDOMAttribute> attr;
  Unwrap(attribute)->QueryInterface(IID_IXMLDOMAttribute, reinterpret_cast<void**>(attr.Put()));
  if (!element || !attr) throw Error(Utf8ToAnsi("XML の操作に失敗しました (setAttributeNode)"));
  com::Ptr<IXMLDOMAttribute> replaced;
  Check(element->setAttributeNode(attr.Get(), replaced.Put()), "setAttributeNode");
}

com::Ptr<IXMLDOMDocument> NewEngine() {
  const std::string what = std::string("XML 文書オブジェクト (") + Utf16ToUtf8(kProgId) + ") を作成できません";
  CLSID clsid;
  com::Check(CLSIDFromProgID(reinterpret_cast<LPCOLESTR>(kProgId), &clsid), what);
  com::Ptr<IXMLDOMDocument> doc;
  com::Check(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument,
                              reinterpret_cast<void**>(doc.Put())),
             what);
  Check(doc->put_async(VARIANT_FALSE), "async");
  Check(doc->put_validateOnParse(VARIANT_FALSE), "validateOnParse");
  Check(doc->put_resolveExternals(VARIANT_FALSE), "resolveExternals");
  // Both engines keep white space alike from the start; the text property
  // would otherwise trim it.
  Check(doc->put_preserveWhiteSpace(VARIANT_TRUE), "preserveWhiteSpace");
  // Older engines lack the property; the doctype check in Parse covers them.
  if (com::Ptr<IXMLDOMDocument2> doc2 = doc.As<IXMLDOMDocument2>(kIidXmlDomDocument2)) {
    com::Bstr name(u"ProhibitDTD");
    com::Variant on(true);
    doc2->setProperty(name.Get(), on.Get());
    // MSXML 3 reads any depth unless told; the other engine stops at this one.
    com::Bstr depth(u"MaxElementDepth");
    com::Variant limit(static_cast<long>(Document::kMaxDepth));
    doc2->setProperty(depth.Get(), limit.Get());
  }
  return doc;
}

class MsxmlDocument : public Document {
 public:
  MsxmlDocument() : doc_(NewEngine()) {}

  bool Parse(std::u16string_view text) override {
    Check(doc_->put_preserveWhiteSpace(VARIANT_TRUE), "preserveWhiteSpace");
    com::Bstr source(text);
    VARIANT_BOOL loaded = VARIANT_FALSE;
    HRESULT hr = doc_->loadXML(source.Get(), &loaded);
    if (hr == S_OK && loaded == VARIANT_TRUE) {
      com::Ptr<IXMLDOMDocumentType> doctype;
      Check(doc_->get_doctype(doctype.Put()), "doctype");
      com::Ptr<IXMLDOMElement> root;
      Check(doc_->get_documentElement(root.Put()), "documentElement");
      if (!doctype && root) return true;
    }
    doc_ = NewEngine();
    return false;
  }

  NodePtr DocumentElement() const override {
    com::Ptr<IXMLDOMElement> root;
    Check(doc_->get_documentElement(root.Put()), "documentElement");
    return Wrap(root.Up<IXMLDOMNode>());
  }

  std::vector<NodePtr> ElementsByTagName(std::u16string_view name) const override {
    std::vector<NodePtr> out;
    WalkElements(Root(), [&](const NodeRef& element, const std::u16string& elementName) {
      if (name == u"*" || elementName == name) out.push_back(Wrap(element));
    });
    return out;
  }

  // The elements with each of these names, one list a name, in one walk.
  std::vector<std::vector<NodePtr>> ElementsByTagNames(const std::vector<std::u16string>& names) const {
    std::vector<std::vector<NodePtr>> lists(names.size());
    WalkElements(Root(), [&](const NodeRef& element, const std::u16string& elementName) {
      for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == elementName) lists[i].push_back(Wrap(element));
      }
    });
    return lists;
  }

  std::vector<NodePtr> Children() const override {
    com::Ptr<IXMLDOMNodeList> list;
    Check(doc_->get_childNodes(list.Put()), "childNodes");
    return FromList(list.Get());
  }

  NodePtr CreateElement(std::u16string_view name) override {
    com::Bstr tag(name);
    com::Ptr<IXMLDOMElement> node;
    Check(doc_->createElement(tag.Get(), node.Put()), "createElement");
    return Wrap(node.Up<IXMLDOMNode>());
  }

  NodePtr CreateTextNode(std::u16string_view text) override { return Wrap(NewTextNode(doc_.Get(), text)); }

  NodePtr CreateAttribute(std::u16string_view name) override {
    com::Bstr tag(name);
    com::Ptr<IXMLDOMAttribute> node;
    Check(doc_->createAttribute(tag.Get(), node.Put()), "createAttribute");
    return Wrap(node.Up<IXMLDOMNode>());
  }

  NodePtr CreateProcessingInstruction(std::u16string_view target, std::u16string_view data) override {
    com::Bstr t(target);
    com::Bstr d(data);
    com::Ptr<IXMLDOMProcessingInstruction> node;
    Check(doc_->createProcessingInstruction(t.Get(), d.Get(), node.Put()), "createProcessingInstruction");
    return Wrap(node.Up<IXMLDOMNode>());
  }

  NodePtr CreateComment(std::u16string_view text) override {
    com::Bstr data(text);
    com::Ptr<IXMLDOMComment> node;
    Check(doc_->createComment(data.Get(), node.Put()), "createComment");
    return Wrap(node.Up<IXMLDOMNode>());
  }

  NodePtr CreateCDataSection(std::u16string_view text) override {
    com::Bstr data(text);
    com::Ptr<IXMLDOMCDATASection> node;
    Check(doc_->createCDATASection(data.Get(), node.Put()), "createCDATASection");
    return Wrap(node.Up<IXMLDOMNode>());
  }

  void AppendChild(const NodePtr& child) override {
    NodeRef added;
    Check(doc_->appendChild(Unwrap(child), added.Put()), "appendChild");
  }

  void SetPreserveWhiteSpace(bool preserve) override {
    Check(doc_->put_preserveWhiteSpace(preserve ? VARIANT_TRUE : VARIANT_FALSE), "preserveWhiteSpace");
  }

 private:
  NodeRef Root() const {
    com::Ptr<IXMLDOMElement> root;
    Check(doc_->get_documentElement(root.Put()), "documentElement");
    return root.Up<IXMLDOMNode>();
  }

  com::Ptr<IXMLDOMDocument> doc_;
};

}  // namespace

std::unique_ptr<Document> Document::Create() { return std::make_unique<MsxmlDocument>(); }

namespace detail {

std::optional<Selection> SelectByEngine(std::string_view fileBytes, const std::vector<std::u16string>& names) {
  const std::optional<std::u16string> text = XmlText(fileBytes, nullptr);
  if (!text) return std::nullopt;
  auto document = std::make_shared<MsxmlDocument>();
  if (!document->Parse(*text)) return std::nullopt;
  Selection selection;
  selection.elements = document->ElementsByTagNames(names);
  selection.root = document->DocumentElement();
  selection.document = std::move(document);
  return selection;
}

}  // namespace detail

}  // namespace pw::xml
