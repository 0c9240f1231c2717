#include "checks/LineStarts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace pw {
namespace {

// Held in 32 bits up to the largest start that fits them, in a size_t
// beyond: both must read back the starts given, and count the lines up to a
// place alike, a place past the last start and past 32 bits included.
TEST(LineStartsTest, ReadBackAndCountAtEveryWidth) {
  constexpr std::size_t kMost32 = std::numeric_limits<std::uint32_t>::max();
  std::vector<std::size_t> largest = {9, kMost32};
  if (sizeof(std::size_t) > 4) largest.push_back(kMost32 + 1);
  for (const std::size_t last : largest) {
    SCOPED_TRACE(last);
    const std::vector<std::size_t> starts = {0, 3, 3, 7, last};
    LineStarts lines;
    lines.Reset(starts.size(), last);
    for (const std::size_t start : starts) lines.Add(start);
    EXPECT_EQ(lines.ToVector(), starts);
    ASSERT_EQ(lines.size(), starts.size());
    EXPECT_EQ(lines[4], last);
    EXPECT_EQ(lines.CountUpTo(0), 1u);
    EXPECT_EQ(lines.CountUpTo(2), 1u);
    EXPECT_EQ(lines.CountUpTo(3), 3u);
    EXPECT_EQ(lines.CountUpTo(8), 4u);
    EXPECT_EQ(lines.CountUpTo(last), 5u);
    EXPECT_EQ(lines.CountUpTo(std::numeric_limits<std::size_t>::max()), 5u);
  }
}

// A later Reset starts again, and may change the width.
TEST(LineStartsTest, ResetEmpties) {
  LineStarts lines;
  lines.Reset(2, std::numeric_limits<std::size_t>::max());
  lines.Add(5);
  lines.Reset(1, 1);
  EXPECT_TRUE(lines.empty());
  lines.Add(1);
  EXPECT_EQ(lines.ToVector(), std::vector<std::size_t>{1});
}

}  // namespace
}  // namespace pw
