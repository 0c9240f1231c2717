/*
 * Runs AttachmentFileNames and DecodeEncodedWords over whole message sources written out as
 * strings, and compares the names they return. A small builder wraps one part header in a two-part
 * message, so most tests state just the header and the name expected from it. Names come back in
 * the ANSI code page and go through AnsiToUtf8 before they are compared with UTF-8 literals, while
 * pure ASCII results are compared directly. Text that cannot be decoded has to come back
 * unchanged, so that a name is still shown. One test feeds very large headers, to keep the reading
 * linear.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "checks/AttachmentNames.h"
#include "platform/text.h"

namespace pw::checks {
namespace {

// A multipart message whose second part has the given header lines (CR LF
// between them).
std::string MessageWithPartHeader(const std::string& partHeader) {
  // The first part carries no name, so a name found can only come from partHeader. The header text
  // must not end in a line break: the CR LF after it is added here, and a second one would end the
  // header section early.
  return "From: a@x.example\r\nContent-Type: multipart/mixed;\r\n boundary=\"B1\"\r\n\r\npreamble\r\n"
         "--B1\r\nContent-Type: text/plain\r\n\r\nbody\r\n--B1\r\n" +
         partHeader + "\r\nContent-Transfer-Encoding: base64\r\n\r\nAAAA\r\n--B1--\r\n";
}

struct NameCase {
  const char* name;
  std::string partHeader;
  std::string expected;  // UTF-8
};

// The continuation case cuts a character in two: 積 is E7 A9 8D, section 0 ends with %E7%A9 and
// section 1 starts with %8D. The bytes of the sections therefore have to be joined before the
// charset is applied. Only section 0 names the charset, and section 2 has no trailing star, so its
// quoted text is taken literally.
TEST(AttachmentNames, DecodesEveryFormOfFileName) {
  const NameCase cases[] = {
      {"plain ASCII", "Content-Disposition: attachment; filename=\"report.pdf\"", "report.pdf"},
      {"unquoted token", "Content-Disposition: attachment; filename=report.pdf", "report.pdf"},
      {"RFC 2047 ISO-2022-JP B", "Content-Disposition: attachment; filename=\"=?ISO-2022-JP?B?GyRCOCtAUT1xGyhCLnBkZg==?=\"",
       "見積書.pdf"},
      {"RFC 2047 UTF-8 B", "Content-Disposition: attachment; filename=\"=?UTF-8?B?6KaL56mN5pu4LnBkZg==?=\"", "見積書.pdf"},
      {"RFC 2047 UTF-8 Q", "Content-Disposition: attachment; filename=\"=?utf-8?q?=E8=A6=8B=E7=A9=8D=E6=9B=B8.pdf?=\"",
       "見積書.pdf"},
      {"RFC 2047 Shift_JIS B", "Content-Disposition: attachment; filename=\"=?Shift_JIS?B?jKmQz4+RLnBkZg==?=\"",
       "見積書.pdf"},
      {"RFC 2231 with a charset", "Content-Disposition: attachment; filename*=UTF-8''%E8%A6%8B%E7%A9%8D%E6%9B%B8.pdf",
       "見積書.pdf"},
      {"RFC 2231 continuations over folded lines",
       "Content-Disposition: attachment;\r\n filename*0*=UTF-8'ja'%E8%A6%8B%E7%A9;\r\n filename*1*=%8D%E6%9B%B8;\r\n"
       " filename*2=\".pdf\"",
       "見積書.pdf"},
      {"encoded words split across lines",
       "Content-Disposition: attachment;\r\n filename=\"=?ISO-2022-JP?B?GyRCN0BMcz1xGyhCXw==?=\r\n"
       "\t=?ISO-2022-JP?B?GyRCOkc9KkhHGyhCLmRvY3g=?=\"",
       "契約書_最終版.docx"},
      {"name of Content-Type when there is no filename", "Content-Type: application/pdf; name=\"only-name.pdf\"",
       "only-name.pdf"},
      {"filename before name", "Content-Type: application/pdf; name=\"n.pdf\"\r\nContent-Disposition: attachment; "
       "filename=\"f.pdf\"",
       "f.pdf"},
      {"unknown charset stands as written", "Content-Disposition: attachment; filename=\"=?KOI8-R?B?8NLJ18XU?=\"",
       "=?KOI8-R?B?8NLJ18XU?="},
      {"broken Base64 stands as written", "Content-Disposition: attachment; filename=\"=?UTF-8?B?@@@?=.txt\"",
       "=?UTF-8?B?@@@?=.txt"},
      {"invalid UTF-8 stands as written", "Content-Disposition: attachment; filename*=UTF-8''%FF%FE.txt",
       "UTF-8''%FF%FE.txt"},
      {"control characters become question marks", "Content-Disposition: attachment; filename*=us-ascii''a%0Ab.txt",
       "a?b.txt"},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> names = AttachmentFileNames(MessageWithPartHeader(c.partHeader));
    // Fatal on purpose, since names[0] is read next. It also shows that a part with both a
    // filename and a name yields one entry, not two.
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(AnsiToUtf8(names[0]), c.expected);
  }
}

TEST(AttachmentNames, FindsNamedPartsOfNestedMultipartsOnly) {
  // Neither inner part has a name, so the result starts with a.png. The line "--unknown" matches
  // no open boundary and stays body text of the image part, along with the header-like lines below
  // it. The last part ends its lines with a bare LF and must still be recognised.
  const std::string source =
      "Content-Type: multipart/mixed; boundary=outer\r\n\r\n"
      "--outer\r\nContent-Type: multipart/alternative; boundary=\"inner\"\r\n\r\n"
      "--inner\r\nContent-Type: text/plain\r\n\r\ntext\r\n--inner\r\nContent-Type: text/html\r\n\r\n<p>\r\n"
      "--inner--\r\n"
      "--outer\r\nContent-Type: image/png; name=a.png\r\n\r\nAAAA\r\n"
      "--unknown\r\nContent-Type: text/plain; name=not-a-part.txt\r\n\r\n"
      "--outer\nContent-Disposition: attachment; filename=b.zip\n\nAAAA\n--outer--\n";
  const std::vector<std::string> names = AttachmentFileNames(source);
  EXPECT_EQ(names, (std::vector<std::string>{"a.png", "b.zip"}));
}

TEST(AttachmentNames, MessageWithoutPartsHasNoNames) {
  // The three sources are a body that merely looks like a parameter, an empty message, and a
  // multipart whose boundary is empty, where the line "--" must not open a part.
  EXPECT_TRUE(AttachmentFileNames("To: a@x.example\r\n\r\nfilename=\"x.txt\"\r\n").empty());
  EXPECT_TRUE(AttachmentFileNames("").empty());
  EXPECT_TRUE(AttachmentFileNames("Content-Type: multipart/mixed; boundary=\r\n\r\n--\r\n").empty());
}

// Part headers that once took time growing with the square of their length.
// At these sizes such a reading takes minutes each; read in one
// pass they take a fraction of a second.
TEST(AttachmentNames, LongPartHeadersAreReadInOnePass) {
  auto repeated = [](const std::string& piece, std::size_t times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) out += piece;
    return out;
  };
  // The pieces join to "=?x?B?AAAA=?x?B?AAAA" and so on. The closing "?=" never occurs, so a
  // reader that searches to the end for it from each "=?" does quadratic work.
  const std::string encodedWords = repeated("=?x?B?AAAA", 200'000);
  const std::string sections = repeated("A", 200'000);

  std::string nested = "Content-Type: multipart/mixed; boundary=\"n0\"\r\n\r\n";
  // Level n opens with the boundary that level n-1 declared and declares its own: level 1 writes
  // "--n0" and announces "n1". The last level announces "n200000", which the named part after the
  // loop uses. No level is ever closed.
  for (int level = 1; level <= 200'000; ++level) {
    nested += "--n" + std::to_string(level - 1) + "\r\nContent-Type: multipart/mixed; boundary=\"n" +
              std::to_string(level) + "\"\r\n\r\n";
  }
  nested += "--n200000\r\nContent-Type: application/octet-stream; name=\"deep.bin\"\r\n\r\nAAAA\r\n";

  std::string continued = "Content-Disposition: attachment";
  // Section 0 has the starred form with the charset, the others are plain, and each adds one A.
  // The joined name is thus 200,000 letters long.
  for (int i = 0; i < 200'000; ++i) continued += ";\r\n filename*" + std::to_string(i) + (i == 0 ? "*=us-ascii''A" : "=A");

  const struct {
    const char* name;
    std::string source;
    std::vector<std::string> names;
  } cases[] = {
      {"8 MB of ';' after the disposition",
       MessageWithPartHeader("Content-Type: application/octet-stream; name=\"a.bin\"\r\n"
                             "Content-Disposition: attachment; x" + std::string(8 << 20, ';')),
       {"a.bin"}},
      // An unknown charset: the whole name stands as written.
      {"2 MB of encoded words that never end",
       MessageWithPartHeader("Content-Disposition: attachment; filename=\"" + encodedWords + "\""),
       {encodedWords}},
      {"200,000 nested multiparts", nested, {"deep.bin"}},
      {"200,000 RFC 2231 sections", MessageWithPartHeader(continued), {sections}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(AttachmentFileNames(c.source), c.names);
  }
}

// White space between two adjacent encoded words is dropped, while the blanks next to plain text
// stay. An encoding letter other than B or Q, or a missing "?=", leaves the text as it was.
TEST(AttachmentNames, EncodedWordsBetweenPlainText) {
  EXPECT_EQ(AnsiToUtf8(DecodeEncodedWords("a =?UTF-8?B?6KaL?= =?UTF-8?Q?=E7=A9=8D?= b")), "a 見積 b");
  EXPECT_EQ(DecodeEncodedWords("=?UTF-8?X?abc?="), "=?UTF-8?X?abc?=");
  EXPECT_EQ(DecodeEncodedWords("=?UTF-8?B?abc"), "=?UTF-8?B?abc");
}

}  // namespace
}  // namespace pw::checks
