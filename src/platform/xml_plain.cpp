#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/xml.h"
#include "platform/xml_selection.h"

namespace pw::xml::detail {

namespace {

bool IsNameStart(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_'; }
bool IsNameCharacter(char16_t c) { return IsNameStart(c) || (c >= u'0' && c <= u'9') || c == u'-' || c == u'.'; }
bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n'; }
bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// A character of the basic plane that every engine reads as itself. Left
// out, so that the engine decides: the controls XML refuses, the C1 controls
// and DEL, which some engines refuse, a CR, which the engines turn into a
// line feed by rules of their own, and the two non-characters.
bool IsPlainUnit(char16_t c) {
  if (c < 0x20) return c == u'\t' || c == u'\n';
  if (c >= 0x7F && c <= 0x9F) return false;
  return c != 0xFFFE && c != 0xFFFF;
}

// The same for a character a reference stands for.
bool IsPlainCodePoint(char32_t c) {
  if (c < 0x20) return c == u'\t' || c == u'\n' || c == u'\r';
  if (c >= 0x7F && c <= 0x9F) return false;
  if (c >= 0xD800 && c <= 0xDFFF) return false;
  return c != 0xFFFE && c != 0xFFFF && c <= 0x10FFFF;
}

void AppendCodePoint(std::u16string& out, char32_t c) {
  if (c < 0x10000) {
    out += static_cast<char16_t>(c);
  } else {
    c -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (c >> 10));
    out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
  }
}

// Reads the forms of XML that the settings dialog writes: elements whose
// names are plain ASCII, attributes in either quote, text with the five
// predefined entities and character references, white space between the
// parts. Anything else stops it: a comment, an instruction, a CDATA section,
// a CR, a name with a colon or starting with "xml", a repeated attribute, a
// literal white space character other than the space in an attribute's value
// (which the engines would normalise), a nesting as deep as the engines'
// limit, and whatever is not well-formed. It then gives nothing, and the
// engine reads the file, so that a file it reads is one the engine would
// read the same way.
class PlainReader {
 public:
  static constexpr std::size_t kMostAttributes = 16;

  PlainReader(std::u16string_view text, const std::vector<std::u16string>& names) : text_(text), builder_(names) {}

  std::optional<Selection> Read() {
    SkipBlanks();
    if (at_ > kMaxTextLength || !At(u'<') || !StartTag()) return std::nullopt;
    while (!open_.empty()) {
      if (at_ >= text_.size()) return std::nullopt;
      const char16_t c = text_[at_];
      if (c == u'<') {
        if (at_ + 1 >= text_.size()) return std::nullopt;
        const char16_t next = text_[at_ + 1];
        if (next == u'/') {
          if (!EndTag()) return std::nullopt;
        } else if (!StartTag()) {
          return std::nullopt;
        }
      } else if (c == u'&') {
        if (!TextReference()) return std::nullopt;
      } else if (!TextRun()) {
        return std::nullopt;
      }
    }
    const std::size_t end = at_;
    SkipBlanks();
    if (at_ != text_.size() || at_ - end > kMaxTextLength) return std::nullopt;
    return builder_.Take();
  }

 private:
  bool At(char16_t c) const { return at_ < text_.size() && text_[at_] == c; }

  // Each text counts its code units and one for each reference, as the
  // length limit counts them before the engines read a file.
  static bool Measure(std::size_t& length, std::size_t more) {
    length += more;
    return length <= kMaxTextLength;
  }

  void SkipBlanks() {
    while (at_ < text_.size() && IsBlank(text_[at_])) ++at_;
  }

  std::optional<std::u16string_view> Name() {
    const std::size_t from = at_;
    if (at_ >= text_.size() || !IsNameStart(text_[at_])) return std::nullopt;
    while (at_ < text_.size() && IsNameCharacter(text_[at_])) ++at_;
    const std::u16string_view name = text_.substr(from, at_ - from);
    if (name.size() >= 3 && (name[0] | 0x20) == u'x' && (name[1] | 0x20) == u'm' && (name[2] | 0x20) == u'l') {
      return std::nullopt;
    }
    return name;
  }

  // At '&': one reference, its character appended to `out` when given.
  bool Reference(std::u16string* out) {
    // No reference it reads is longer; looking no further keeps a file of
    // many a stray '&' from being searched to its end for each.
    constexpr std::size_t kLongest = 12;
    const std::size_t found = text_.substr(at_, kLongest + 1).find(u';');
    if (found == std::u16string_view::npos) return false;
    const std::size_t semicolon = at_ + found;
    const std::u16string_view body = text_.substr(at_ + 1, semicolon - at_ - 1);
    char32_t c = 0;
    if (body == u"lt") {
      c = u'<';
    } else if (body == u"gt") {
      c = u'>';
    } else if (body == u"amp") {
      c = u'&';
    } else if (body == u"quot") {
      c = u'"';
    } else if (body == u"apos") {
      c = u'\'';
    } else if (body.size() >= 2 && body[0] == u'#') {
      const bool hex = body[1] == u'x';
      const std::u16string_view digits = body.substr(hex ? 2 : 1);
      if (digits.empty()) return false;
      for (const char16_t d : digits) {
        int value;
        if (d >= u'0' && d <= u'9') {
          value = d - u'0';
        } else if (hex && d >= u'a' && d <= u'f') {
          value = d - u'a' + 10;
        } else if (hex && d >= u'A' && d <= u'F') {
          value = d - u'A' + 10;
        } else {
          return false;
        }
        c = c * (hex ? 16 : 10) + static_cast<char32_t>(value);
        if (c > 0x10FFFF) return false;
      }
      if (!IsPlainCodePoint(c)) return false;
    } else {
      return false;
    }
    if (out) AppendCodePoint(*out, c);
    at_ = semicolon + 1;
    return true;
  }

  // Checks the units of [from, to) and steps over a surrogate pair whole.
  bool PlainUnits(std::size_t from, std::size_t to) const {
    for (std::size_t i = from; i < to; ++i) {
      const char16_t c = text_[i];
      if (IsHighSurrogate(c)) {
        if (i + 1 >= to || !IsLowSurrogate(text_[i + 1])) return false;
        ++i;
      } else if (IsLowSurrogate(c) || !IsPlainUnit(c)) {
        return false;
      }
    }
    return true;
  }

  bool AttributeValue(std::u16string& value) {
    if (at_ >= text_.size() || (text_[at_] != u'"' && text_[at_] != u'\'')) return false;
    const char16_t quote = text_[at_++];
    std::size_t length = 0;
    for (;;) {
      std::size_t end = at_;
      while (end < text_.size() && text_[end] != quote && text_[end] != u'&' && text_[end] != u'<' &&
             text_[end] != u'\t' && text_[end] != u'\n') {
        ++end;
      }
      if (end >= text_.size() || text_[end] == u'<' || text_[end] == u'\t' || text_[end] == u'\n') return false;
      if (!PlainUnits(at_, end) || !Measure(length, end - at_)) return false;
      value.append(text_.substr(at_, end - at_));
      at_ = end;
      if (text_[at_] == quote) {
        ++at_;
        return true;
      }
      if (!Reference(&value) || !Measure(length, 1)) return false;
    }
  }

  // At '<' of a start tag.
  bool StartTag() {
    if (open_.size() + 1 >= Document::kMaxDepth) return false;
    textLength_ = 0;
    ++at_;
    const std::optional<std::u16string_view> name = Name();
    if (!name) return false;
    attributes_.clear();
    for (;;) {
      const std::size_t before = at_;
      SkipBlanks();
      if (At(u'>') || At(u'/')) break;
      if (at_ == before) return false;
      // The dialog writes a few attributes to an element; telling many apart
      // is the engine's work, which does it without comparing each pair.
      if (attributes_.size() >= kMostAttributes) return false;
      const std::optional<std::u16string_view> attribute = Name();
      if (!attribute) return false;
      for (const auto& [known, value] : attributes_) {
        if (known == *attribute) return false;
      }
      SkipBlanks();
      if (!At(u'=')) return false;
      ++at_;
      SkipBlanks();
      std::u16string value;
      if (!AttributeValue(value)) return false;
      attributes_.emplace_back(*attribute, std::move(value));
    }
    const bool empty = At(u'/');
    if (empty) ++at_;
    if (!At(u'>')) return false;
    ++at_;
    builder_.StartElement(*name, [&](HeldNode& held, auto interned) {
      for (auto& [attribute, value] : attributes_) held.AddAttribute(interned(attribute), std::move(value));
    });
    if (empty) {
      builder_.EndElement();
    } else {
      open_.push_back(*name);
    }
    return true;
  }

  // At "</".
  bool EndTag() {
    textLength_ = 0;
    at_ += 2;
    const std::optional<std::u16string_view> name = Name();
    if (!name || *name != open_.back()) return false;
    SkipBlanks();
    if (!At(u'>')) return false;
    ++at_;
    open_.pop_back();
    builder_.EndElement();
    return true;
  }

  bool TextReference() {
    if (!Measure(textLength_, 1)) return false;
    if (!builder_.KeepsCharacters()) return Reference(nullptr);
    reference_.clear();
    if (!Reference(&reference_)) return false;
    builder_.Characters(reference_, false);
    return true;
  }

  // Text up to the next markup or reference.
  bool TextRun() {
    std::size_t end = at_;
    while (end < text_.size() && text_[end] != u'<' && text_[end] != u'&') {
      // "]]>" ends a CDATA section, and stands in no text.
      if (text_[end] == u'>' && end >= at_ + 2 && text_[end - 1] == u']' && text_[end - 2] == u']') return false;
      ++end;
    }
    if (!PlainUnits(at_, end) || !Measure(textLength_, end - at_)) return false;
    if (builder_.KeepsCharacters()) builder_.Characters(text_.substr(at_, end - at_), false);
    at_ = end;
    return true;
  }

  std::u16string_view text_;
  std::size_t at_ = 0;
  std::size_t textLength_ = 0;
  std::vector<std::u16string_view> open_;
  std::vector<std::pair<std::u16string_view, std::u16string>> attributes_;
  std::u16string reference_;
  SelectionBuilder<char16_t> builder_;
};

}  // namespace

std::optional<Selection> SelectPlain(std::u16string_view text, const std::vector<std::u16string>& names) {
  return PlainReader(text, names).Read();
}

}  // namespace pw::xml::detail
