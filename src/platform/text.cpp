#include "platform/text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace pw {

namespace {

bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Whether the eight bytes at `p` are all ASCII, looked at in one word.
bool EightAscii(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return (word & 0x8080808080808080ull) == 0;
}
bool IsTrailByte(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }

// The same for four UTF-16 code units.
bool FourAscii(const char16_t* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return (word & 0xFF80FF80FF80FF80ull) == 0;
}

// Single bytes that code page 932 maps although many CP932 tables leave them
// out; mapped here so that every converter gives the same and they round-trip.
char16_t ExtraSingleByte(unsigned char b) {
  switch (b) {
    case 0x80: return u'\u0080';
    case 0xA0: return u'\uF8F0';
    case 0xFD: return u'\uF8F1';
    case 0xFE: return u'\uF8F2';
    case 0xFF: return u'\uF8F3';
    default: return 0;
  }
}

// Walks `ansi` as Shift_JIS: `run` gets each stretch of whole characters,
// `single` each byte that stands for itself or is malformed (with its
// replacement, U+FFFD for a malformed one).
template <typename Run, typename Single>
void WalkShiftJis(std::string_view ansi, Run run, Single single) {
  size_t start = 0;
  size_t i = 0;
  while (i < ansi.size()) {
    const unsigned char b = static_cast<unsigned char>(ansi[i]);
    // Most of a message is ASCII: a character of its own, neither a lead
    // byte nor one mapped here. Its runs are stepped over a word at a time.
    if (b < 0x80) {
      ++i;
      while (i + 8 <= ansi.size() && EightAscii(ansi.data() + i)) i += 8;
      continue;
    }
    if (IsLeadByte(b) && i + 1 < ansi.size() && IsTrailByte(static_cast<unsigned char>(ansi[i + 1]))) {
      i += 2;
      continue;
    }
    const char16_t extra = ExtraSingleByte(b);
    if (!IsLeadByte(b) && extra == 0) {
      ++i;
      continue;
    }
    if (i > start) run(ansi.substr(start, i - start));
    single(extra != 0 ? extra : u'\uFFFD');
    start = ++i;
  }
  if (i > start) run(ansi.substr(start, i - start));
}

}  // namespace

// From this size on the decoding table, when the converter gives one, decodes a text in
// one pass instead of walking it first.
constexpr size_t kOnePassFrom = 1 << 16;

std::u16string AnsiToUtf16(std::string_view ansi) {
  std::u16string out;
  AppendAnsiAsUtf16(ansi, out);
  return out;
}

void AppendAnsiAsUtf16(std::string_view ansi, std::u16string& out) {
  out.reserve(out.size() + ansi.size());
  auto walk = [&](std::string_view text) {
    WalkShiftJis(
        text, [&](std::string_view run) { detail::DecodeWholeCharacters(run, out); }, [&](char16_t c) { out += c; });
  };
  if (ansi.size() >= kOnePassFrom) {
    while (!ansi.empty()) {
      const size_t decoded = detail::DecodeByTable(ansi, out);
      if (decoded == std::string_view::npos) break;
      ansi.remove_prefix(decoded);
      if (ansi.empty()) break;
      // The table stops only at a byte that stands alone: one the code
      // page maps itself, or a lead byte without its trail byte.
      walk(ansi.substr(0, 1));
      ansi.remove_prefix(1);
    }
  }
  walk(ansi);
}

std::string Utf16ToAnsi(std::u16string_view text) {
  if (std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x80; })) {
    return std::string(text.begin(), text.end());
  }
  std::string out = detail::EncodeCharacters(text);
  if (AnsiToUtf16(out) == text) return out;
  // Some converters map a character they lack to a look-alike (best fit);
  // each character is taken on its own and kept only when it reads back.
  out.clear();
  for (size_t i = 0; i < text.size();) {
    const bool pair = i + 1 < text.size() && text[i] >= 0xD800 && text[i] <= 0xDBFF && text[i + 1] >= 0xDC00 &&
                      text[i + 1] <= 0xDFFF;
    const std::u16string_view character = text.substr(i, pair ? 2 : 1);
    const std::string bytes = detail::EncodeCharacters(character);
    out += AnsiToUtf16(bytes) == character ? bytes : "?";
    i += character.size();
  }
  return out;
}

const char* NextChar(const char* p) {
  if (*p == '\0') return p;
  if (IsLeadByte(static_cast<unsigned char>(*p)) && p[1] != '\0') return p + 2;
  return p + 1;
}

size_t CharLength(std::string_view text, size_t i) {
  return IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() && text[i + 1] != '\0' ? 2 : 1;
}

bool EndsOnCharacter(std::string_view text, size_t end) {
  return end == 0 || end == text.size() || static_cast<unsigned char>(text[end - 1]) < 0x40;
}

size_t PieceEnd(std::string_view text, size_t from, size_t most) {
  size_t to = std::min(from + most, text.size());
  while (to > from && !EndsOnCharacter(text, to)) --to;
  return to == from ? text.size() : to;
}

Utf8Character DecodeUtf8At(std::string_view utf8, size_t at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(utf8[i]); };
  if (at >= utf8.size()) return {};
  const unsigned char lead = byte(at);
  if (lead < 0x80) return {lead, 1};
  size_t length = 0;
  char32_t c = 0;
  char32_t least = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, c = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, c = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, c = lead & 0x07, least = 0x10000;
  } else {
    return {};
  }
  if (length > utf8.size() - at) return {};
  for (size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return {};
    c = (c << 6) | (byte(at + i) & 0x3F);
  }
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return {};
  return {c, length};
}

bool IsValidUtf8(std::string_view utf8) {
  for (size_t at = 0; at < utf8.size();) {
    const size_t length = DecodeUtf8At(utf8, at).length;
    if (length == 0) return false;
    at += length;
  }
  return true;
}

// Both directions write into a buffer sized once: a settings file is
// converted whole, and growing the result a character at a time was much of
// what loading a large one cost.
std::string Utf16ToUtf8(std::u16string_view text) {
  const size_t n = text.size();
  // Measured first, so a long text costs no buffer three times its length.
  size_t length = 0;
  for (size_t i = 0; i < n; ++i) {
    const char16_t c = text[i];
    if (c < 0x80) {
      length += 1;
      // Settings files and messages are mostly ASCII: its runs go a word at a time.
      while (i + 5 <= n && FourAscii(text.data() + i + 1)) {
        length += 4;
        i += 4;
      }
    } else if (c < 0x800) {
      length += 2;
    } else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      length += 4;
      ++i;
    } else {
      length += 3;
    }
  }
  std::string out(length, '\0');
  char* to = out.data();
  for (size_t i = 0; i < n; ++i) {
    char32_t c = text[i];
    if (c < 0x80) {
      *to++ = static_cast<char>(c);
      while (i + 5 <= n && FourAscii(text.data() + i + 1)) {
        for (int k = 1; k <= 4; ++k) *to++ = static_cast<char>(text[i + k]);
        i += 4;
      }
      continue;
    }
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    if (c < 0x800) {
      *to++ = static_cast<char>(0xC0 | (c >> 6));
      *to++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      *to++ = static_cast<char>(0xE0 | (c >> 12));
      *to++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      *to++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
      *to++ = static_cast<char>(0xF0 | (c >> 18));
      *to++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      *to++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      *to++ = static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
  // Never more code units than bytes: a four-byte sequence gives two.
  std::u16string out(utf8.size(), u'\0');
  char16_t* to = out.data();
  size_t i = 0;
  while (i < utf8.size()) {
    unsigned char b = static_cast<unsigned char>(utf8[i]);
    if (b < 0x80) {
      *to++ = b;
      ++i;
      while (i + 8 <= utf8.size() && EightAscii(utf8.data() + i)) {
        for (int k = 0; k < 8; ++k) *to++ = static_cast<unsigned char>(utf8[i + k]);
        i += 8;
      }
      continue;
    }
    char32_t c;
    size_t extra;
    char32_t min;
    if ((b & 0xE0) == 0xC0) { c = b & 0x1F; extra = 1; min = 0x80; }
    else if ((b & 0xF0) == 0xE0) { c = b & 0x0F; extra = 2; min = 0x800; }
    else if ((b & 0xF8) == 0xF0) { c = b & 0x07; extra = 3; min = 0x10000; }
    else { *to++ = u'\uFFFD'; ++i; continue; }
    size_t j = 1;
    for (; j <= extra; ++j) {
      if (i + j >= utf8.size()) break;
      unsigned char t = static_cast<unsigned char>(utf8[i + j]);
      if ((t & 0xC0) != 0x80) break;
      c = (c << 6) | (t & 0x3F);
    }
    if (j <= extra || c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
      *to++ = u'\uFFFD';
      i += j;
      continue;
    }
    i += j;
    if (c >= 0x10000) {
      c -= 0x10000;
      *to++ = static_cast<char16_t>(0xD800 + (c >> 10));
      *to++ = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      *to++ = static_cast<char16_t>(c);
    }
  }
  out.resize(static_cast<size_t>(to - out.data()));
  return out;
}

}  // namespace pw
