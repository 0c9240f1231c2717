#pragma once

// The byte limit of the edit boxes: how much of a typed or pasted text still
// fits. Portable, so the rule is tested on every system.

#include <cstddef>
#include <string>
#include <string_view>

namespace pw::ui {

// The longest run of whole characters from the start of `inserted` (ANSI)
// that fits when it replaces `replacedBytes` of a text of `textBytes`, the
// result being at most `maxBytes`. A text already beyond the limit (put in by
// the program) takes nothing more until it is shortened.
std::string FittingPart(std::string_view inserted, size_t textBytes, size_t replacedBytes, size_t maxBytes);

}  // namespace pw::ui
