#pragma once

// How a host hands a header's value to the plug-in: cut to the buffer and
// always terminated.

#include <algorithm>
#include <cstring>
#include <string>

namespace pwhost {

// The length written, without the terminator; nothing for a missing buffer.
inline int CopyHeaderValue(const std::string& value, char* buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  const std::size_t n = std::min(value.size(), static_cast<std::size_t>(size) - 1);
  std::memcpy(buffer, value.data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}

}  // namespace pwhost
