/*
 * Measures a text up to its NUL, and moves and tests sources that are either owned or mapped. A
 * move leaves the other object without a mapping, so one destructor alone unmaps it.
 */
#include "SourceText.h"

#include <functional>
#include <utility>

#include "WordBytes.h"

namespace pwhost {

std::string_view UpToNul(std::string_view text) {
  const size_t n = text.size();
  size_t i = 0;
  while (i + 8 <= n && !HasByte(WordAt(text.data() + i), 0)) i += 8;
  while (i < n && text[i] != '\0') ++i;
  return text.substr(0, i);
}

SourceText::SourceText(SourceText&& other) noexcept
    : owned_(std::move(other.owned_)),
      mapped_(std::exchange(other.mapped_, nullptr)),
      size_(std::exchange(other.size_, 0)) {}

// std::less_equal orders pointers into unrelated objects too, which a bare `<=` does not promise.
// The place of the closing NUL counts as inside.
bool SourceText::Holds(const char* text) const {
  const std::string_view view = View();
  const std::less_equal<const char*> atOrBefore;
  return atOrBefore(view.data(), text) && atOrBefore(text, view.data() + view.size());
}

SourceText& SourceText::operator=(SourceText&& other) noexcept {
  if (this != &other) {
    // Must come before mapped_ is overwritten, or the old mapping could no longer be released.
    Unmap();
    owned_ = std::move(other.owned_);
    mapped_ = std::exchange(other.mapped_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

}  // namespace pwhost
