#include "Platform.h"

#include <cstdio>
#include <string>

namespace pwhost {

namespace {

// The length of the UTF-8 character at the start of `text`, or 0 when it
// does not start with one.
size_t Utf8CharacterLength(std::string_view text) {
  const auto byte = [&](size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u; };
  const unsigned lead = byte(0);
  if (text.empty()) return 0;
  if (lead < 0x80) return 1;
  size_t length = 0;
  unsigned low = 0x80;  // the range of the second byte: overlong forms and surrogates are no characters
  unsigned high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (byte(1) < low || byte(1) > high) return 0;
  for (size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return length;
}

}  // namespace

std::optional<std::string> ArgumentToShiftJis(std::string_view what, std::string_view utf8, std::string& error) {
  if (std::optional<std::string> sjis = Utf8ToShiftJis(utf8)) return sjis;
  const std::string why = " (the mail client hands the plug-in Shift_JIS text only)";
  std::string_view missing;
  for (size_t at = 0; at < utf8.size();) {
    const size_t length = Utf8CharacterLength(utf8.substr(at));
    if (length == 0) {
      // Not shown: the terminal expects UTF-8.
      error = std::string(what) + ": not UTF-8 text" + why;
      return std::nullopt;
    }
    if (missing.empty() && !Utf8ToShiftJis(utf8.substr(at, length))) missing = utf8.substr(at, length);
    at += length;
  }
  error = std::string(what) + " \"" + std::string(utf8) + "\": " +
          (missing.empty() ? std::string("Shift_JIS cannot hold it") : "Shift_JIS has no \"" + std::string(missing) + "\"") +
          why;
  return std::nullopt;
}

void WriteOut(std::string_view utf8) {
  std::fwrite(utf8.data(), 1, utf8.size(), stdout);
  std::fflush(stdout);
}

void WriteErr(std::string_view utf8) {
  std::fwrite(utf8.data(), 1, utf8.size(), stderr);
  std::fflush(stderr);
}

}  // namespace pwhost
