#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/text.h"

namespace pw {
namespace {

// "表" is 0x95 0x5C and "ソ" 0x83 0x5C: their trail byte is the backslash.
// "ァ" is 0x83 0x40: its trail byte is the at sign.
const std::string kTrailBytesAnsi = "\x95\x5C\x83\x5C\x83\x40";
const std::u16string kTrailBytesUtf16 = u"表ソァ";

TEST(TextTest, NextCharNeverStepsPastNul) {
  const char lone[] = "\x82";
  EXPECT_EQ(NextChar(lone), lone + 1);
  EXPECT_EQ(NextChar(lone + 1), lone + 1);
  const char pair[] = "\x83\x40@";
  EXPECT_EQ(NextChar(pair), pair + 2);
}

TEST(TextTest, NextCharTakesTrailBytesThatLookLikeAsciiAsPartOfTheCharacter) {
  const std::string text = "a" + kTrailBytesAnsi + "\\";
  const char* p = text.c_str();
  int count = 0;
  while (*p != '\0') {
    EXPECT_NE(*p, '@') << "stepped onto a trail byte at " << (p - text.c_str());
    p = NextChar(p);
    ++count;
  }
  EXPECT_EQ(count, 5);
}

TEST(TextTest, Utf8RoundTrip) {
  std::u16string s = u"A\u30DD\U0001F600";
  EXPECT_EQ(Utf8ToUtf16(Utf16ToUtf8(s)), s);
}

TEST(TextTest, StrictUtf8RefusesWhatTheConversionWouldReplace) {
  struct Case {
    std::string bytes;
    bool valid;
  };
  const Case cases[] = {
      {"", true},
      {"plain", true},
      {"\xE8\xA1\xA8\xEF\xBF\xBD\xF0\x9F\x98\x80", true},  // 表, U+FFFD itself, an emoji
      {"\xED\x9F\xBF\xF4\x8F\xBF\xBF", true},              // U+D7FF, U+10FFFF
      {"\xC0\xBC", false},                                  // overlong
      {"\xE0\x9F\xBF", false},                              // overlong
      {"\xED\xA0\x80", false},                              // a surrogate
      {"\xF4\x90\x80\x80", false},                          // above U+10FFFF
      {"a\xE8\xA1", false},                                  // cut short at the end
      {"\xE8\xA1" "a", false},
      {"\x95\x5C", false},                                   // Shift_JIS
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << AnsiToUtf8(c.bytes);
    if (c.valid) {
      EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(c.bytes)), c.bytes);
    }
  }
}

TEST(TextTest, ShiftJisRoundTripsThroughUtf16) {
  const std::string ansi = "Re: " + kTrailBytesAnsi + " \x82\xA0\x8A\xBF\x8E\x9A\r\n~\\";  // あ漢字
  const std::u16string wide = u"Re: 表ソァ あ漢字\r\n~\\";
  EXPECT_EQ(AnsiToUtf16(ansi), wide);
  EXPECT_EQ(Utf16ToAnsi(wide), ansi);
  EXPECT_EQ(Utf8ToAnsi("表ソァ"), kTrailBytesAnsi);
  EXPECT_EQ(AnsiToUtf8(kTrailBytesAnsi), "表ソァ");

  // Single bytes outside the usual tables, which code page 932 still maps.
  const std::string odd = "\x80\xA0\xFD\xFE\xFF";
  EXPECT_EQ(AnsiToUtf16(odd), u"\u0080\uF8F0\uF8F1\uF8F2\uF8F3");
  EXPECT_EQ(Utf16ToAnsi(AnsiToUtf16(odd)), odd);
}

TEST(TextTest, EmbeddedNulsAreKept) {
  const std::string ansi("a\0\x82\xA0", 4);
  const std::u16string wide(u"a\0あ", 3);
  EXPECT_EQ(AnsiToUtf16(ansi), wide);
  EXPECT_EQ(Utf16ToAnsi(wide), ansi);
}

TEST(TextTest, EachCharacterCodePage932CannotHoldBecomesOneQuestionMark) {
  struct Case {
    std::u16string wide;
    std::string ansi;
  };
  const Case cases[] = {
      {u"a\U0001F600b", "a?b"},
      {u"\U0001F600\U0001F600", "??"},
      {u"\uD55C\uAE00", "??"},                      // Hangul
      {std::u16string(u"x\xD800y"), "x?y"},          // lone high surrogate
      {std::u16string(u"x\xDC00"), "x?"},            // lone low surrogate
      {std::u16string(u"\xD800"), "?"},
      {u"表\U0001F600ソ", "\x95\x5C?\x83\x5C"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf16ToAnsi(c.wide), c.ansi) << Utf16ToUtf8(c.wide);
  }
}

TEST(TextTest, MalformedShiftJisBecomesOneReplacementAndKeepsWhatFollows) {
  struct Case {
    std::string ansi;
    std::u16string wide;
  };
  const Case cases[] = {
      {"ab\x82", u"ab\uFFFD"},                        // a lone lead byte at the end
      {"\x81<a>", u"\uFFFD<a>"},                      // a lead byte never takes the '<'
      {"\x81\x0D\x0A" "A", u"\uFFFD\r\nA"},
      {"\x9F\x31", u"\uFFFD" u"1"},                   // '1' cannot be a trail byte
      {std::string("\x82\0x", 3), std::u16string(u"\uFFFD\0x", 3)},
      {"\x85\x40x", u"\uFFFDx"},                      // a pair the table lacks: one replacement
      {"\x82\xA0\x81\xFF", u"\u3042\uFFFD\uF8F3"},    // あ, then a lead byte before 0xFF
      {"\xFC\xFC\x82\xA0", u"\uFFFD\u3042"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AnsiToUtf16(c.ansi), c.wide) << Utf16ToUtf8(c.wide);
  }

  // Bytes that are no character at all.
  std::string junk;
  for (int b = 0x80; b <= 0xFF; ++b) junk += static_cast<char>(b);
  junk += "end";
  std::u16string wide = AnsiToUtf16(junk);
  EXPECT_EQ(wide.substr(wide.size() - 3), u"end");
  EXPECT_NO_THROW(Utf16ToAnsi(wide));
}

TEST(TextTest, NoCharacterBecomesALookAlike) {
  struct Case {
    std::u16string wide;
    std::string ansi;
  };
  const Case cases[] = {
      {u"caf\u00E9", "caf?"},
      {u"\u00A9 2026", "? 2026"},
      {u"\u00A5..\u00A5x", "?..?x"},                  // never a path with "\..\"
      {u"a\u2215b\u2024", "a?b?"},                    // division slash, one dot leader
      {u"\uFF3C\u00F7", "\x81\x5F\x81\x80"},          // characters the code page has stay
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf16ToAnsi(c.wide), c.ansi) << Utf16ToUtf8(c.wide);
  }
}

TEST(TextTest, AFailingConverterThrowsInsteadOfGivingEmptyText) {
#ifdef _WIN32
  // No such code page: the converter itself fails.
  EXPECT_THROW(detail::MultiByteToUtf16(12345, "abc"), Error);
  EXPECT_THROW(detail::Utf16ToMultiByte(12345, u"abc"), Error);
  EXPECT_EQ(detail::Utf16ToMultiByte(932, u"abc"), "abc");
#else
  GTEST_SKIP() << "iconv cannot be made to fail once it is open";
#endif
}

TEST(TextTest, LongTextsConvertWhole) {
  std::u16string wide;
  for (int i = 0; i < 5000; ++i) wide += u"表\U0001F600a";
  std::string ansi = Utf16ToAnsi(wide);
  ASSERT_EQ(ansi.size(), 5000u * 4);
  EXPECT_EQ(ansi.substr(ansi.size() - 4), "\x95\x5C?a");
  std::u16string back = AnsiToUtf16(ansi);
  EXPECT_EQ(back.size(), 5000u * 3);
}

int Sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

TEST(TextTest, CompareIgnoringCaseOrdersAsciiTheSameEverywhere) {
  struct Case {
    const char* a;
    const char* b;
    int sign;
  };
  const Case cases[] = {
      {"example.com", "EXAMPLE.COM", 0},
      {"Example.Co.Jp", "example.co.jp", 0},
      {"", "", 0},
      {"abc", "abd", -1},
      {"ABC", "abd", -1},
      {"abd", "ABC", 1},
      {"a", "ab", -1},
      {"AB", "a", 1},
      {"", "a", -1},
      {"mail1.example", "mail2.example", -1},
      {"zeta.org", "Alpha.org", 1},
      {"a.b", "ab", -1},
      {"9z", "a0", -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Sign(CompareTextIgnoreCase(c.a, c.b)), c.sign) << '"' << c.a << "\" vs \"" << c.b << '"';
  }
}

TEST(TextTest, CompareIgnoringCaseTellsDoubleByteTextsApart) {
  EXPECT_EQ(CompareTextIgnoreCase(kTrailBytesAnsi, kTrailBytesAnsi), 0);
  EXPECT_NE(CompareTextIgnoreCase("\x95\x5C", "\x83\x5C"), 0);
  EXPECT_NE(CompareTextIgnoreCase("\x83\x40", "\x83\x60"), 0);  // ァ, a trail byte '@' vs '`'
  // ア and ヂ differ only in a trail byte that looks like a letter: 'A' vs 'a'.
  EXPECT_NE(CompareTextIgnoreCase("\x83\x41.example", "\x83\x61.example"), 0);
  EXPECT_NE(CompareTextIgnoreCase("x\x83\x5A", "x\x83\x7A"), 0);
  // Letters after a double-byte character are still folded.
  EXPECT_EQ(CompareTextIgnoreCase("\x83\x41" "ABC", "\x83\x41" "abc"), 0);
  EXPECT_NE(CompareTextIgnoreCase("\x82\xA0", "\x82\xA0" "a"), 0);
}

// A long text decodes as each of its characters does on its own: every
// single byte and every lead and trail byte pair, the bytes code page 932
// maps by itself, and a malformed pair among them.
TEST(TextTest, ALongTextDecodesAsItsCharactersDoOneByOne) {
  std::vector<std::string> characters;
  auto isLead = [](int b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); };
  for (int b = 1; b < 0x100; ++b) {
    if (!isLead(b)) characters.push_back(std::string(1, static_cast<char>(b)));
  }
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    if (!isLead(lead)) continue;
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      if (trail != 0x7F) characters.push_back({static_cast<char>(lead), static_cast<char>(trail)});
    }
    characters.push_back({static_cast<char>(lead), '\n'});
  }
  std::string text;
  std::u16string expected;
  while (text.size() < (1u << 17)) {
    for (const std::string& c : characters) {
      text += c;
      expected += AnsiToUtf16(c);
    }
  }
  EXPECT_TRUE(AnsiToUtf16(text) == expected);
}

// The table a long text decodes through is taken from the converter: every
// character it holds must come out as the converter gives it on its own, and
// the converter must give one replacement for each pair it lacks, however
// many stand in one run.
TEST(TextTest, TheDecodingTableGivesWhatTheConverterGives) {
  std::string text;
  std::u16string expected;
  auto add = [&](std::string character) {
    std::u16string one;
    detail::DecodeThroughConverter(character, one);
    ASSERT_EQ(one.size(), 1u) << testing::PrintToString(character);
    text += character;
    expected += one;
  };
  for (int b = 0x20; b < 0x100; ++b) {
    if (b < 0x80 || (b >= 0xA1 && b <= 0xDF)) add(std::string(1, static_cast<char>(b)));
  }
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    if (lead > 0x9F && lead < 0xE0) continue;
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      if (trail != 0x7F) add({static_cast<char>(lead), static_cast<char>(trail)});
    }
  }
  while (text.size() < (1u << 17)) text += text, expected += expected;
  EXPECT_TRUE(AnsiToUtf16(text) == expected);

  std::u16string mixed;
  detail::DecodeThroughConverter("\x95\x5C\x85\x40\x95\x5C\x85\x41\x85\x42x\x82\xA0", mixed);
  EXPECT_EQ(mixed, u"\u8868\uFFFD\u8868\uFFFD\uFFFDx\u3042");
}

TEST(TextTest, ALongTextOfAsciiRunsBetweenBackslashTrailsDecodesAsItsPiecesDo) {
  // Runs of every length up to past two words, each after a character whose
  // trail byte is the backslash, so no run may start inside a character.
  std::string text;
  std::u16string expected;
  while (text.size() < (1u << 17)) {
    for (size_t length = 0; length <= 20; ++length) {
      const std::string run = kTrailBytesAnsi + std::string(length, 'x') + "\\";
      text += run;
      expected += AnsiToUtf16(run);
    }
  }
  EXPECT_TRUE(AnsiToUtf16(text) == expected);
}

// No byte of a long run of double-byte characters tells where a character
// begins, so the run decodes in one go, an unmapped pair in it included.
TEST(TextTest, ALongRunOfDoubleByteCharactersDecodesAsItsCharactersDo) {
  std::string text;
  std::u16string expected;
  for (const char* unmapped : {"", "\x85\x40"}) {
    text.clear();
    expected.clear();
    for (int i = 0; i < 6000; ++i) text += "\x95\x5C", expected += u"\u8868";
    text += unmapped;
    expected += AnsiToUtf16(unmapped);
    for (int i = 0; i < 6000; ++i) text += "\x95\x5C", expected += u"\u8868";
    EXPECT_TRUE(AnsiToUtf16(text) == expected) << (*unmapped ? "with an unmapped pair" : "");
  }
}

// Random bytes, lone lead bytes at the end included: a long text decodes as
// its short pieces do, cut after bytes that never belong to a character of two.
TEST(TextTest, LongRandomBytesDecodeAsTheirPiecesDo) {
  std::mt19937 random(3);
  for (const char* end : {"", "\x81", "\xFC\x0A", "\xFF"}) {
    std::string text;
    while (text.size() < (1u << 17) + 5) text += static_cast<char>(random() % 0x100);
    text += end;
    std::u16string expected;
    size_t from = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      if (static_cast<unsigned char>(text[i]) < 0x40 || i + 1 == text.size()) {
        expected += AnsiToUtf16(std::string_view(text).substr(from, i + 1 - from));
        from = i + 1;
      }
    }
    EXPECT_TRUE(AnsiToUtf16(text) == expected);
  }
}

}  // namespace
}  // namespace pw
