#include "checks/AttachmentNames.h"

#include <algorithm>
#include <cstddef>
#include <unordered_map>
#include <utility>

#include "platform/iso2022jp.h"
#include "platform/text.h"

namespace pw::checks {

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = Lower(c);
  return out;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> DecodeBase64(std::string_view text) {
  std::string out;
  unsigned value = 0;
  int bits = 0;
  std::size_t padding = 0;
  for (char c : text) {
    int digit;
    if (c >= 'A' && c <= 'Z') {
      digit = c - 'A';
    } else if (c >= 'a' && c <= 'z') {
      digit = c - 'a' + 26;
    } else if (c >= '0' && c <= '9') {
      digit = c - '0' + 52;
    } else if (c == '+') {
      digit = 62;
    } else if (c == '/') {
      digit = 63;
    } else if (c == '=') {
      ++padding;
      continue;
    } else {
      return std::nullopt;
    }
    if (padding > 0) return std::nullopt;
    value = (value << 6) | static_cast<unsigned>(digit);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((value >> bits) & 0xFF);
    }
  }
  if (bits >= 6 || padding > 2) return std::nullopt;
  return out;
}

std::string DecodeQ(std::string_view text, bool& ok) {
  std::string out;
  ok = true;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '_') {
      out += ' ';
    } else if (text[i] == '=') {
      if (i + 2 >= text.size() || HexValue(text[i + 1]) < 0 || HexValue(text[i + 2]) < 0) {
        ok = false;
        return out;
      }
      out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::optional<std::string> PercentDecoded(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    if (i + 2 >= text.size() || HexValue(text[i + 1]) < 0 || HexValue(text[i + 2]) < 0) return std::nullopt;
    out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
    i += 2;
  }
  return out;
}

bool ReadsAsShiftJis(std::string_view ansi) {
  return AnsiToUtf16(ansi).find(u'\uFFFD') == std::u16string::npos;
}

std::string WithoutControls(std::string text) {
  for (char& c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return text;
}

// The first place at or after a given one where a mark begins, remembered:
// asked for places that never go back, as a left-to-right reading asks, the
// text is walked once however many words begin and fail in it.
class ForwardFind {
 public:
  ForwardFind(std::string_view text, std::string_view mark) : text_(text), mark_(mark) {}

  std::size_t From(std::size_t from) {
    if (!asked_ || from < from_ || from > found_) found_ = text_.find(mark_, from);
    asked_ = true;
    from_ = from;
    return found_;
  }

 private:
  std::string_view text_;
  std::string_view mark_;
  bool asked_ = false;
  std::size_t from_ = 0;
  std::size_t found_ = 0;
};

// One encoded word "=?charset?B|Q?text?=", when there is one.
struct EncodedWord {
  std::size_t end = 0;  // just after "?="
  std::string charset;  // lower case, without an RFC 2231 language
  std::optional<std::string> bytes;
};

// The encoded words of one text, looked for from left to right.
class EncodedWords {
 public:
  explicit EncodedWords(std::string_view text)
      : text_(text), ends_(text, "?="), spaces_(text, " "), tabs_(text, "\t"), crs_(text, "\r"), lfs_(text, "\n") {}

  std::optional<EncodedWord> At(std::size_t at) {
    const std::string_view text = text_;
    if (text.compare(at, 2, "=?") != 0) return std::nullopt;
    // Never past the next "=?": the charset search of every word ends there.
    const std::size_t charsetEnd = text.find('?', at + 2);
    if (charsetEnd == std::string_view::npos || charsetEnd + 2 >= text.size() || text[charsetEnd + 2] != '?') {
      return std::nullopt;
    }
    const std::size_t payloadStart = charsetEnd + 3;
    const std::size_t wordEnd = ends_.From(payloadStart);
    if (wordEnd == std::string_view::npos) return std::nullopt;
    if (std::min({spaces_.From(payloadStart), tabs_.From(payloadStart), crs_.From(payloadStart),
                  lfs_.From(payloadStart)}) < wordEnd) {
      return std::nullopt;
    }
    const char encoding = Lower(text[charsetEnd + 1]);
    if (encoding != 'b' && encoding != 'q') return std::nullopt;
    const std::string_view payload = text.substr(payloadStart, wordEnd - payloadStart);
    EncodedWord word;
    word.end = wordEnd + 2;
    std::string charset = Lowered(text.substr(at + 2, charsetEnd - at - 2));
    if (const std::size_t star = charset.find('*'); star != std::string::npos) charset.resize(star);
    word.charset = std::move(charset);
    if (encoding == 'b') {
      word.bytes = DecodeBase64(payload);
    } else {
      bool ok = false;
      std::string decoded = DecodeQ(payload, ok);
      if (ok) word.bytes = std::move(decoded);
    }
    return word;
  }

 private:
  std::string_view text_;
  ForwardFind ends_;
  ForwardFind spaces_;
  ForwardFind tabs_;
  ForwardFind crs_;
  ForwardFind lfs_;
};

// A parameter as the field gives it: its name in lower case and its value
// with the quotes taken off.
using Parameters = std::vector<std::pair<std::string, std::string>>;

Parameters ReadParameters(std::string_view value) {
  Parameters parameters;
  std::size_t i = value.find(';');
  while (i != std::string_view::npos && i < value.size()) {
    ++i;
    // Whichever comes first: looking for '=' alone would walk to the end of
    // a value of many ';' for each of them.
    const std::size_t equals = value.find_first_of("=;", i);
    if (equals == std::string_view::npos || value[equals] == ';') {
      i = equals;
      continue;
    }
    std::string name = Lowered(Trimmed(value.substr(i, equals - i)));
    std::size_t j = equals + 1;
    while (j < value.size() && IsBlank(value[j])) ++j;
    std::string text;
    if (j < value.size() && value[j] == '"') {
      ++j;
      while (j < value.size() && value[j] != '"') {
        if (value[j] == '\\' && j + 1 < value.size()) ++j;
        // A double-byte character whose trail byte is a quote or backslash
        // stays whole.
        const std::size_t length = CharLength(value, j);
        text.append(value.substr(j, length));
        j += length;
      }
      i = value.find(';', j);
    } else {
      const std::size_t end = value.find(';', j);
      text = std::string(Trimmed(value.substr(j, end == std::string_view::npos ? std::string_view::npos : end - j)));
      i = end;
    }
    parameters.emplace_back(std::move(name), std::move(text));
  }
  return parameters;
}

const std::string* Find(const Parameters& parameters, const std::string& name) {
  for (const auto& [key, value] : parameters) {
    if (key == name) return &value;
  }
  return nullptr;
}

// "charset'language'percent-encoded" as ANSI, or nothing.
std::optional<std::string> ExtendedValue(std::string_view charset, std::string_view encoded) {
  const std::optional<std::string> bytes = PercentDecoded(encoded);
  if (!bytes) return std::nullopt;
  return CharsetToAnsi(charset, *bytes);
}

// The section of an RFC 2231 continuation "name*n" or "name*n*", n written
// as a count writes it (no leading zero), when it is below `limit`.
std::optional<std::size_t> SectionNumber(std::string_view key, std::string_view name, std::size_t limit) {
  if (key.size() < name.size() + 2 || key.compare(0, name.size(), name) != 0 || key[name.size()] != '*') {
    return std::nullopt;
  }
  std::string_view digits = key.substr(name.size() + 1);
  if (digits.back() == '*') digits.remove_suffix(1);
  if (digits.empty() || (digits.size() > 1 && digits.front() == '0')) return std::nullopt;
  std::size_t number = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + static_cast<std::size_t>(c - '0');
    if (number >= limit) return std::nullopt;
  }
  return number;
}

std::optional<std::string> Rfc2231Value(const Parameters& parameters, const std::string& name) {
  if (const std::string* whole = Find(parameters, name + "*")) {
    const std::size_t first = whole->find('\'');
    const std::size_t second = first == std::string::npos ? std::string::npos : whole->find('\'', first + 1);
    if (second == std::string::npos) return *whole;
    if (auto decoded = ExtendedValue(std::string_view(*whole).substr(0, first), std::string_view(*whole).substr(second + 1))) {
      return decoded;
    }
    return *whole;
  }
  // Each section found once, in one walk over the parameters: the first
  // parameter of a name counts, and "name*n*" before "name*n". A section can
  // only be reached when every one before it is there, so none lies beyond
  // the parameters' count.
  struct Section {
    const std::string* extended = nullptr;
    const std::string* plain = nullptr;
  };
  std::vector<Section> sections;
  for (const auto& [key, value] : parameters) {
    const std::optional<std::size_t> number = SectionNumber(key, name, parameters.size());
    if (!number) continue;
    if (sections.size() <= *number) sections.resize(*number + 1);
    Section& section = sections[*number];
    const std::string*& slot = key.back() == '*' ? section.extended : section.plain;
    if (!slot) slot = &value;
  }
  std::string charset;
  std::string bytes;
  std::string asWritten;
  bool decodable = true;
  bool any = false;
  for (std::size_t section = 0; section < sections.size(); ++section) {
    const std::string* extended = sections[section].extended;
    const std::string* plain = extended ? nullptr : sections[section].plain;
    if (!extended && !plain) break;
    any = true;
    std::string_view piece = extended ? *extended : *plain;
    asWritten += piece;
    if (extended && section == 0) {
      const std::size_t first = piece.find('\'');
      const std::size_t second = first == std::string_view::npos ? first : piece.find('\'', first + 1);
      if (second == std::string_view::npos) {
        decodable = false;
      } else {
        charset = std::string(piece.substr(0, first));
        piece = piece.substr(second + 1);
      }
    }
    if (extended) {
      const std::optional<std::string> decoded = PercentDecoded(piece);
      if (decoded) {
        bytes += *decoded;
      } else {
        decodable = false;
      }
    } else {
      bytes += piece;
    }
  }
  if (!any) return std::nullopt;
  if (!decodable) return asWritten;
  if (charset.empty()) return DecodeEncodedWords(bytes);
  if (auto decoded = CharsetToAnsi(charset, bytes)) return decoded;
  return asWritten;
}

struct Field {
  std::string name;  // lower case
  std::string value;
};

struct HeaderBlock {
  std::vector<Field> fields;
  bool open = false;

  void AddLine(std::string_view line) {
    if (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
      if (!fields.empty()) fields.back().value += line;
      return;
    }
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return;
    fields.push_back({Lowered(Trimmed(line.substr(0, colon))), std::string(line.substr(colon + 1))});
  }

  const std::string* Value(std::string_view name) const {
    for (const Field& field : fields) {
      if (field.name == name) return &field.value;
    }
    return nullptr;
  }
};

std::string_view RightTrimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The boundaries of the multiparts met so far. A delimiter line is "--", a
// boundary, and blanks, with "--" before them when it closes the multipart;
// when several boundaries fit a line, the first met decides. Boundaries are
// looked up by their text without trailing blanks, and those blanks (rarely
// any) in a tree of their own under it, so that a line costs its length
// whatever the number of boundaries.
class Boundaries {
 public:
  void Add(std::string_view boundary) {
    const std::string_view stem = RightTrimmed(boundary);
    const auto [root, isNew] = roots_.try_emplace(std::string(stem), nodes_.size());
    if (isNew) nodes_.emplace_back();
    std::size_t node = root->second;
    for (const char c : boundary.substr(stem.size())) {
      if (nodes_[node].children[BlankIndex(c)] == 0) {
        nodes_[node].children[BlankIndex(c)] = nodes_.size();
        nodes_.emplace_back();
      }
      node = nodes_[node].children[BlankIndex(c)];
    }
    nodes_[node].firstMet = std::min(nodes_[node].firstMet, count_++);
  }

  // Whether the line opens a part of one of the multiparts.
  bool OpensPart(std::string_view line) const {
    if (!line.starts_with("--") || roots_.empty()) return false;
    line.remove_prefix(2);
    const std::string_view stem = RightTrimmed(line);
    const std::size_t opening = FirstMet(stem, line.substr(stem.size()));
    std::size_t closing = kNone;
    if (stem.ends_with("--")) {
      const std::string_view before = stem.substr(0, stem.size() - 2);
      const std::string_view closingStem = RightTrimmed(before);
      closing = FirstMet(closingStem, before.substr(closingStem.size()));
    }
    return opening < closing;
  }

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  struct Node {
    std::size_t firstMet = kNone;
    std::size_t children[4] = {};  // by BlankIndex; 0: none, as the roots are never children
  };

  static std::size_t BlankIndex(char c) { return c == ' ' ? 0 : c == '\t' ? 1 : c == '\r' ? 2 : 3; }

  // The first met of the boundaries that are `stem` and a beginning of
  // `blanks`.
  std::size_t FirstMet(std::string_view stem, std::string_view blanks) const {
    const auto root = roots_.find(std::string(stem));
    if (root == roots_.end()) return kNone;
    std::size_t node = root->second;
    std::size_t first = nodes_[node].firstMet;
    for (const char c : blanks) {
      node = nodes_[node].children[BlankIndex(c)];
      if (node == 0) break;
      first = std::min(first, nodes_[node].firstMet);
    }
    return first;
  }

  std::unordered_map<std::string, std::size_t> roots_;
  std::vector<Node> nodes_;
  std::size_t count_ = 0;
};

std::optional<std::string> PartName(const HeaderBlock& block) {
  if (const std::string* disposition = block.Value("content-disposition")) {
    if (auto name = ParameterValue(*disposition, "filename")) return name;
  }
  if (const std::string* type = block.Value("content-type")) {
    if (auto name = ParameterValue(*type, "name")) return name;
  }
  return std::nullopt;
}

void CloseBlock(HeaderBlock& block, Boundaries& boundaries, std::vector<std::string>& names) {
  if (!block.open) return;
  block.open = false;
  if (const std::string* type = block.Value("content-type")) {
    if (Lowered(Trimmed(*type)).starts_with("multipart/")) {
      const Parameters parameters = ReadParameters(*type);
      if (const std::string* boundary = Find(parameters, "boundary"); boundary && !boundary->empty()) {
        boundaries.Add(*boundary);
      }
    }
  }
  std::optional<std::string> name;
  try {
    name = PartName(block);
  } catch (...) {
    // A name that cannot even be looked at is left out, not the check.
  }
  if (name) names.push_back(WithoutControls(std::move(*name)));
  block.fields.clear();
}

}  // namespace

std::optional<std::string> CharsetToAnsi(std::string_view charset, std::string_view bytes) {
  const std::string name = Lowered(Trimmed(charset));
  if (name == "iso-2022-jp" || name == "csiso2022jp") {
    if (std::any_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
      return std::nullopt;
    }
    std::string ansi = DecodeIso2022JpToShiftJis(bytes);
    if (ansi.find('\x1b') != std::string::npos || !ReadsAsShiftJis(ansi)) return std::nullopt;
    return ansi;
  }
  if (name == "shift_jis" || name == "shift-jis" || name == "sjis" || name == "x-sjis" || name == "cp932" ||
      name == "windows-31j" || name == "ms_kanji" || name == "csshiftjis") {
    if (!ReadsAsShiftJis(bytes)) return std::nullopt;
    return std::string(bytes);
  }
  if (name == "utf-8" || name == "utf8") {
    if (!IsValidUtf8(bytes)) return std::nullopt;
    return Utf8ToAnsi(bytes);
  }
  if (name == "us-ascii" || name == "ascii") {
    if (std::any_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
      return std::nullopt;
    }
    return std::string(bytes);
  }
  if (name == "iso-8859-1" || name == "latin1") {
    std::u16string wide;
    for (char c : bytes) wide += static_cast<char16_t>(static_cast<unsigned char>(c));
    return Utf16ToAnsi(wide);
  }
  return std::nullopt;
}

std::string DecodeEncodedWords(std::string_view text) {
  EncodedWords words(text);
  std::string out;
  std::size_t i = 0;
  // A word of another charset that ended the run before it, found at i.
  std::optional<EncodedWord> following;
  while (i < text.size()) {
    std::optional<EncodedWord> word = following ? std::move(following) : words.At(i);
    following.reset();
    if (!word) {
      const std::size_t length = CharLength(text, i);
      out.append(text.substr(i, length));
      i += length;
      continue;
    }
    // Adjacent words of one charset are decoded together: a mailer may cut
    // a character's bytes, or ISO-2022-JP's shifts, between them. Blanks
    // between encoded words are no part of the text.
    const std::size_t runStart = i;
    const std::string charset = word->charset;
    std::string bytes;
    bool decodable = true;
    std::size_t runEnd = i;
    std::size_t next = i;
    do {
      if (word->bytes) {
        bytes += *word->bytes;
      } else {
        decodable = false;
      }
      runEnd = word->end;
      next = runEnd;
      while (next < text.size() && IsBlank(text[next])) ++next;
      word = next < text.size() ? words.At(next) : std::nullopt;
    } while (word && word->charset == charset);
    std::optional<std::string> ansi;
    if (decodable) ansi = CharsetToAnsi(charset, bytes);
    if (ansi) {
      out += *ansi;
    } else {
      out.append(text.substr(runStart, runEnd - runStart));
    }
    i = runEnd;
    // Blanks before a following word of another charset go too.
    if (word) {
      i = next;
      following = std::move(word);
    }
  }
  return out;
}

std::optional<std::string> ParameterValue(std::string_view fieldValue, std::string_view name) {
  const Parameters parameters = ReadParameters(fieldValue);
  const std::string key(name);
  if (auto extended = Rfc2231Value(parameters, key)) return extended;
  if (const std::string* plain = Find(parameters, key)) return DecodeEncodedWords(*plain);
  return std::nullopt;
}

std::vector<std::string> AttachmentFileNames(std::string_view source) noexcept {
  std::vector<std::string> names;
  try {
    Boundaries boundaries;
    HeaderBlock block;
    block.open = true;
    std::size_t i = 0;
    while (i < source.size()) {
      // One walk over the bytes: find_first_of would look each byte up in
      // the set by a call of its own.
      const std::size_t end = static_cast<std::size_t>(
          std::find_if(source.begin() + static_cast<std::ptrdiff_t>(i), source.end(),
                       [](char c) { return c == '\r' || c == '\n'; }) -
          source.begin());
      const std::string_view line = source.substr(i, end - i);
      i = end;
      if (i < source.size() && source[i] == '\r') {
        ++i;
        if (i < source.size() && source[i] == '\n') ++i;
      } else if (i < source.size()) {
        ++i;
      }
      if (block.open) {
        if (line.empty()) {
          CloseBlock(block, boundaries, names);
        } else {
          block.AddLine(line);
        }
      } else if (boundaries.OpensPart(line)) {
        block.open = true;
      }
    }
    CloseBlock(block, boundaries, names);
  } catch (...) {
    // What was read before the failure stands.
  }
  return names;
}

}  // namespace pw::checks
