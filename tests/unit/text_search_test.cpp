/*
 * Checks the text searches against known answers and against the standard library's own find as
 * the reference. Fixed tables pin the edge cases, and seeded random texts over a few letters bring
 * the overlaps and near misses that a table would not list. FindFirst looks for one needle;
 * KeywordSearch is built from a list of keywords and answers for them together, in the order they
 * were given. Empty needles and keywords count as not found here, while find places them at 0, so
 * each comparison with find either avoids them or handles them apart.
 */
#include "checks/TextSearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace pw::checks {
namespace {

constexpr size_t npos = std::u16string_view::npos;

TEST(TextSearchTest, FindFirstGivesTheFirstOccurrence) {
  struct Case {
    const char* name;
    std::u16string haystack;
    std::u16string needle;
    size_t expected;
  };
  // Long enough that a search starting afresh at each position would compare about 2000 units
  // again and again. In the case that ends in a match, the b stands at 5000 behind 2000 letters of
  // the needle, so the match begins at 3000.
  const std::u16string longRun(5000, u'a');
  const Case cases[] = {
      {"empty needle", u"abc", u"", npos},
      {"empty haystack", u"", u"a", npos},
      {"needle longer than the text", u"ab", u"abc", npos},
      {"at the start", u"abcabc", u"abc", 0},
      {"at the very end", u"xxabc", u"abc", 2},
      {"first of overlapping ones", u"aaaa", u"aa", 0},
      {"after a near miss", u"abababac", u"ababac", 2},
      {"absent", u"abcabc", u"abd", npos},
      {"double-byte text", u"\u6DFB\u4ED8\u3057\u307E\u3059", u"\u3057\u307E", 2},
      {"long run against a long near miss", longRun, std::u16string(2000, u'a') + u"b", npos},
      {"long near misses, then the match", longRun + u"b" + longRun, std::u16string(2000, u'a') + u"b", 3000},
      {"the match only at the end", longRun + u"b", longRun.substr(0, 4999) + u"b", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FindFirst(c.haystack, c.needle), c.expected);
  }
}

// Texts of two letters, mostly one of them, make the plain search give up
// and the table search take over at every kind of position.
TEST(TextSearchTest, FindFirstAgreesWithThePlainSearch) {
  // The fixed seed repeats the same rounds on each run of a build, so the round number in a
  // failure message leads back to the same texts.
  std::mt19937 random(11);
  // On average one letter in bEvery is a b. Callers pass 2 to 61, so the texts range from evenly
  // mixed to almost nothing but a, and the modulus is never zero.
  auto text = [&](size_t length, unsigned bEvery) {
    std::u16string t;
    for (size_t i = 0; i < length; ++i) t += random() % bEvery == 0 ? u'b' : u'a';
    return t;
  };
  for (int round = 0; round < 3000; ++round) {
    const std::u16string haystack = text(random() % 300, 2 + random() % 60);
    // The needle has 1 to 40 letters and is never empty: find would give 0 for an empty one where
    // FindFirst gives npos. It may be longer than the haystack, which can be empty.
    const std::u16string needle = text(1 + random() % 40, 2 + random() % 60);
    ASSERT_EQ(FindFirst(haystack, needle), std::u16string_view(haystack).find(needle))
        << "round " << round << ", needle length " << needle.size();
  }
}

TEST(TextSearchTest, KeywordSearchFlagsEveryKeywordThatOccurs) {
  struct Case {
    const char* name;
    std::u16string text;
    std::vector<std::u16string> keywords;
    std::vector<bool> expected;
  };
  // In "found only after falling back", aab is found at 0 and the next letter cannot extend it;
  // the search must keep the suffix ab, a prefix of abab, to find that keyword at 1. Equal
  // keywords each get their own flag.
  const Case cases[] = {
      {"no keywords", u"abc", {}, {}},
      {"empty keyword never occurs", u"abc", {u"", u"b"}, {false, true}},
      {"empty text", u"", {u"a"}, {false}},
      {"suffixes of one another", u"xabcx", {u"abc", u"bc", u"c", u"xab"}, {true, true, true, true}},
      {"a keyword inside a longer one that fails", u"abx", {u"abc", u"b"}, {false, true}},
      {"prefix of a keyword", u"ab", {u"abc", u"ab"}, {false, true}},
      {"equal keywords", u"zz", {u"z", u"y", u"z"}, {true, false, true}},
      {"found only after falling back", u"aabab", {u"abab", u"aab"}, {true, true}},
      {"longer than the text", u"ab", {u"abab"}, {false}},
      {"case and width count", u"Mail\uFF41", {u"mail", u"Mail", u"A", u"\uFF41"}, {false, true, false, true}},
      {"at the very end", u"----abc", {u"abc"}, {true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(KeywordSearch(c.keywords).Occurring(c.text), c.expected);
  }
}

TEST(TextSearchTest, KeywordSearchAgreesWithOneSearchPerKeyword) {
  std::mt19937 random(5);
  auto text = [&](size_t length) {
    std::u16string t;
    for (size_t i = 0; i < length; ++i) t += static_cast<char16_t>(u'a' + random() % 3);
    return t;
  };
  for (int round = 0; round < 500; ++round) {
    const std::u16string body = text(random() % 80);
    std::vector<std::u16string> keywords;
    // Up to 11 keywords of 0 to 6 letters, so empty and repeated ones turn up among them.
    for (size_t n = random() % 12; n > 0; --n) keywords.push_back(text(random() % 7));
    const std::vector<bool> found = KeywordSearch(keywords).Occurring(body);
    // Must come before the loop, which indexes found by keyword.
    ASSERT_EQ(found.size(), keywords.size());
    for (size_t i = 0; i < keywords.size(); ++i) {
      const bool expected = !keywords[i].empty() && body.find(keywords[i]) != std::u16string::npos;
      ASSERT_EQ(found[i], expected) << "round " << round << ", keyword " << i;
    }
  }
}

// Many keywords over a wider alphabet give states of many edges, which take
// their steps from a table.
TEST(TextSearchTest, ManyKeywordsAgreeWithOneSearchPerKeyword) {
  std::mt19937 random(9);
  auto text = [&](size_t length) {
    std::u16string t;
    // Units from U+30A1 to U+30B8, so the first units of 600 keywords can branch up to 24 ways.
    for (size_t i = 0; i < length; ++i) t += static_cast<char16_t>(u'\u30A1' + random() % 24);
    return t;
  };
  for (int round = 0; round < 20; ++round) {
    // U+3042 lies outside the keywords' alphabet, so no match can span it. The 50 units behind it
    // check that the search starts again properly after a unit it has no step for.
    const std::u16string body = text(2000) + u"\u3042" + text(50);
    std::vector<std::u16string> keywords;
    // At least one unit each, so the comparison below needs no exception for empty keywords.
    for (int n = 0; n < 600; ++n) keywords.push_back(text(1 + random() % 4));
    const std::vector<bool> found = KeywordSearch(keywords).Occurring(body);
    for (size_t i = 0; i < keywords.size(); ++i) {
      ASSERT_EQ(found[i], body.find(keywords[i]) != std::u16string::npos) << "round " << round << ", keyword " << i;
    }
  }
}

// Where each keyword first begins, from the same pass: with few keywords over
// a small alphabet (overlaps, shared prefixes and suffixes), with units that
// no keyword holds, and with many keywords whose states step through tables.
TEST(TextSearchTest, FirstPositionsAgreeWithOneSearchPerKeyword) {
  std::mt19937 random(13);
  auto text = [&](size_t length, char16_t first, unsigned spread) {
    std::u16string t;
    for (size_t i = 0; i < length; ++i) t += static_cast<char16_t>(first + random() % spread);
    return t;
  };
  // One set of sizes for the random rounds. The counts and lengths are upper bounds that can be
  // reached, since the loops draw modulo the bound plus one.
  struct Shape {
    const char* name;
    char16_t first;
    unsigned bodySpread;     // the body may hold units beyond the keywords'
    unsigned keywordSpread;
    size_t bodyLength;
    size_t keywordCount;
    size_t keywordLength;
    int rounds;
  };
  // In the second shape the body draws from a to e and the keywords from a to c, so d and e break
  // off whatever match is under way.
  const Shape shapes[] = {
      {"few keywords, small alphabet", u'a', 3, 3, 80, 12, 7, 400},
      {"units no keyword holds", u'a', 5, 3, 80, 8, 5, 400},
      {"many keywords", u'\u30A1', 24, 24, 2000, 600, 4, 10},
  };
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    for (int round = 0; round < shape.rounds; ++round) {
      const std::u16string body = text(random() % (shape.bodyLength + 1), shape.first, shape.bodySpread);
      std::vector<std::u16string> keywords;
      for (size_t n = random() % (shape.keywordCount + 1); n > 0; --n) {
        keywords.push_back(text(random() % (shape.keywordLength + 1), shape.first, shape.keywordSpread));
      }
      const std::vector<size_t> positions = KeywordSearch(keywords).FirstPositions(body);
      ASSERT_EQ(positions.size(), keywords.size());
      for (size_t i = 0; i < keywords.size(); ++i) {
        const size_t expected = keywords[i].empty() ? npos : body.find(keywords[i]);
        ASSERT_EQ(positions[i], expected) << "round " << round << ", keyword " << i;
      }
    }
  }
}

// Searching within segments finds what one search per segment finds, first
// place first, and nothing that runs from one segment into the next.
TEST(TextSearchTest, SegmentsAreSearchedApart) {
  std::mt19937 random(17);
  for (int round = 0; round < 400; ++round) {
    std::u16string body;
    for (size_t n = random() % 60; n > 0; --n) body += static_cast<char16_t>(u'a' + random() % 3);
    std::vector<TextSegment> segments;
    // Cuts the body into pieces of 1 to 12 units and leaves out about one in three. The segments
    // are therefore in ascending order, never empty and never overlapping, and some touch while
    // others have gaps between them.
    for (size_t at = 0; at < body.size();) {
      const size_t end = std::min(body.size(), at + 1 + random() % 12);
      if (random() % 3 != 0) segments.push_back({at, end});
      at = end;
    }
    std::vector<std::u16string> keywords;
    for (size_t n = random() % 6; n > 0; --n) {
      std::u16string keyword;
      for (size_t m = random() % 5; m > 0; --m) keyword += static_cast<char16_t>(u'a' + random() % 3);
      keywords.push_back(keyword);
    }
    const std::vector<size_t> positions = KeywordSearch(keywords).FirstPositions(body, segments);
    ASSERT_EQ(positions.size(), keywords.size());
    for (size_t i = 0; i < keywords.size(); ++i) {
      // The segments ascend, so the first one with a hit holds the lowest position and the loop
      // can stop there. FindFirst counts from the start of the segment, hence the added begin. An
      // empty keyword stays npos.
      size_t expected = npos;
      for (const TextSegment& segment : segments) {
        const size_t at = FindFirst(std::u16string_view(body).substr(segment.begin, segment.end - segment.begin),
                                    keywords[i]);
        if (at != npos) {
          expected = segment.begin + at;
          break;
        }
      }
      ASSERT_EQ(positions[i], expected) << "round " << round << ", keyword " << i;
    }
  }
}

TEST(TextSearchTest, AKeywordAcrossTwoSegmentsIsNotFound) {
  // The first call cuts the text into xxab and cd: abcd would cross the cut and is not found,
  // while cd is found at 4, counted from the start of the whole text and not of its segment. With
  // one segment over the whole text, abcd is found at 2.
  const KeywordSearch search({u"abcd", u"cd"});
  EXPECT_EQ(search.FirstPositions(u"xxabcd", {{0, 4}, {4, 6}}), (std::vector<size_t>{npos, 4}));
  EXPECT_EQ(search.FirstPositions(u"xxabcd", {{0, 6}}), (std::vector<size_t>{2, 4}));
  // An empty list of segments means that nothing is searched, not that the whole text is.
  EXPECT_EQ(search.FirstPositions(u"xxabcd", {}), (std::vector<size_t>{npos, npos}));
}

}  // namespace
}  // namespace pw::checks
