#pragma once

// Eight bytes looked at in one word, where the host walks megabytes of a
// message for a few byte values: the C runtime's searches look at one byte
// at a time on some systems.

#include <cstdint>
#include <cstring>

namespace pwhost {

// The eight bytes at `p` as one word.
inline std::uint64_t WordAt(const void* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// Whether any byte of `word` is `byte`: the usual test for a zero byte, on
// the word with `byte` taken out of each of its bytes.
inline bool HasByte(std::uint64_t word, unsigned char byte) {
  const std::uint64_t x = word ^ (0x0101010101010101ull * byte);
  return ((x - 0x0101010101010101ull) & ~x & 0x8080808080808080ull) != 0;
}

}  // namespace pwhost
