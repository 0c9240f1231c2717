#include "Iso2022Jp.h"

#include <cstddef>
#include <cstring>

#include "WordBytes.h"

namespace pwhost {

bool DecodeCommonIso2022Jp(std::string_view text, const JisPairTable& table, std::string& out,
                           const std::function<void(std::size_t)>& decodedUpTo) {
  constexpr unsigned char kEsc = 0x1B;
  // The escapes are dropped and a pair stays a pair, so the result is never
  // longer than the text. It is written through a block on the stack, so
  // that no room it will not fill is ever touched.
  out.clear();
  out.reserve(text.size());
  unsigned char block[1 << 16];
  unsigned char* dst = block;
  unsigned char* const blockEnd = block + sizeof block;
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* const begin = p;
  auto room = [&](std::ptrdiff_t bytes) {
    if (blockEnd - dst >= bytes) return;
    out.append(reinterpret_cast<const char*>(block), static_cast<std::size_t>(dst - block));
    dst = block;
    if (decodedUpTo) decodedUpTo(static_cast<std::size_t>(p - begin));
  };
  const auto* const end = p + text.size();
  bool kanji = false;
  while (p < end) {
    if (kanji) {
      while (end - p >= 2 && p[0] - 0x21u < 94u && p[1] - 0x21u < 94u) {
        room(2);
        const std::uint16_t sjis = table[(p[0] - 0x21) * 94 + (p[1] - 0x21)];
        if (sjis == 0) return false;
        dst[0] = static_cast<unsigned char>(sjis >> 8);
        dst[1] = static_cast<unsigned char>(sjis);
        dst += 2;
        p += 2;
      }
      if (p == end) break;
      if (*p >= 0x21 && *p != kEsc) return false;
    } else {
      // Eight bytes at a time while none is ESC nor above 0x7F.
      while (end - p >= 8) {
        room(8);
        const std::uint64_t word = WordAt(p);
        if ((word & 0x8080808080808080ull) != 0 || HasByte(word, kEsc)) break;
        std::memcpy(dst, p, sizeof word);
        dst += 8;
        p += 8;
      }
      while (p < end && *p < 0x80 && *p != kEsc) {
        room(1);
        *dst++ = *p++;
      }
      if (p == end) break;
      if (*p != kEsc) return false;
    }
    if (*p != kEsc) {
      room(1);
      *dst++ = *p++;
      continue;
    }
    if (end - p < 3) return false;
    if (p[1] == '$' && p[2] == 'B') {
      kanji = true;
    } else if (p[1] == '(' && p[2] == 'B') {
      kanji = false;
    } else {
      return false;
    }
    p += 3;
  }
  out.append(reinterpret_cast<const char*>(block), static_cast<std::size_t>(dst - block));
  return true;
}

}  // namespace pwhost
