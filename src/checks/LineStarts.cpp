#include "checks/LineStarts.h"

#include <algorithm>
#include <limits>

namespace pw {

void LineStarts::Reset(std::size_t count, std::size_t largest) {
  narrow_.clear();
  wide_.clear();
  narrowEnough_ = static_cast<std::uint64_t>(largest) <= std::numeric_limits<std::uint32_t>::max();
  if (narrowEnough_) {
    narrow_.reserve(count);
  } else {
    wide_.reserve(count);
  }
}

std::size_t LineStarts::CountUpTo(std::size_t position) const {
  // Lines in order of where they begin, empty ones where the next begins:
  // the first that begins after `position` is the end of the count.
  const auto after = [](std::size_t p, auto start) { return p < start; };
  if (narrowEnough_) {
    return static_cast<std::size_t>(std::upper_bound(narrow_.begin(), narrow_.end(), position, after) - narrow_.begin());
  }
  return static_cast<std::size_t>(std::upper_bound(wide_.begin(), wide_.end(), position, after) - wide_.begin());
}

std::vector<std::size_t> LineStarts::ToVector() const {
  std::vector<std::size_t> all(size());
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = (*this)[i];
  return all;
}

}  // namespace pw
