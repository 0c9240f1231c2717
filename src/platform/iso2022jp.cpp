/*
 * Turns ISO-2022-JP text into Shift_JIS in one pass. Escape sequences switch the mode and are
 * dropped; the mode then decides whether the next bytes are a pair, a half-width kana or plain
 * text.
 */
#include "platform/iso2022jp.h"

#include <cstddef>

namespace pw {

namespace {

bool IsJisByte(unsigned char c) { return c >= 0x21 && c <= 0x7E; }

void AppendShiftJis(std::string& out, unsigned char j1, unsigned char j2) {
  // Two JIS rows share one lead byte, the odd row taking the lower trail bytes. So 24 22 gives 82
  // A0, and 25 22 gives 83 41.
  unsigned char s1 = static_cast<unsigned char>((j1 + 1) / 2 + 0x70);
  // Skips A0 to DF, where half-width kana lie: row 5F gives A0, moved to E0.
  if (s1 >= 0xA0) s1 += 0x40;
  unsigned char s2;
  if (j1 & 1) {
    s2 = static_cast<unsigned char>(j2 + 0x1F);
    if (s2 >= 0x7F) ++s2;
  } else {
    s2 = static_cast<unsigned char>(j2 + 0x7E);
  }
  out += static_cast<char>(s1);
  out += static_cast<char>(s2);
}

}  // namespace

std::string DecodeIso2022JpToShiftJis(std::string_view text) {
  enum class Mode { Ascii, Kanji, Kana } mode = Mode::Ascii;
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const std::string_view rest = text.substr(i);
    if (rest.starts_with("\x1b$B") || rest.starts_with("\x1b$@")) {
      mode = Mode::Kanji;
      i += 3;
      continue;
    }
    if (rest.starts_with("\x1b(B") || rest.starts_with("\x1b(J")) {
      mode = Mode::Ascii;
      i += 3;
      continue;
    }
    if (rest.starts_with("\x1b(I")) {
      mode = Mode::Kana;
      i += 3;
      continue;
    }
    const auto c = static_cast<unsigned char>(text[i]);
    if (mode == Mode::Kanji && IsJisByte(c) && i + 1 < text.size() && IsJisByte(static_cast<unsigned char>(text[i + 1]))) {
      AppendShiftJis(out, c, static_cast<unsigned char>(text[i + 1]));
      i += 2;
      continue;
    }
    if (mode == Mode::Kana && c >= 0x21 && c <= 0x5F) {
      out += static_cast<char>(c + 0x80);
    } else {
      // Whatever fits no mode passes unchanged, such as a line break or an unpaired last byte in
      // Kanji mode.
      out += static_cast<char>(c);
    }
    ++i;
  }
  return out;
}

}  // namespace pw
