#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pw {

// Where each line of a body begins, in order. A body of many megabytes has
// a line start for every few dozen characters, so they are held in 32 bits
// while the body is short enough for that (always, on a 32-bit system), and
// in a size_t only beyond.
class LineStarts {
 public:
  // Emptied, with room for `count` starts, none above `largest`.
  void Reset(std::size_t count, std::size_t largest);
  // `start` is at most the `largest` of the last Reset.
  void Add(std::size_t start) {
    if (narrowEnough_) {
      narrow_.push_back(static_cast<std::uint32_t>(start));
    } else {
      wide_.push_back(start);
    }
  }

  std::size_t size() const { return narrowEnough_ ? narrow_.size() : wide_.size(); }
  bool empty() const { return size() == 0; }
  std::size_t operator[](std::size_t i) const { return narrowEnough_ ? narrow_[i] : wide_[i]; }
  // How many lines begin at or before `position`.
  std::size_t CountUpTo(std::size_t position) const;

  std::vector<std::size_t> ToVector() const;
  friend bool operator==(const LineStarts& a, const LineStarts& b) { return a.ToVector() == b.ToVector(); }

 private:
  bool narrowEnough_ = true;
  std::vector<std::uint32_t> narrow_;
  std::vector<std::size_t> wide_;
};

}  // namespace pw
