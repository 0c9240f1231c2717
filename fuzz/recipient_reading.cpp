// The recipient check's reading of To, Cc and Bcc, on header values built
// from pieces that the input's bytes choose: addresses, separators users type,
// quotes, comments, angle brackets and double-byte characters (among them
// ones whose trail byte is an at sign or a backslash, and a lead byte alone).
// A plain reading of the same values is the reference:
// - every token with an at sign that stands outside closed quotes and
//   comments shows in the text of some recipient, so nothing vanishes;
// - a recipient is internal only when it is read as one address whose whole
//   domain an internal entry names.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "checks/Checker.h"
#include "fuzz/FuzzSupport.h"
#include "platform/text.h"
#include "settings/SettingsStore.h"

namespace {

// Shift_JIS: 機 8B 40, 械 8A 42, ソ 83 5C, 表 95 5C, 田 93 63, 山田 8E 52 93 63,
// the full-width comma 81 43, the ideographic comma 81 41 and space 81 40.
const std::string_view kPieces[] = {
    "a@evil.example", "b@ok.example", "c@sub.ok.example", "d@Ok.Example", "e@ok.example.",
    "f@\x8B\x40\x8A\x42.jp", "g@\x8A\x42.jp", "\"h.i\"@evil.example", "\"j@ok.example\"@evil.example",
    "k@[IPv6:2001:db8::1]", "l@a..", "m@.ok.example", "n@", "@ok.example", "o@ok.example.evil",
    "\x83\x5C@ok.example", "p@\x95\x5C.ok.example",
    ",", ";", " ", ":", "\x81\x43", "\x81\x41", "\x81\x40",
    "\"", "\\", "(", ")", "<", ">", "[", "]", "@", ".",
    "\x8B\x40", "\x83\x5C", "\x95\x5C", "\x93\x63", "\x83", "Taro", "\x8E\x52\x93\x63",
};
constexpr std::size_t kPieceCount = sizeof kPieces / sizeof kPieces[0];

const char* const kInternal[] = {"ok.example", "*.ok.example", "\x8B\x40\x8A\x42.jp", "[IPv6:2001:db8::1]", "a..",
                                 ".ok.example"};

constexpr std::size_t kHeaderBytes = 65534;

char Folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Where each character of `text` begins, as the code page steps.
std::vector<bool> CharacterStarts(std::string_view text) {
  std::vector<bool> starts(text.size() + 1, false);
  for (std::size_t i = 0; i < text.size(); i += pw::CharLength(text, i)) starts[i] = true;
  starts[text.size()] = true;
  return starts;
}

bool EqualFolded(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  const std::vector<bool> starts = CharacterStarts(a);
  for (std::size_t i = 0; i < a.size(); i += pw::CharLength(a, i)) {
    const std::size_t length = pw::CharLength(a, i);
    if (length != pw::CharLength(b, i)) return false;
    if (length == 1 ? Folded(a[i]) != Folded(b[i]) : a.substr(i, 2) != b.substr(i, 2)) return false;
  }
  return true;
}

bool IsSeparator(std::string_view character) {
  if (character.size() == 2) return character == "\x81\x40" || character == "\x81\x41" || character == "\x81\x43";
  return std::string_view(" \t\r\n,;:<>()\"").find(character[0]) != std::string_view::npos;
}

// The tokens with an at sign of one value, cut at blanks and punctuation,
// outside quotes and comments that close; from an opening that never closes
// on, every token counts.
std::vector<std::string> AtSignTokens(std::string_view value) {
  std::vector<std::string> tokens;
  std::string token;
  bool atSign = false;
  auto finish = [&] {
    if (atSign) tokens.push_back(token);
    token.clear();
    atSign = false;
  };
  bool quoted = false;
  int depth = 0;
  bool escaped = false;
  std::size_t opening = 0;
  std::size_t i = 0;
  for (; i < value.size(); i += pw::CharLength(value, i)) {
    const std::string_view character = value.substr(i, pw::CharLength(value, i));
    const char c = character[0];
    if (escaped) {
      escaped = false;
    } else if (quoted || depth > 0) {
      if (c == '\\') escaped = true;
      if (quoted && c == '"') quoted = false;
      if (!quoted && c == '(') ++depth;
      if (!quoted && c == ')') --depth;
    } else if (c == '"' || c == '(') {
      finish();
      quoted = c == '"';
      depth = c == '(' ? 1 : 0;
      opening = i;
    } else if (IsSeparator(character)) {
      finish();
    } else {
      token += character;
      atSign = atSign || character == "@";
    }
  }
  finish();
  if (quoted || depth > 0) {
    for (i = opening; i < value.size(); i += pw::CharLength(value, i)) {
      const std::string_view character = value.substr(i, pw::CharLength(value, i));
      if (IsSeparator(character)) {
        finish();
      } else {
        token += character;
        atSign = atSign || character == "@";
      }
    }
    finish();
  }
  return tokens;
}

// The domain of an address as a plain reading finds it: after the at sign
// that follows the local part (a quoted one taken whole); empty when the text
// is not one address of a named domain.
std::string ReferenceDomain(std::string_view address) {
  std::size_t i = 0;
  if (!address.empty() && address[0] == '"') {
    for (i = 1; i < address.size() && address[i] != '"'; i += pw::CharLength(address, i)) {
      if (address[i] == '\\') i += pw::CharLength(address, i);
    }
    ++i;
  }
  for (; i < address.size() && address[i] != '@'; i += pw::CharLength(address, i)) {
  }
  if (i >= address.size()) return "";
  std::string_view domain = address.substr(i + 1);
  for (std::size_t j = 0; j < domain.size(); j += pw::CharLength(domain, j)) {
    const std::string_view character = domain.substr(j, pw::CharLength(domain, j));
    if (IsSeparator(character) || character == "@" || character == "[" || character == "]") return "";
    const unsigned char lead = static_cast<unsigned char>(character[0]);
    const bool isLead = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC);
    if (isLead && character.size() == 1) return "";  // a lead byte without its trail byte
    if (character.size() == 2) {
      const unsigned char trail = static_cast<unsigned char>(character[1]);
      if (trail < 0x40 || trail == 0x7F || trail > 0xFC) return "";
    }
  }
  std::string_view labels = domain;
  if (labels.ends_with('.')) labels.remove_suffix(1);
  if (labels.empty() || labels.front() == '.' || labels.back() == '.' || labels.find("..") != std::string_view::npos) {
    return "";
  }
  return std::string(domain);
}

bool ReferenceCovers(std::string_view entry, std::string_view domain) {
  if (domain.ends_with('.')) domain.remove_suffix(1);
  if (!entry.starts_with("*.")) return EqualFolded(entry, domain);
  const std::string_view suffix = entry.substr(1);
  if (domain.size() <= suffix.size()) return false;
  const std::size_t cut = domain.size() - suffix.size();
  return CharacterStarts(domain)[cut] && EqualFolded(domain.substr(cut), suffix);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const pw::fuzz::ScratchFolder& folder = []() -> const pw::fuzz::ScratchFolder& {
    const pw::fuzz::ScratchFolder& made = pw::fuzz::SettingsFolder();
    std::string entries;
    for (const char* entry : kInternal) entries += std::string("<internal_domain>") + entry + "</internal_domain>";
    made.Write("Postwarden.xml",
               "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><config_root><config_group_of_sign/>"
               "<config_group_of_attachfile/><config_group_of_custmized/>"
               "<config_of_recipient_check confirm_outside_recipients=\"1\">" +
                   entries + "</config_of_recipient_check></config_root>");
    return made;
  }();

  // Each byte adds a piece to the current value; the byte past the pieces
  // goes on to the next header.
  std::string values[3];
  std::size_t header = 0;
  for (std::size_t i = 0; i < size; ++i) {
    const std::size_t choice = data[i] % (kPieceCount + 1);
    if (choice == kPieceCount) {
      if (++header == 3) break;
      continue;
    }
    if (values[header].size() + kPieces[choice].size() <= kHeaderBytes) values[header] += kPieces[choice];
  }

  pw::SettingsStore store(folder.Ansi().c_str(), "mb/");
  pw::Checker checker(store, [](const pw::PromptRequest&) { return false; });
  checker.SetSource(std::u16string(u"Subject: x\r\n\r\nbody\r\n"));
  checker.CollectRecipientDomains(values[0].c_str(), values[1].c_str(), values[2].c_str());
  const pw::checks::RecipientFindings findings = checker.FindRecipients();
  PW_FUZZ_CHECK(findings.settingsLoaded);

  const pw::RecipientHeader headers[] = {pw::RecipientHeader::To, pw::RecipientHeader::Cc, pw::RecipientHeader::Bcc};
  for (std::size_t h = 0; h < 3; ++h) {
    for (const std::string& token : AtSignTokens(values[h])) {
      bool shown = false;
      for (const pw::checks::RecipientFinding& found : findings.recipients) {
        if (found.recipient.header == headers[h] && found.recipient.address.find(token) != std::string::npos) {
          shown = true;
          break;
        }
      }
      if (!shown) std::fprintf(stderr, "vanished: %s\n", token.c_str());
      PW_FUZZ_CHECK(shown);
    }
  }

  for (const pw::checks::RecipientFinding& found : findings.recipients) {
    const pw::RecipientAddress& r = found.recipient;
    PW_FUZZ_CHECK(!r.address.empty());
    if (r.unreadable) PW_FUZZ_CHECK(r.domain.empty() && found.Outside());
    if (found.Outside()) continue;
    const std::string domain = ReferenceDomain(r.address);
    PW_FUZZ_CHECK(!domain.empty() && domain == r.domain);
    bool covered = false;
    for (const char* entry : kInternal) covered = covered || ReferenceCovers(entry, domain);
    PW_FUZZ_CHECK(covered);
  }
  return 0;
}
