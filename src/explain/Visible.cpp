/*
 * Turns text into a form in which control and direction characters show as escapes, by decoding
 * one UTF-8 character at a time and testing each with IsHiddenCharacter.
 */
#include "explain/Visible.h"

#include <cstdio>

#include "platform/text.h"

namespace pw::explain {

namespace {

std::string Hex(const char* format, unsigned value) {
  char text[16];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

std::size_t CharacterAt(std::string_view utf8, std::size_t at, char32_t& c) {
  const Utf8Character decoded = DecodeUtf8At(utf8, at);
  c = decoded.code;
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
      // Without the cast, a byte such as 0x9B in a signed char would widen and print as ffffff9b.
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
