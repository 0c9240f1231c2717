/*
 * Checks which parts of a mail body a keyword search keeps. IsQuotedLine recognises a quoted line,
 * ScopeOfBody divides the body into kept segments and left-out ones according to two switches, and
 * LeftOutsAt tells for given places which left-out part they touch. Segments are half-open ranges
 * of character offsets, and line numbers count from 1.
 */
#include "checks/KeywordScope.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pw::checks {
namespace {

TEST(KeywordScopeTest, AQuotedLineBeginsWithAQuoteMarkAfterBlanks) {
  for (const char16_t* line : {u">", u"> text", u"＞text", u"  >", u"\u3000\u3000＞", u" \u3000 >>"}) {
    EXPECT_TRUE(IsQuotedLine(line)) << std::u16string(line).size();
  }
  // Spaces and the ideographic space U+3000 may stand before the mark, but a tab may not, and
  // closing angle brackets are no quote marks.
  for (const char16_t* line : {u"", u"   ", u"a>", u"\t>", u"|> text", u"》text", u"〉text"}) {
    EXPECT_FALSE(IsQuotedLine(line)) << std::u16string(line).size();
  }
}

std::vector<std::pair<std::size_t, std::size_t>> Pairs(const std::vector<TextSegment>& segments) {
  std::vector<std::pair<std::size_t, std::size_t>> pairs;
  for (const TextSegment& s : segments) pairs.emplace_back(s.begin, s.end);
  return pairs;
}

TEST(KeywordScopeTest, KeptPartsLieBetweenQuotedLinesAndSignatures) {
  // Lines: "ab" (0), ">c" (2), ">d" (4), "ef" (6), "sig" (8..11).
  const std::u16string body = u"ab>c>defsig";
  pw::LineStarts lines;
  lines.Reset(5, body.size());
  for (const std::size_t start : {0, 2, 4, 6, 8}) lines.Add(start);
  // The two signatures overlap, so the part from 9 on lies in both.
  const std::vector<TextSegment> signatures = {{8, 11}, {9, 11}};

  const BodyScope quotes = ScopeOfBody(body, lines, {true, false}, signatures);
  ASSERT_EQ(quotes.leftOut.size(), 2u);
  EXPECT_EQ(quotes.leftOut[0].line, 2u);
  EXPECT_EQ(quotes.leftOut[1].line, 3u);
  // The two quoted lines, 2 to 4 and 4 to 6, touch, and no empty segment is kept between them.
  EXPECT_EQ(Pairs(quotes.kept), (std::vector<std::pair<std::size_t, std::size_t>>{{0, 2}, {6, 11}}));

  const BodyScope both = ScopeOfBody(body, lines, {true, true}, signatures);
  EXPECT_EQ(Pairs(both.kept), (std::vector<std::pair<std::size_t, std::size_t>>{{0, 2}, {6, 8}}));
  // Out of order, of length 0, and across a quoted line into the signature.
  const std::vector<const LeftOut*> parts = LeftOutsAt(both, {{7, 9}, {3, 4}, {0, 2}, {5, 5}, {1, 3}, {10, 11}});
  ASSERT_EQ(parts.size(), 6u);
  EXPECT_EQ(parts[0]->why, LeftOut::Why::Signature);
  EXPECT_EQ(parts[1]->line, 2u);
  EXPECT_EQ(parts[2], nullptr);
  EXPECT_EQ(parts[3]->line, 3u);
  EXPECT_EQ(parts[4]->line, 2u);
  EXPECT_EQ(parts[5]->why, LeftOut::Why::Signature);
  EXPECT_EQ(parts[5]->where.begin, 8u) << "the signature that begins first";

  const BodyScope off = ScopeOfBody(body, lines, {}, signatures);
  EXPECT_TRUE(off.leftOut.empty());
  EXPECT_EQ(Pairs(off.kept), (std::vector<std::pair<std::size_t, std::size_t>>{{0, 11}}));
}

}  // namespace
}  // namespace pw::checks
