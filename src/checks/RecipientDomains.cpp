#include "checks/RecipientDomains.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "platform/text.h"

namespace pw {

void RecipientDomainList::Add(const std::string& domain) {
  auto at = std::lower_bound(items_.begin(), items_.end(), domain, [](const std::string& item, const std::string& key) {
    return CompareTextIgnoreCase(item, key) < 0;
  });
  if (at != items_.end() && CompareTextIgnoreCase(*at, domain) == 0) return;
  items_.insert(at, domain);
}

void RecipientDomainList::Assign(std::vector<std::string> domains) {
  // A long list of addresses names few domains many times. Repeats of the
  // same bytes go before the sort, which is then over the few: the first of
  // texts that compare equal is the same either way.
  std::vector<std::string> distinct;
  // Reserved, so that the views into it stay where they are.
  distinct.reserve(domains.size());
  std::unordered_set<std::string_view> seen;
  for (std::string& domain : domains) {
    if (seen.contains(domain)) continue;
    distinct.push_back(std::move(domain));
    seen.insert(distinct.back());
  }
  domains = std::move(distinct);
  SortDroppingEqualIgnoreCase(domains);
  items_ = std::move(domains);
}

const char* HeaderName(RecipientHeader header) {
  switch (header) {
    case RecipientHeader::To:
      return "To";
    case RecipientHeader::Cc:
      return "Cc";
    case RecipientHeader::Bcc:
      return "Bcc";
  }
  return "";
}

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A blank at the end may be the second byte of a lead byte's character: the
// end is found stepping by characters.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  std::size_t end = 0;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = CharLength(text, i);
    if (!IsBlank(text[i])) end = i + length;
    i += length;
  }
  return text.substr(0, end);
}

bool IsAsciiAtomCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view("!#$%&'*+-/=?^_`{|}~").find(c) != std::string_view::npos;
}

bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
bool IsTrailByte(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }

// What Japanese users type between addresses: the ideographic space, the
// ideographic comma and the full-width comma. A display name may hold them;
// an address may not.
bool IsWideSeparator(std::string_view character) {
  return character == "\x81\x40" || character == "\x81\x41" || character == "\x81\x43";
}

// The domains as the signature check has always read them: quotes and
// brackets mean nothing to it.
void ScanDomains(const char* text, std::vector<std::string>& domains) {
  const char* resume = text;
  for (const char* p = text; *p != '\0'; p = NextChar(p)) {
    if (*p != '@' || p < resume) continue;
    const char* start = p + 1;
    const char* end = start;
    while (static_cast<unsigned char>(*end) >= 0x20 && *end != ',' && *end != '>') end = NextChar(end);
    domains.emplace_back(start, end);
    resume = end;
  }
}

// Reads one entry's text by its syntax. Positions step by characters of the
// code page, so a trail byte is never taken for the ASCII character of the
// same value ('@', '\\', '"').
class EntryReader {
 public:
  explicit EntryReader(std::string_view text) : text_(text) {}

  std::optional<RecipientAddress> Read() {
    if (!SkipBlanksAndComments()) return std::nullopt;
    const std::size_t start = pos_;
    if (AddrSpec() && SkipBlanksAndComments() && AtEnd()) return Address();
    pos_ = start;
    Phrase();
    if (!Take('<') || !SkipBlanksAndComments() || !AddrSpec()) return std::nullopt;
    const std::size_t specEnd = end_;
    if (!SkipBlanksAndComments() || !Take('>') || !SkipBlanksAndComments() || !AtEnd()) return std::nullopt;
    end_ = specEnd;
    return Address();
  }

  // Words, quoted strings, dots, blanks and comments, up to the first
  // character a display name cannot hold; whether any word was read.
  bool Phrase() {
    bool word = false;
    while (!AtEnd()) {
      if (IsBlank(Byte())) {
        ++pos_;
      } else if (Byte() == '(') {
        if (!SkipComment()) return word;
      } else if (Byte() == '"') {
        if (!SkipQuoted()) return word;
        word = true;
      } else if (Byte() == '.' || IsAtomCharacter(false)) {
        pos_ += Length();
        word = true;
      } else {
        break;
      }
    }
    return word;
  }

  bool AtEnd() const { return pos_ >= text_.size(); }

 private:
  char Byte() const { return text_[pos_]; }
  std::size_t Length() const { return CharLength(text_, pos_); }

  bool Take(char c) {
    if (AtEnd() || Byte() != c) return false;
    ++pos_;
    return true;
  }

  // A character an atom may hold. Any well-formed character beyond ASCII
  // counts, as Japanese names and domains hold them; a lead byte without a
  // trail byte does not.
  bool IsAtomCharacter(bool inAddress) const {
    const unsigned char c = static_cast<unsigned char>(Byte());
    if (Length() == 2) {
      return IsTrailByte(static_cast<unsigned char>(text_[pos_ + 1])) &&
             !(inAddress && IsWideSeparator(text_.substr(pos_, 2)));
    }
    if (c >= 0x80) return !IsLeadByte(c);
    return IsAsciiAtomCharacter(Byte());
  }

  // From a '"' to after its closing quote; false when there is none.
  bool SkipQuoted() {
    ++pos_;
    while (!AtEnd()) {
      const char c = Byte();
      pos_ += Length();
      if (c == '"') return true;
      if (c == '\\') {
        if (AtEnd()) return false;
        pos_ += Length();
      }
    }
    return false;
  }

  // From a '(' to after the ')' that closes it; false when there is none.
  bool SkipComment() {
    int depth = 0;
    while (!AtEnd()) {
      const char c = Byte();
      pos_ += Length();
      if (c == '(') ++depth;
      if (c == ')' && --depth == 0) return true;
      if (c == '\\') {
        if (AtEnd()) return false;
        pos_ += Length();
      }
    }
    return false;
  }

  bool SkipBlanksAndComments() {
    while (!AtEnd()) {
      if (IsBlank(Byte())) {
        ++pos_;
      } else if (Byte() == '(') {
        if (!SkipComment()) return false;
      } else {
        break;
      }
    }
    return true;
  }

  // Atom characters and dots; whether any came.
  bool DottedAtoms() {
    const std::size_t start = pos_;
    while (!AtEnd() && (Byte() == '.' || IsAtomCharacter(true))) pos_ += Length();
    return pos_ > start;
  }

  // A local part, then "@" and a domain, or the local part alone. The local
  // part takes dots anywhere, as some mobile carriers' addresses have them;
  // the domain's labels may not be empty, though one final dot may end it.
  bool AddrSpec() {
    start_ = pos_;
    at_ = std::string_view::npos;
    if (!AtEnd() && Byte() == '"') {
      if (!SkipQuoted()) return false;
    } else if (!DottedAtoms()) {
      return false;
    }
    if (Take('@')) {
      at_ = pos_ - 1;
      if (!AtEnd() && Byte() == '[') {
        if (!DomainLiteral()) return false;
      } else if (!DottedAtoms() || !LabelsNamed(text_.substr(at_ + 1, pos_ - at_ - 1))) {
        return false;
      }
    }
    end_ = pos_;
    return true;
  }

  bool DomainLiteral() {
    ++pos_;
    while (!AtEnd()) {
      const char c = Byte();
      pos_ += Length();
      if (c == ']') return true;
      // Quotes and comments would read differently outside the brackets.
      if (c == '[' || c == '\\' || c == '"' || c == '(' || c == ')' || IsBlank(c)) return false;
    }
    return false;
  }

  static bool LabelsNamed(std::string_view domain) {
    if (domain.ends_with('.')) domain.remove_suffix(1);
    if (domain.empty() || domain.front() == '.' || domain.back() == '.') return false;
    return domain.find("..") == std::string_view::npos;
  }

  RecipientAddress Address() const {
    RecipientAddress address;
    address.address = text_.substr(start_, end_ - start_);
    address.hasAtSign = at_ != std::string_view::npos;
    if (address.hasAtSign) address.domain = text_.substr(at_ + 1, end_ - at_ - 1);
    return address;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  // The address last read: where it begins, its '@' and its end.
  std::size_t start_ = 0;
  std::size_t at_ = std::string_view::npos;
  std::size_t end_ = 0;
};

void AddEntry(std::string_view text, bool unclosed, RecipientHeader header, std::vector<RecipientAddress>& out) {
  const std::string_view trimmed = Trimmed(text);
  if (trimmed.empty()) return;
  std::optional<RecipientAddress> address;
  if (!unclosed) address = EntryReader(trimmed).Read();
  if (!address) {
    address.emplace();
    address->address = trimmed;
    address->unreadable = true;
  }
  address->header = header;
  out.push_back(std::move(*address));
}

// Cuts a value into entries at the commas and semicolons that stand outside
// quotes, comments, angle brackets and domain literals, then reads each.
void ScanAddresses(std::string_view value, RecipientHeader header, std::vector<RecipientAddress>& out) {
  bool quoted = false;
  int commentDepth = 0;
  bool inAngle = false;
  bool inLiteral = false;
  bool escaped = false;
  std::size_t entryStart = 0;
  // Whether the entry so far could be a group's name ("Team:"): only words,
  // quoted strings, dots, blanks and comments. Kept as the scan goes, so a
  // value of many colons is read once.
  bool nameSoFar = true;
  for (std::size_t i = 0; i < value.size();) {
    const std::size_t length = CharLength(value, i);
    const char c = value[i];
    if (escaped) {
      escaped = false;
    } else if (quoted) {
      if (c == '\\') escaped = true;
      if (c == '"') quoted = false;
    } else if (commentDepth > 0) {
      if (c == '\\') escaped = true;
      if (c == '(') ++commentDepth;
      if (c == ')') --commentDepth;
    } else if (inLiteral) {
      if (c == ']') inLiteral = false;
    } else if (c == '"') {
      quoted = true;
    } else if (c == '(') {
      commentDepth = 1;
    } else if (c == '[') {
      inLiteral = true;
      nameSoFar = false;
    } else if (inAngle) {
      if (c == '>') inAngle = false;
    } else if (c == '<') {
      inAngle = true;
      nameSoFar = false;
    } else if (c == ',' || c == ';') {
      AddEntry(value.substr(entryStart, i - entryStart), false, header, out);
      entryStart = i + 1;
      nameSoFar = true;
    } else if (c == ':' && nameSoFar) {
      EntryReader name(value.substr(entryStart, i - entryStart));
      if (name.Phrase() && name.AtEnd()) entryStart = i + 1;
      else nameSoFar = false;
    } else if (length == 1 && static_cast<unsigned char>(c) < 0x80 && !IsBlank(c) && c != '.') {
      nameSoFar = nameSoFar && IsAsciiAtomCharacter(c);
    }
    i += length;
  }
  AddEntry(value.substr(entryStart), quoted || commentDepth > 0 || inAngle || inLiteral, header, out);
}

}  // namespace

Recipients ParseRecipients(const char* to, const char* cc, const char* bcc) {
  Recipients recipients;
  const std::pair<const char*, RecipientHeader> values[] = {
      {to, RecipientHeader::To}, {cc, RecipientHeader::Cc}, {bcc, RecipientHeader::Bcc}};
  for (const auto& [text, header] : values) {
    if (text == nullptr) continue;
    ScanDomains(text, recipients.domains);
    ScanAddresses(text, header, recipients.addresses);
  }
  return recipients;
}

RecipientDomainList CollectRecipientDomains(const char* to, const char* cc, const char* bcc) {
  RecipientDomainList list;
  list.Assign(ParseRecipients(to, cc, bcc).domains);
  return list;
}

}  // namespace pw
