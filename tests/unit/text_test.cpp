#include <gtest/gtest.h>

#include "platform/text.h"

namespace pw {
namespace {

TEST(TextTest, NextCharNeverStepsPastNul) {
  const char lone[] = "\x82";
  EXPECT_EQ(NextChar(lone), lone + 1);
  EXPECT_EQ(NextChar(lone + 1), lone + 1);
  const char pair[] = "\x83\x40@";
  EXPECT_EQ(NextChar(pair), pair + 2);
}

TEST(TextTest, Utf8RoundTrip) {
  std::u16string s = u"A\u30DD\U0001F600";
  EXPECT_EQ(Utf8ToUtf16(Utf16ToUtf8(s)), s);
}

}  // namespace
}  // namespace pw
