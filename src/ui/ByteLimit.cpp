/*
 * Cuts an insertion between characters, so a multi-byte character is taken whole or not at all.
 */
#include "ui/ByteLimit.h"

#include <algorithm>

#include "platform/text.h"

namespace pw::ui {

std::string FittingPart(std::string_view inserted, size_t textBytes, size_t replacedBytes, size_t maxBytes) {
  const size_t kept = textBytes - std::min(replacedBytes, textBytes);
  if (kept >= maxBytes) return {};
  const size_t room = maxBytes - kept;
  size_t end = 0;
  while (end < inserted.size()) {
    size_t step = CharLength(inserted, end);
    // With room for 3 bytes, a second two-byte character gives 4.
    if (end + step > room) break;
    end += step;
  }
  return std::string(inserted.substr(0, end));
}

}  // namespace pw::ui
