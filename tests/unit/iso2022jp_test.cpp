#include <gtest/gtest.h>

#include <string>

#include "../host/Iso2022Jp.h"
#include "../host/Platform.h"

#ifndef _WIN32
#include <iconv.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <vector>
#endif

namespace pwhost {
namespace {

#ifndef _WIN32
// What the host gave before it had a table: the converter throughout, a byte
// it cannot take carried over as it is.
std::string ByConverter(std::string_view in) {
  iconv_t cd = iconv_open("CP932", "ISO-2022-JP");
  std::string out;
  std::vector<char> buffer(in.size() * 2 + 16);
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  while (srcLeft > 0) {
    char* dst = buffer.data();
    size_t dstLeft = buffer.size();
    const size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    out.append(buffer.data(), dst);
    if (rc == static_cast<size_t>(-1) && errno != E2BIG) {
      out += *src++;
      --srcLeft;
    }
  }
  iconv_close(cd);
  return out;
}

JisPairTable TableByConverter() {
  JisPairTable table{};
  for (int j1 = 0x21; j1 <= 0x7E; ++j1) {
    for (int j2 = 0x21; j2 <= 0x7E; ++j2) {
      const std::string pair = ByConverter(std::string("\x1b$B") + char(j1) + char(j2));
      if (pair.size() == 2 && pair != std::string{char(j1), char(j2)}) {
        table[(j1 - 0x21) * 94 + (j2 - 0x21)] =
            static_cast<std::uint16_t>(static_cast<unsigned char>(pair[0]) << 8 | static_cast<unsigned char>(pair[1]));
      }
    }
  }
  return table;
}

// Every JIS X 0208 pair that has a character, in lines of kanji mode broken
// by ASCII, repeated past the size from which the host takes its table.
std::string EveryPair(const JisPairTable& table) {
  std::string text;
  while (text.size() < 128 * 1024) {
    for (int j1 = 0x21; j1 <= 0x7E; ++j1) {
      text += "line\t\x1b$B";
      for (int j2 = 0x21; j2 <= 0x7E; ++j2) {
        if (table[(j1 - 0x21) * 94 + (j2 - 0x21)] != 0) text += {char(j1), char(j2)};
      }
      text += "\r\n \x1b(B.\r\n";
    }
  }
  return text;
}

std::string Padded(std::string_view tail) { return std::string(70 * 1024, 'a') + std::string(tail); }
#endif

TEST(Iso2022JpTest, TableGivesTheConvertersBytesForEveryPair) {
#ifndef _WIN32
  const JisPairTable table = TableByConverter();
  const std::string text = EveryPair(table);
  std::string decoded;
  ASSERT_TRUE(DecodeCommonIso2022Jp(text, table, decoded));
  EXPECT_EQ(decoded, ByConverter(text));
  EXPECT_EQ(Iso2022JpToShiftJis(text), ByConverter(text));
#endif
}

// The host lets the pages of a mapped source go behind the decoding: what
// is reported must only grow, never pass the text, and change nothing of the
// result.
TEST(Iso2022JpTest, TellsHowFarTheDecodingHasGoneAsItGoes) {
#ifndef _WIN32
  const JisPairTable table = TableByConverter();
  const std::string text = EveryPair(table);
  std::vector<std::size_t> reported;
  std::string decoded;
  ASSERT_TRUE(DecodeCommonIso2022Jp(text, table, decoded, [&](std::size_t done) { reported.push_back(done); }));
  EXPECT_EQ(decoded, ByConverter(text));
  ASSERT_GE(reported.size(), 2u);
  for (std::size_t i = 1; i < reported.size(); ++i) EXPECT_GT(reported[i], reported[i - 1]);
  EXPECT_LT(reported.back(), text.size());
#endif
}

TEST(Iso2022JpTest, DemoMessagesTakeTheTableAndDecodeAsTheConverterDoes) {
#ifndef _WIN32
  const JisPairTable table = TableByConverter();
  for (const char* name : {"01-feeling.eml", "02-attachment-missing.eml", "03-attachment-present.eml",
                           "04-signature-held-back.eml", "05-signature-allowed.eml"}) {
    std::ifstream file(std::string(POSTWARDEN_DEMO_MESSAGES) + "/" + name, std::ios::binary);
    ASSERT_TRUE(file) << name;
    const std::string text{std::istreambuf_iterator<char>(file), {}};
    std::string decoded;
    ASSERT_TRUE(DecodeCommonIso2022Jp(text, table, decoded)) << name;
    EXPECT_EQ(decoded, ByConverter(text)) << name;
    EXPECT_EQ(Iso2022JpToShiftJis(Padded(text)), ByConverter(Padded(text))) << name;
  }
#endif
}

TEST(Iso2022JpTest, UncommonFormsLeaveTheTableAndKeepTheConvertersBytes) {
#ifndef _WIN32
  const JisPairTable table = TableByConverter();
  const struct {
    const char* what;
    std::string tail;
  } cases[] = {
      {"older kanji escape", "\x1b$@%\"\x1b(B"},
      {"Roman", "\x1b(J\\~\x1b(B"},
      {"half-width katakana escape", "\x1b(I12\x1b(B"},
      {"unknown escape", "\x1b$(D!!\x1b(B"},
      {"escape cut short", "\x1b$"},
      {"byte above 0x7F", "x\x82\xA0y"},
      {"pair cut by the end", "\x1b$B%"},
      {"pair cut by a line break", "\x1b$B%\n\"\x1b(B"},
      {"DEL in kanji mode", "\x1b$B\x7f%\"\x1b(B"},
      {"row without characters", "\x1b$B)!\x1b(B"},
      {"kanji mode left open", "\x1b$B%\"%$"},
  };
  for (const auto& c : cases) {
    const std::string text = Padded(c.tail);
    std::string decoded = "left from before";
    if (DecodeCommonIso2022Jp(text, table, decoded)) {
      EXPECT_EQ(decoded, ByConverter(text)) << c.what;
    }
    EXPECT_EQ(Iso2022JpToShiftJis(text), ByConverter(text)) << c.what;
  }
#endif
}

// On every platform a long text goes through the table taken from the
// platform's own decoding, and a short one is decoded whole: the long text
// must come out as its short pieces do, every pair and every uncommon form
// included.
TEST(Iso2022JpTest, ALongTextDecodesAsItsShortPiecesDo) {
  std::string text;
  std::string expected;
  while (text.size() < 64 * 1024) {
    for (int j1 = 0x21; j1 <= 0x7E; ++j1) {
      std::string row = "line\t\x1b$B";
      for (int j2 = 0x21; j2 <= 0x7E; ++j2) row += {char(j1), char(j2)};
      row += "\r\n \x1b(B.\r\n";
      text += row;
      expected += Iso2022JpToShiftJis(row);
    }
  }
  EXPECT_TRUE(Iso2022JpToShiftJis(text) == expected);

  const std::string tails[] = {"\x1b$B%\"\x1b(B", "\x1b$@%\"\x1b(B", "\x1b(I12\x1b(B", "x\x82\xA0y",
                               "\x1b$B%\n\"\x1b(B", "\x1b$B)!\x1b(B", "\x1b$B%\"%$"};
  std::string reused;
  for (const std::string& tail : tails) {
    const std::string padding(70 * 1024, 'a');
    EXPECT_EQ(Iso2022JpToShiftJis(padding + tail), padding + Iso2022JpToShiftJis(tail)) << tail;
    Iso2022JpToShiftJis(padding + tail, reused);
    EXPECT_EQ(reused, padding + Iso2022JpToShiftJis(tail)) << "written over an earlier result: " << tail;
  }
}

}  // namespace
}  // namespace pwhost
