#include "explain/Visible.h"

#include <cstdio>

namespace pw::explain {

namespace {

struct Decoded {
  char32_t c = 0;
  std::size_t length = 0;
};

Decoded DecodeAt(std::string_view utf8, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(utf8[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return {lead, 1};
  std::size_t length = 0;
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
  if (at + length > utf8.size()) return {};
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return {};
    c = (c << 6) | (byte(at + i) & 0x3F);
  }
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return {};
  return {c, length};
}

std::string Hex(const char* format, unsigned value) {
  char text[16];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

std::size_t CharacterAt(std::string_view utf8, std::size_t at, char32_t& c) {
  const Decoded decoded = DecodeAt(utf8, at);
  c = decoded.c;
  return decoded.length;
}

bool IsHiddenCharacter(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F ||
         (c >= 0x2028 && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

std::string VisibleText(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size();) {
    char32_t c = 0;
    const std::size_t length = CharacterAt(utf8, at, c);
    if (length == 0) {
      out += Hex("\\x%02x", static_cast<unsigned char>(utf8[at]));
      ++at;
      continue;
    }
    if (!IsHiddenCharacter(c)) out.append(utf8.substr(at, length));
    else if (c == U'\n') out += "\\n";
    else if (c == U'\r') out += "\\r";
    else if (c == U'\t') out += "\\t";
    else if (c < 0x80) out += Hex("\\x%02x", static_cast<unsigned>(c));
    else out += Hex("\\u%04x", static_cast<unsigned>(c));
    at += length;
  }
  return out;
}

}  // namespace pw::explain
