#pragma once

// XML seam: one small document model with the operations the plug-in uses.
//   Windows: MSXML through COM (ProgID "Microsoft.XMLDOM"), created on the
//            calling thread as the host has set it up; DTDs prohibited.
//   POSIX:   libxml2, network and DTD loading off, any DTD refused.
// The file bytes are ours on both: Load reads and decodes the file (BOM, else
// the declared encoding: Shift_JIS and its aliases, UTF-8, UTF-16; no
// declaration means UTF-8) and hands Unicode text to the parser; Save
// serialises the tree itself, writes the Shift_JIS declaration, encodes to
// Shift_JIS and replaces the file atomically. So both backends write the same
// bytes, and a failed write leaves the previous file whole.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pw::xml {

// The longest text that a settings file may hold, in UTF-16 code units: a
// signature, a keyword, a domain or a message, and as well an attribute's
// value, a comment, an instruction or a CDATA section. Far beyond any real
// one and far within what either engine reads: libxml2 stops at 10,000,000
// bytes of UTF-8 in one text node, and Wine's MSXML then drops the rest of
// the file without a word. Load and Select refuse a file with a longer text
// before any parsing, the same on every platform; a reference such as
// "&amp;" counts as the one character it stands for, and a CR LF as one.
inline constexpr std::size_t kMaxTextLength = 1'000'000;

// The most bytes a settings file may hold: far beyond any real one (which
// holds a few thousand entries at most), and still what a 32-bit process
// can read and parse. A larger file (a sparse or runaway one) is refused
// before any of it is read: Load throws files::FileTooLarge, Select gives
// nothing.
inline constexpr std::uint64_t kMaxFileBytes = 64ull << 20;

// Where the first text longer than kMaxTextLength begins: its line in the
// file, from 1.
struct OverlongText {
  std::size_t line = 1;
};

// The first text of a file's bytes longer than kMaxTextLength, or nothing
// when every text fits or the file does not even decode.
std::optional<OverlongText> FindOverlongText(std::string_view fileBytes);

enum class NodeKind { Element, Text, Attribute, ProcessingInstruction, Other };

class Node;
using NodePtr = std::shared_ptr<Node>;

class Node {
 public:
  virtual ~Node() = default;

  virtual NodeKind Kind() const = 0;
  // Tag name of an element, target of a processing instruction, attribute name.
  virtual std::u16string Name() const = 0;
  // A text node's characters; an element's text is the concatenated text of
  // its descendants; an attribute's value; a processing instruction's data.
  virtual std::u16string Text() const = 0;

  // An element's texts and CDATA sections that are its own children, in
  // order, as one text: a comment, an instruction or an element inside it
  // divides nothing and adds nothing.
  virtual std::u16string DirectText() const;

  // The first child node of whatever kind, or null.
  virtual NodePtr FirstChild() const = 0;
  // Every child node, in order (serialisation walks these).
  virtual std::vector<NodePtr> Children() const = 0;
  // The child elements with this name, in document order.
  virtual std::vector<NodePtr> ChildElements(std::u16string_view name) const = 0;
  // Attribute nodes of an element, in order.
  virtual std::vector<NodePtr> Attributes() const = 0;
  // An attribute's value, or nothing when the element has no such attribute.
  virtual std::optional<std::u16string> Attribute(std::u16string_view name) const = 0;

  virtual void AppendChild(const NodePtr& child) = 0;
  // Attaches an attribute node made by Document::CreateAttribute.
  virtual void SetAttributeNode(const NodePtr& attribute) = 0;
  // Element: replaces its content with one text node (none for an empty text).
  // Attribute: sets its value.
  virtual void SetText(std::u16string_view text) = 0;
};

class Document {
 public:
  virtual ~Document() = default;

  // A new, empty document of the platform's backend. Throws pw::Error with the
  // reason when the XML engine cannot be created.
  static std::unique_ptr<Document> Create();

  // Loads the file at an ANSI path: reads and decodes it, then parses.
  // False when the file is missing, unreadable, not well-formed, in an unknown
  // encoding, or carries a DTD; nothing but the file itself is ever read.
  // Throws files::FileTooLarge for a file of more than kMaxFileBytes.
  // A malformed Shift_JIS sequence does not fail the load: it becomes U+FFFD
  // (see AnsiToUtf16), and ReplacedInvalidBytes tells so afterwards.
  bool Load(const std::string& path);
  bool ReplacedInvalidBytes() const { return replacedInvalidBytes_; }
  // After a Load refused for a text longer than kMaxTextLength: where it
  // begins. Nothing after any other Load.
  const std::optional<OverlongText>& Overlong() const { return overlong_; }
  // Parses decoded text (no XML declaration) into this document, replacing
  // what it held. Same refusals as Load.
  virtual bool Parse(std::u16string_view text) = 0;

  virtual NodePtr DocumentElement() const = 0;
  // Every element with this tag name anywhere in the document, in document order.
  virtual std::vector<NodePtr> ElementsByTagName(std::u16string_view name) const = 0;
  // Top-level nodes (the declaration, the root element).
  virtual std::vector<NodePtr> Children() const = 0;

  virtual NodePtr CreateElement(std::u16string_view name) = 0;
  virtual NodePtr CreateTextNode(std::u16string_view text) = 0;
  virtual NodePtr CreateAttribute(std::u16string_view name) = 0;
  virtual NodePtr CreateProcessingInstruction(std::u16string_view target, std::u16string_view data) = 0;
  // A comment's node is of kind Other, named "#comment"; a CDATA section's is
  // of kind Text, named "#cdata-section", as the engines name them.
  virtual NodePtr CreateComment(std::u16string_view text) = 0;
  virtual NodePtr CreateCDataSection(std::u16string_view text) = 0;
  virtual void AppendChild(const NodePtr& child) = 0;
  virtual void SetPreserveWhiteSpace(bool preserve) = 0;

  // Saves to an ANSI path: `<?xml version="1.0" encoding="Shift_JIS"?>` then
  // the document's nodes other than its declaration, without added white
  // space, encoded in Shift_JIS, replacing the file atomically. Throws
  // pw::Error with a readable text when it cannot; the old file is then intact.
  void Save(const std::string& path) const;

  // The depth of element nesting that both engines read; a deeper file is
  // not well-formed to them.
  static constexpr int kMaxDepth = 256;

 private:
  bool replacedInvalidBytes_ = false;
  std::optional<OverlongText> overlong_;
};

// What a reader takes of a file in one pass: the elements with the names it
// asks for, anywhere, in document order, and the root element. On POSIX each
// is a read-only copy holding its name, its attributes, its first child node
// (kind, name and text) and its child elements, each of those with its name,
// attributes, first child node and DirectText only; what a copy does not hold
// it does not give: an element's Text(), Children() and every change throw
// pw::Error, and so does DirectText() of an element that is no child element
// of a copy.
struct Selection {
  std::vector<std::vector<NodePtr>> elements;  // one list per name asked for
  NodePtr root;
  // The document whose own nodes the lists hold, when they are not copies.
  std::shared_ptr<const Document> document;
};

// The selection of a file's bytes, or nothing when Load would return false
// for a file that holds them, for the same reasons. A file in the forms the
// settings dialog writes (elements with plain names, attributes, text and
// character references, nothing else) is read by a reader of our own, the
// same on every platform, into copies; any other file goes to the engine:
//   Windows: the bytes parsed as Load parses a file; the lists hold the
//            document's own nodes, and the selection keeps the document.
//   POSIX:   libxml2's SAX2 parser with the same settings as Load, building
//            no tree: the copies are taken from its events.
// Throws pw::Error when no XML engine can be created.
std::optional<Selection> SelectFileBytes(std::string_view fileBytes, const std::vector<std::u16string>& names);
// The same for the file at an ANSI path; nothing when it cannot be read.
std::optional<Selection> Select(const std::string& path, const std::vector<std::u16string>& names);

namespace detail {

// The two ways of SelectFileBytes. The plain reader takes decoded text as
// UnmeasuredXmlText gives it and answers only for the forms it knows, with
// no text longer than kMaxTextLength: nothing means "ask the engine", never
// "not well-formed". The engine's way is the platform's, as described at
// SelectFileBytes.
std::optional<Selection> SelectPlain(std::u16string_view text, const std::vector<std::u16string>& names);
std::optional<Selection> SelectByEngine(std::string_view fileBytes, const std::vector<std::u16string>& names);

// What a selection holds, as text, so that two readings of one file can be
// compared: each listed element and the root with its name, attributes, first
// child and child elements, and each of those with its name, attributes,
// first child and DirectText. For tests and fuzzing.
std::u16string Describe(const Selection& selection);

// A copied node of a selection. Elements take their attributes, first child
// and child elements as they are read; the other kinds only a name and text.
class HeldNode : public Node {
 public:
  // Names are shared: a large file holds the same few names many times.
  using Name_t = std::shared_ptr<const std::u16string>;

  HeldNode(NodeKind kind, Name_t name, std::u16string text = {})
      : kind_(kind), name_(std::move(name)), text_(std::move(text)) {}
  HeldNode(NodeKind kind, std::u16string name, std::u16string text = {})
      : HeldNode(kind, std::make_shared<const std::u16string>(std::move(name)), std::move(text)) {}

  NodeKind Kind() const override { return kind_; }
  std::u16string Name() const override { return *name_; }
  std::u16string Text() const override;
  std::u16string DirectText() const override;
  NodePtr FirstChild() const override;
  std::vector<NodePtr> Children() const override;
  std::vector<NodePtr> ChildElements(std::u16string_view name) const override;
  std::vector<NodePtr> Attributes() const override;
  std::optional<std::u16string> Attribute(std::u16string_view name) const override;
  void AppendChild(const NodePtr&) override;
  void SetAttributeNode(const NodePtr&) override;
  void SetText(std::u16string_view) override;

  void AddAttribute(Name_t name, std::u16string value) { attributes_.emplace_back(std::move(name), std::move(value)); }
  // The first child is kept in place and made a node when asked for: most
  // copies are read once, and many never.
  void SetFirstChild(NodeKind kind, Name_t name, std::u16string text = {}) {
    firstKind_ = kind;
    firstName_ = std::move(name);
    firstText_ = std::move(text);
  }
  void SetFirstChild(std::shared_ptr<HeldNode> element) { firstElement_ = std::move(element); }
  std::u16string& FirstTextToFill() { return firstText_; }
  void AddChildElement(std::shared_ptr<HeldNode> child) { childElements_.push_back(std::move(child)); }
  void SetDirectText(std::u16string text) { directText_ = std::move(text); }

 private:
  NodeKind kind_;
  Name_t name_;
  std::u16string text_;
  std::optional<NodeKind> firstKind_;
  Name_t firstName_;
  std::u16string firstText_;
  std::shared_ptr<HeldNode> firstElement_;
  std::optional<std::u16string> directText_;
  std::vector<std::shared_ptr<HeldNode>> childElements_;
  std::vector<std::pair<Name_t, std::u16string>> attributes_;
};

// The lengths of the texts of decoded XML, measured as it is fed piece by
// piece, without parsing: what a parser would read as one text, attribute
// value, comment, instruction or CDATA section. Malformed XML may be
// measured loosely; the parser refuses it anyway.
class TextLengthScan {
 public:
  // False once a text is longer than kMaxTextLength.
  bool Feed(std::u16string_view piece);
  const std::optional<OverlongText>& Overlong() const { return overlong_; }

 private:
  enum class State { Text, Markup, Tag, Quoted, Comment, Instruction, CData };
  void Step(char16_t c);
  void Begin();
  void Count(char16_t c, std::size_t n);
  void Character(char16_t c);
  void Tag(char16_t c);
  void Section(char16_t c, char16_t mark, std::size_t marks);

  State state_ = State::Text;
  std::u16string markup_;  // what follows '<' until its kind is known
  char16_t quote_ = 0;
  char16_t previous_ = 0;
  bool reference_ = false;
  std::size_t pending_ = 0;  // closing marks seen in a row
  std::size_t length_ = 0;
  std::size_t line_ = 1;
  std::size_t startLine_ = 1;
  std::optional<OverlongText> overlong_;
};

// The file read and decoded as Load hands it to the parser, or nothing when
// Load refuses it before parsing; `overlong` (when given) then tells whether
// that was for a text longer than kMaxTextLength. Throws as Load does for a
// file of more than kMaxFileBytes.
std::optional<std::u16string> ReadXmlText(const std::string& path, bool* replacedInvalid,
                                          std::optional<OverlongText>* overlong = nullptr);
// The same for a file's bytes.
std::optional<std::u16string> XmlText(std::string_view fileBytes, bool* replacedInvalid,
                                      std::optional<OverlongText>* overlong = nullptr);
// The same without measuring the texts, for a reader that measures them.
std::optional<std::u16string> UnmeasuredXmlText(std::string_view fileBytes, bool* replacedInvalid);
// The bytes after the XML declaration of a file without a byte-order mark
// whose declaration names Shift_JIS: what XmlText widens for such a file.
// Nothing for any other file.
std::optional<std::string_view> ShiftJisXmlBody(std::string_view fileBytes);
// Whether XmlText refuses such a body before any parsing: it holds a NUL, a
// document type declaration, or anything but blanks (XML's four), comments
// and instructions before the root element.
bool RefusedBeforeParsing(std::string_view shiftJisBody);

}  // namespace detail

// Serialises the document (without its declaration) as Save would, before
// encoding, at any depth of nesting: texts escape &, <, > and CR; attribute values escape &, <, ", CR,
// LF and TAB; control characters that XML cannot carry at all become '?'.
// Comments and CDATA sections are written as such.
// Exposed for tests.
std::u16string Serialize(const Document& document);

// Decodes the bytes of an XML file into Unicode text without its XML
// declaration, or nothing when the encoding is unknown, the bytes are not
// valid in it or the declaration is malformed. Shift_JIS is the exception:
// a malformed sequence becomes U+FFFD, and `replacedInvalid` (when given)
// is set. Exposed for tests.
std::optional<std::u16string> DecodeXmlFile(std::string_view bytes, bool* replacedInvalid = nullptr);

}  // namespace pw::xml
