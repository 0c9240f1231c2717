#include "platform/xml.h"

#include <array>

#include "platform/error.h"
#include "platform/files.h"
#include "platform/text.h"

namespace pw::xml {

namespace {

constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>";

char16_t AsciiLower(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + (u'a' - u'A')) : c; }

bool EqualsIgnoreAsciiCase(std::u16string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// The declaration's grammar, read strictly: a malformed declaration makes the
// whole file unreadable, as it would for a parser that saw it.
class DeclarationReader {
 public:
  enum class State { Absent, Valid, Malformed };

  explicit DeclarationReader(std::u16string_view text) : text_(text) { Read(); }

  State state() const { return state_; }
  size_t length() const { return pos_; }
  const std::u16string& encoding() const { return encoding_; }

 private:
  void Read() {
    if (!Take(u"<?xml") || pos_ >= text_.size() || !IsSpace(text_[pos_])) {
      pos_ = 0;
      state_ = State::Absent;
      return;
    }
    state_ = State::Malformed;
    std::u16string version;
    if (!Pseudo(u"version", version) || !IsVersion(version)) return;
    std::u16string value;
    size_t mark = pos_;
    if (Pseudo(u"encoding", value)) {
      if (!IsEncName(value)) return;
      encoding_ = value;
    } else {
      pos_ = mark;
    }
    mark = pos_;
    if (Pseudo(u"standalone", value)) {
      if (value != u"yes" && value != u"no") return;
    } else {
      pos_ = mark;
    }
    SkipSpace();
    if (!Take(u"?>")) return;
    state_ = State::Valid;
  }

  bool Take(std::u16string_view literal) {
    if (text_.substr(pos_, literal.size()) != literal) return false;
    pos_ += literal.size();
    return true;
  }

  bool SkipSpace() {
    size_t start = pos_;
    while (pos_ < text_.size() && IsSpace(text_[pos_])) ++pos_;
    return pos_ > start;
  }

  // S name S? '=' S? quoted-value
  bool Pseudo(std::u16string_view name, std::u16string& value) {
    if (!SkipSpace() || !Take(name)) return false;
    SkipSpace();
    if (!Take(u"=")) return false;
    SkipSpace();
    if (pos_ >= text_.size() || (text_[pos_] != u'"' && text_[pos_] != u'\'')) return false;
    char16_t quote = text_[pos_++];
    size_t end = text_.find(quote, pos_);
    if (end == std::u16string_view::npos) return false;
    value.assign(text_.substr(pos_, end - pos_));
    pos_ = end + 1;
    return true;
  }

  static bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
  static bool IsLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

  static bool IsVersion(std::u16string_view v) {
    if (v.size() < 3 || v.substr(0, 2) != u"1.") return false;
    for (char16_t c : v.substr(2)) {
      if (!IsDigit(c)) return false;
    }
    return true;
  }

  static bool IsEncName(std::u16string_view v) {
    if (v.empty() || !IsLetter(v[0])) return false;
    for (char16_t c : v) {
      if (!IsLetter(c) && !IsDigit(c) && c != u'.' && c != u'_' && c != u'-') return false;
    }
    return true;
  }

  std::u16string_view text_;
  size_t pos_ = 0;
  State state_ = State::Absent;
  std::u16string encoding_;
};

bool IsShiftJisName(std::u16string_view name) {
  static constexpr std::array<std::string_view, 7> kNames = {"Shift_JIS", "Shift-JIS", "SJIS",       "x-sjis",
                                                             "MS_Kanji",  "windows-31j", "cp932"};
  for (auto n : kNames) {
    if (EqualsIgnoreAsciiCase(name, n)) return true;
  }
  return false;
}

std::optional<std::u16string> DecodeUtf16(std::string_view bytes, bool bigEndian) {
  if (bytes.size() % 2 != 0) return std::nullopt;
  std::u16string out;
  out.reserve(bytes.size() / 2);
  for (size_t i = 0; i < bytes.size(); i += 2) {
    unsigned a = static_cast<unsigned char>(bytes[i]);
    unsigned b = static_cast<unsigned char>(bytes[i + 1]);
    out += static_cast<char16_t>(bigEndian ? (a << 8 | b) : (b << 8 | a));
  }
  for (size_t i = 0; i < out.size(); ++i) {
    char16_t c = out[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < out.size() && out[i + 1] >= 0xDC00 && out[i + 1] <= 0xDFFF) {
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      return std::nullopt;
    }
  }
  return out;
}

// With a byte-order mark the mark decides; the declaration is then only
// checked for its form and removed.
std::optional<std::u16string> WithoutDeclaration(std::u16string text) {
  DeclarationReader declaration(text);
  if (declaration.state() == DeclarationReader::State::Malformed) return std::nullopt;
  text.erase(0, declaration.length());
  return text;
}

// Characters that XML 1.0 cannot carry in any form, not even as a character
// reference. Written as they are they would make the file unreadable and take
// every other setting with it, so they become '?', the same stand-in as for a
// character that Shift_JIS lacks.
bool IsForbiddenControl(char16_t c) { return c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r'; }

void AppendText(std::u16string& out, std::u16string_view text) {
  for (char16_t c : text) {
    switch (c) {
      case u'&': out += u"&amp;"; break;
      case u'<': out += u"&lt;"; break;
      case u'>': out += u"&gt;"; break;
      // A literal CR would come back as LF: parsers normalise line ends.
      case u'\r': out += u"&#13;"; break;
      default: out += IsForbiddenControl(c) ? u'?' : c;
    }
  }
}

void AppendAttributeValue(std::u16string& out, std::u16string_view value) {
  for (char16_t c : value) {
    switch (c) {
      case u'&': out += u"&amp;"; break;
      case u'<': out += u"&lt;"; break;
      case u'"': out += u"&quot;"; break;
      // Literal white space in an attribute value is normalised to a blank on reading.
      case u'\r': out += u"&#13;"; break;
      case u'\n': out += u"&#10;"; break;
      case u'\t': out += u"&#9;"; break;
      default: out += IsForbiddenControl(c) ? u'?' : c;
    }
  }
}

// Nothing that a comment or a CDATA section cannot hold reaches the file: a
// "--" or a "]]>" is broken up, so the file stays well-formed whatever the
// node was given.
void AppendComment(std::u16string& out, std::u16string_view text) {
  out += u"<!--";
  char16_t last = 0;
  for (char16_t c : text) {
    if (c == u'-' && last == u'-') out += u' ';
    last = IsForbiddenControl(c) ? u'?' : c;
    out += last;
  }
  if (last == u'-') out += u' ';
  out += u"-->";
}

void AppendCData(std::u16string& out, std::u16string_view text) {
  out += u"<![CDATA[";
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.substr(i, 3) == u"]]>") {
      out += u"]]]]><![CDATA[>";
      i += 2;
      continue;
    }
    out += IsForbiddenControl(text[i]) ? u'?' : text[i];
  }
  out += u"]]>";
}

// Other kinds of node are not written: the plug-in's documents hold elements,
// texts, CDATA sections, comments, attributes and processing instructions
// only. The walk keeps its own stack, so no depth of nesting can exhaust the
// thread's.
void AppendNode(std::u16string& out, const Node& top) {
  struct Open {
    std::u16string name;
    std::vector<NodePtr> children;
    size_t next = 0;
  };
  std::vector<Open> open;
  auto write = [&](const Node& node) {
    switch (node.Kind()) {
      case NodeKind::Element: {
        std::u16string name = node.Name();
        out += u'<';
        out += name;
        for (const NodePtr& attribute : node.Attributes()) {
          out += u' ';
          out += attribute->Name();
          out += u"=\"";
          AppendAttributeValue(out, attribute->Text());
          out += u'"';
        }
        std::vector<NodePtr> children = node.Children();
        if (children.empty()) {
          out += u"/>";
          return;
        }
        out += u'>';
        open.push_back(Open{std::move(name), std::move(children)});
        return;
      }
      case NodeKind::Text:
        if (node.Name() == u"#cdata-section") {
          AppendCData(out, node.Text());
        } else {
          AppendText(out, node.Text());
        }
        return;
      case NodeKind::ProcessingInstruction: {
        out += u"<?";
        out += node.Name();
        const std::u16string data = node.Text();
        if (!data.empty()) {
          out += u' ';
          out += data;
        }
        out += u"?>";
        return;
      }
      case NodeKind::Other:
        if (node.Name() == u"#comment") AppendComment(out, node.Text());
        return;
      case NodeKind::Attribute:
        return;
    }
  };
  write(top);
  while (!open.empty()) {
    Open& element = open.back();
    if (element.next == element.children.size()) {
      out += u"</";
      out += element.name;
      out += u'>';
      open.pop_back();
      continue;
    }
    const NodePtr child = element.children[element.next++];
    write(*child);
  }
}

bool IsDeclaration(const Node& node) {
  return node.Kind() == NodeKind::ProcessingInstruction && EqualsIgnoreAsciiCase(node.Name(), "xml");
}

// A document type declaration can stand only in the prolog, between comments,
// processing instructions and white space before the root element. Looking
// for it here, ahead of either parser, guarantees that no parser ever starts
// on a DTD and its external references, whatever its own settings.
struct UnmarkedDeclaration {
  bool malformed;
  std::u16string encoding;
  size_t length;
};

// Without a byte-order mark the declaration is ASCII whatever the encoding;
// it is read byte for byte up to its end.
UnmarkedDeclaration ReadUnmarkedDeclaration(std::string_view bytes) {
  const size_t end = bytes.find("?>");
  const std::string_view head = bytes.substr(0, end == std::string_view::npos ? bytes.size() : end + 2);
  std::u16string widened(head.begin(), head.end());
  for (char16_t& c : widened) c = static_cast<unsigned char>(c);
  const DeclarationReader declaration(widened);
  return {declaration.state() == DeclarationReader::State::Malformed, declaration.encoding(), declaration.length()};
}

// A DTD, or anything but blanks, comments and instructions before the root
// element. Engines differ on the second (Wine's MSXML skips any Unicode
// blank there, libxml2 refuses it), so it is refused here, before either
// sees the text, and the same bytes read the same way everywhere.
template <typename Char>
bool PrologRefused(std::basic_string_view<Char> text) {
  // Every mark looked for is ASCII below 0x40 at its start, which no
  // Shift_JIS trail byte is: on Shift_JIS bytes it is found exactly where
  // it stands as characters.
  auto at = [&](size_t pos, std::string_view mark) {
    if (text.size() - pos < mark.size()) return false;
    for (size_t i = 0; i < mark.size(); ++i) {
      if (text[pos + i] != static_cast<Char>(static_cast<unsigned char>(mark[i]))) return false;
    }
    return true;
  };
  auto find = [&](std::string_view mark, size_t from) {
    for (size_t pos = from; pos < text.size(); ++pos) {
      if (at(pos, mark)) return pos;
    }
    return std::basic_string_view<Char>::npos;
  };
  size_t pos = 0;
  while (pos < text.size()) {
    if (IsSpace(static_cast<char16_t>(text[pos]))) {
      ++pos;
    } else if (at(pos, "<!--")) {
      size_t end = find("-->", pos + 4);
      if (end == std::basic_string_view<Char>::npos) return false;
      pos = end + 3;
    } else if (at(pos, "<?")) {
      size_t end = find("?>", pos + 2);
      if (end == std::basic_string_view<Char>::npos) return false;
      pos = end + 2;
    } else {
      return text[pos] != static_cast<Char>('<') || at(pos, "<!DOCTYPE");
    }
  }
  return false;
}

}  // namespace

std::optional<std::u16string> DecodeXmlFile(std::string_view bytes, bool* replacedInvalid) {
  if (replacedInvalid) *replacedInvalid = false;
  auto starts = [&](std::string_view prefix) { return bytes.substr(0, prefix.size()) == prefix; };
  if (starts("\xEF\xBB\xBF")) {
    bytes.remove_prefix(3);
    if (!IsValidUtf8(bytes)) return std::nullopt;
    return WithoutDeclaration(Utf8ToUtf16(bytes));
  }
  if (starts("\xFF\xFE") || starts("\xFE\xFF")) {
    bool bigEndian = bytes[0] == '\xFE';
    auto text = DecodeUtf16(bytes.substr(2), bigEndian);
    if (!text) return std::nullopt;
    return WithoutDeclaration(std::move(*text));
  }

  const UnmarkedDeclaration declaration = ReadUnmarkedDeclaration(bytes);
  if (declaration.malformed) return std::nullopt;
  const std::u16string& encoding = declaration.encoding;
  std::string_view body = bytes.substr(declaration.length);

  if (encoding.empty() || EqualsIgnoreAsciiCase(encoding, "UTF-8")) {
    if (!IsValidUtf8(body)) return std::nullopt;
    return Utf8ToUtf16(body);
  }
  if (IsShiftJisName(encoding)) {
    // Read on rather than refused: one bad byte must not switch the checks
    // off. No character of the table is U+FFFD, so one here was a bad byte.
    std::u16string text = AnsiToUtf16(body);
    if (replacedInvalid) *replacedInvalid = text.find(u'\uFFFD') != std::u16string::npos;
    return text;
  }
  // UTF-16 without a byte-order mark, or an encoding this reader does not know.
  return std::nullopt;
}

std::u16string Serialize(const Document& document) {
  std::u16string out;
  for (const NodePtr& node : document.Children()) {
    if (!IsDeclaration(*node)) AppendNode(out, *node);
  }
  return out;
}

namespace detail {

std::optional<std::u16string> ReadXmlText(const std::string& path, bool* replacedInvalid,
                                          std::optional<OverlongText>* overlong) {
  if (replacedInvalid) *replacedInvalid = false;
  if (overlong) overlong->reset();
  std::string bytes;
  try {
    bytes = files::ReadWholeFile(path, kMaxFileBytes);
  } catch (const files::FileTooLarge&) {
    throw;
  } catch (const Error&) {
    return std::nullopt;
  }
  return XmlText(bytes, replacedInvalid, overlong);
}

std::optional<std::u16string> UnmeasuredXmlText(std::string_view bytes, bool* replacedInvalid) {
  std::optional<std::u16string> text = DecodeXmlFile(bytes, replacedInvalid);
  // A NUL is never valid in XML, and a parser handed counted text might stop
  // at it and accept what came before.
  if (!text || text->find(u'\0') != std::u16string::npos || PrologRefused(std::u16string_view(*text))) {
    return std::nullopt;
  }
  return text;
}

std::optional<std::u16string> XmlText(std::string_view bytes, bool* replacedInvalid,
                                      std::optional<OverlongText>* overlong) {
  if (overlong) overlong->reset();
  std::optional<std::u16string> text = UnmeasuredXmlText(bytes, replacedInvalid);
  if (!text) return std::nullopt;
  TextLengthScan scan;
  if (!scan.Feed(*text)) {
    if (overlong) *overlong = scan.Overlong();
    return std::nullopt;
  }
  return text;
}

std::optional<std::string_view> ShiftJisXmlBody(std::string_view bytes) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF" || bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF") {
    return std::nullopt;
  }
  const UnmarkedDeclaration declaration = ReadUnmarkedDeclaration(bytes);
  if (declaration.malformed || !IsShiftJisName(declaration.encoding)) return std::nullopt;
  return bytes.substr(declaration.length);
}

bool RefusedBeforeParsing(std::string_view shiftJisBody) {
  // Shift_JIS has no trail byte 0: a NUL byte is a NUL character.
  return shiftJisBody.find('\0') != std::string_view::npos || PrologRefused(shiftJisBody);
}

bool TextLengthScan::Feed(std::u16string_view piece) {
  for (const char16_t c : piece) {
    if (overlong_) return false;
    Step(c);
    if (c == u'\r' || (c == u'\n' && previous_ != u'\r')) ++line_;
    previous_ = c;
  }
  return !overlong_;
}

void TextLengthScan::Begin() {
  length_ = 0;
  pending_ = 0;
  reference_ = false;
  startLine_ = line_;
}

void TextLengthScan::Count(char16_t c, std::size_t n) {
  // A CR LF is read as one LF.
  if (c == u'\n' && previous_ == u'\r') --n;
  length_ += n;
  if (length_ > kMaxTextLength && !overlong_) overlong_ = OverlongText{startLine_};
}

// Characters of a text or an attribute value; a reference counts as one.
void TextLengthScan::Character(char16_t c) {
  if (reference_) {
    if (c == u';') reference_ = false;
    return;
  }
  if (c == u'&') reference_ = true;
  Count(c, 1);
}

void TextLengthScan::Tag(char16_t c) {
  if (c == u'"' || c == u'\'') {
    quote_ = c;
    state_ = State::Quoted;
    Begin();
  } else if (c == u'>') {
    state_ = State::Text;
    Begin();
  }
}

// The content of a comment, an instruction or a CDATA section, which ends
// with `mark` twice or more and then '>' (a comment's "-->", a CDATA
// section's "]]>"), or once for an instruction's "?>".
void TextLengthScan::Section(char16_t c, char16_t mark, std::size_t marks) {
  if (c == mark) {
    ++pending_;
    return;
  }
  if (c == u'>' && pending_ >= marks) {
    Count(mark, pending_ - marks);
    state_ = State::Text;
    Begin();
    return;
  }
  Count(mark, pending_);
  pending_ = 0;
  Count(c, 1);
}

void TextLengthScan::Step(char16_t c) {
  switch (state_) {
    case State::Text:
      if (c == u'<' && !reference_) {
        state_ = State::Markup;
        markup_.clear();
      } else {
        Character(c);
      }
      return;
    case State::Quoted:
      if (c == quote_) {
        state_ = State::Tag;
      } else {
        Character(c);
      }
      return;
    case State::Tag:
      Tag(c);
      return;
    case State::Comment:
      Section(c, u'-', 2);
      return;
    case State::Instruction:
      Section(c, u'?', 1);
      return;
    case State::CData:
      Section(c, u']', 2);
      return;
    case State::Markup:
      break;
  }
  // What follows '<' decides what it opens.
  markup_ += c;
  static constexpr std::u16string_view kComment = u"!--";
  static constexpr std::u16string_view kCData = u"![CDATA[";
  const std::u16string_view seen = markup_;
  State opened = State::Tag;
  if (seen == u"?") {
    opened = State::Instruction;
  } else if (seen == kComment) {
    opened = State::Comment;
  } else if (seen == kCData) {
    opened = State::CData;
  } else if (kComment.starts_with(seen) || kCData.starts_with(seen)) {
    return;
  }
  Begin();
  state_ = opened;
  if (opened == State::Tag) {
    for (const char16_t m : seen) {
      if (state_ == State::Tag) Tag(m);
      else if (state_ == State::Quoted && m != quote_) Character(m);
      else if (state_ == State::Quoted) state_ = State::Tag;
    }
  }
}

namespace {

[[noreturn]] void NotHeld() { throw Error(Utf8ToAnsi("XML の操作に失敗しました (not held by a selection)")); }

}  // namespace

std::u16string HeldNode::Text() const {
  if (kind_ == NodeKind::Element) NotHeld();
  return text_;
}

std::u16string HeldNode::DirectText() const {
  if (kind_ != NodeKind::Element) return {};
  if (!directText_) NotHeld();
  return *directText_;
}

NodePtr HeldNode::FirstChild() const {
  if (firstElement_) return firstElement_;
  if (!firstKind_) return nullptr;
  return std::make_shared<HeldNode>(*firstKind_, firstName_, firstText_);
}

std::vector<NodePtr> HeldNode::Children() const { NotHeld(); }

std::vector<NodePtr> HeldNode::ChildElements(std::u16string_view name) const {
  std::vector<NodePtr> out;
  for (const std::shared_ptr<HeldNode>& child : childElements_) {
    if (name == u"*" || *child->name_ == name) out.push_back(child);
  }
  return out;
}

std::vector<NodePtr> HeldNode::Attributes() const {
  std::vector<NodePtr> out;
  for (const auto& [name, value] : attributes_) out.push_back(std::make_shared<HeldNode>(NodeKind::Attribute, name, value));
  return out;
}

std::optional<std::u16string> HeldNode::Attribute(std::u16string_view name) const {
  for (const auto& [attributeName, value] : attributes_) {
    if (*attributeName == name) return value;
  }
  return std::nullopt;
}

void HeldNode::AppendChild(const NodePtr&) { NotHeld(); }
void HeldNode::SetAttributeNode(const NodePtr&) { NotHeld(); }
void HeldNode::SetText(std::u16string_view) { NotHeld(); }

namespace {

void DescribeElement(std::u16string& out, const Node& element, bool withChildren) {
  out += u'<';
  out += element.Name();
  for (const NodePtr& attribute : element.Attributes()) {
    out += u' ';
    out += attribute->Name();
    out += u"=\"";
    out += attribute->Text();
    out += u'"';
  }
  out += u'>';
  if (const NodePtr first = element.FirstChild()) {
    out += u"first ";
    out += first->Name();
    if (first->Kind() != NodeKind::Element) {
      out += u" [";
      out += first->Text();
      out += u']';
    }
  }
  if (!withChildren) {
    out += u" texts [";
    out += element.DirectText();
    out += u']';
    return;
  }
  for (const NodePtr& child : element.ChildElements(u"*")) {
    out += u"\n  ";
    DescribeElement(out, *child, false);
  }
}

}  // namespace

std::u16string Describe(const Selection& selection) {
  std::u16string out;
  for (const std::vector<NodePtr>& list : selection.elements) {
    out += u"list\n";
    for (const NodePtr& element : list) {
      DescribeElement(out, *element, true);
      out += u'\n';
    }
  }
  out += u"root\n";
  if (selection.root) DescribeElement(out, *selection.root, true);
  return out;
}

}  // namespace detail

std::u16string Node::DirectText() const {
  std::u16string text;
  if (Kind() != NodeKind::Element) return text;
  for (const NodePtr& child : Children()) {
    if (child->Kind() == NodeKind::Text) text += child->Text();
  }
  return text;
}

std::optional<OverlongText> FindOverlongText(std::string_view fileBytes) {
  const std::optional<std::u16string> text = DecodeXmlFile(fileBytes);
  if (!text) return std::nullopt;
  detail::TextLengthScan scan;
  scan.Feed(*text);
  return scan.Overlong();
}

std::optional<Selection> SelectFileBytes(std::string_view fileBytes, const std::vector<std::u16string>& names) {
  // The engines cost more than the whole of a send on some systems (MSXML's
  // parse of a large settings file, and its loading on a session's first
  // send), and the files the dialog writes use only a few forms of XML.
  // The plain reader measures its texts itself and leaves a file with a text
  // over the limit to the engine's way, which refuses it.
  const std::optional<std::u16string> text = detail::UnmeasuredXmlText(fileBytes, nullptr);
  if (!text) return std::nullopt;
  if (std::optional<Selection> plain = detail::SelectPlain(*text, names)) return plain;
  return detail::SelectByEngine(fileBytes, names);
}

std::optional<Selection> Select(const std::string& path, const std::vector<std::u16string>& names) {
  const std::optional<std::string> bytes = files::ReadWholeFileIfReadable(path, kMaxFileBytes);
  if (!bytes) return std::nullopt;
  return SelectFileBytes(*bytes, names);
}

bool Document::Load(const std::string& path) {
  replacedInvalidBytes_ = false;
  bool replaced = false;
  std::optional<std::u16string> text = detail::ReadXmlText(path, &replaced, &overlong_);
  if (!text || !Parse(*text)) return false;
  replacedInvalidBytes_ = replaced;
  return true;
}

void Document::Save(const std::string& path) const {
  std::u16string text(kDeclaration.begin(), kDeclaration.end());
  text += Serialize(*this);
  files::ReplaceFileAtomically(path, Utf16ToAnsi(text));
}

}  // namespace pw::xml
