#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "checks/DividedMessage.h"
#include "platform/text.h"

namespace {

struct Case {
  const char* name;
  std::u16string source;
  std::u16string headerPart;
  std::u16string body;
  std::u16string boundary;
  std::string attachmentPart;
};

const std::u16string kAttached =
    u"Content-Type: application/pdf; name=\"a.pdf\"\r\nContent-Transfer-Encoding: base64\r\n\r\nJVBERi0x\r\n--XYZ--\r\n";

const Case kCases[] = {
    {"single part without text/plain header",
     u"Subject: hello\r\n\r\nline one\r\nline two\r\n",
     u"Subject: hello",
     u"line oneline two",
     u"",
     "NO FILE"},
    {"single part with text/plain header",
     u"Subject: a\r\nContent-Type: text/plain; charset=ISO-2022-JP\r\n\r\nHello\r\n",
     u"Subject: a\r\nContent-Type: text/plain; charset=ISO-2022-JP",
     u"Hello",
     u"",
     "NO FILE"},
    {"multipart/mixed with quoted boundary",
     u"Subject: a\r\nContent-Type: multipart/mixed; boundary=\"XYZ\"\r\n\r\n--XYZ\r\n"
     u"Content-Type: text/plain; charset=ISO-2022-JP\r\n\r\nHi\r\n--XYZ\r\n" + kAttached,
     u"Subject: a\r\nContent-Type: multipart/mixed; boundary=\"XYZ\"\r\n\r\n--XYZ\r\n"
     u"Content-Type: text/plain; charset=ISO-2022-JP",
     u"Hi",
     u"XYZ",
     "XYZ\r\nContent-Type: application/pdf; name=\"a.pdf\"\r\nContent-Transfer-Encoding: base64\r\n\r\nJVBERi0x\r\n"
     "--XYZ--\r\n"},
    {"multipart/mixed without text part: delimiter right after the blank line",
     u"Content-Type: multipart/mixed; boundary=\"XYZ\"\r\nMIME-Version: 1.0\r\n\r\n--XYZ\r\n" + kAttached,
     u"Content-Type: multipart/mixed; boundary=\"XYZ\"\r\nMIME-Version: 1.0",
     u"",
     u"XYZ",
     "XYZ\r\nContent-Type: application/pdf; name=\"a.pdf\"\r\nContent-Transfer-Encoding: base64\r\n\r\nJVBERi0x\r\n"
     "--XYZ--\r\n"},
    // From the 10th character of the header part to two before its first CR;
    // that text is not in the body, so the body keeps the attached part.
    {"unquoted boundary",
     u"Content-Type: multipart/mixed; boundary=XYZ\r\nSubject: s\r\n\r\n--XYZ\r\nBODY\r\n--XYZ--\r\n",
     u"Content-Type: multipart/mixed; boundary=XYZ\r\nSubject: s",
     u"--XYZBODY--XYZ--",
     u"ype: multipart/mixed; boundary=XY",
     "\n--XYZ\r\nBODY\r\n--XYZ--\r\n"},
    // No CR follows the parameter inside the header part, so the closing
    // quote stays in the boundary, which then never matches.
    {"content type last in the header",
     u"Subject: s\r\nContent-Type: multipart/mixed; boundary=\"XYZ\"\r\n\r\n--XYZ\r\nText\r\n--XYZ--\r\n",
     u"Subject: s\r\nContent-Type: multipart/mixed; boundary=\"XYZ\"",
     u"--XYZText--XYZ--",
     u"XYZ\"",
     "\n--XYZ\r\nText\r\n--XYZ--\r\n"},
    {"no blank line and no text/plain",
     u"Subject: x\r\nline\r\n",
     u"Subject: x\r\nline\r\n",
     u"bject: xline",
     u"",
     "NO FILE"},
    {"content type in other letter case is not recognised",
     u"Subject: a\r\n\r\nContent-type: text/plain\r\n\r\nBody\r\n",
     u"Subject: a",
     u"Content-type: text/plainBody",
     u"",
     "NO FILE"},
    {"multipart/mixed without semicolon is not multipart",
     u"Content-Type: multipart/mixed boundary=\"XYZ\"\r\n\r\n--XYZ\r\nText\r\n--XYZ--\r\n",
     u"Content-Type: multipart/mixed boundary=\"XYZ\"",
     u"--XYZText--XYZ--",
     u"",
     "NO FILE"},
    {"boundary that never occurs in the body",
     u"Content-Type: multipart/mixed; boundary=\"ABC\"\r\nSubject: s\r\n\r\nplain text\r\n",
     u"Content-Type: multipart/mixed; boundary=\"ABC\"\r\nSubject: s",
     u"plain text",
     u"ABC",
     "\nplain text\r\n"},
    {"text/plain header without a blank line after it",
     u"Subject: s\r\nContent-Type: text/plain\r\nBody",
     u"Subject: s\r\n",
     u"tent-Type: text/plainBody",
     u"",
     "NO FILE"},
    // The header part is the whole source and the body overlaps it.
    {"multipart/mixed without any blank line",
     u"Content-Type: multipart/mixed; boundary=\"XYZ\"\r\n--XYZ\r\nText\r\n",
     u"Content-Type: multipart/mixed; boundary=\"XYZ\"\r\n--XYZ\r\nText\r\n",
     u"ntent-Type: multipart/mixed; boundary",
     u"XYZ",
     "XYZ\"\r\n--XYZ\r\nText\r\n"},
    // Too close to the start to cut the body: body and attachment part overlap.
    {"boundary right after the blank line, without its hyphens",
     u"Content-Type: multipart/mixed; boundary=\"XYZ\"\r\nSubject: s\r\n\r\nXYZ\r\nText\r\n",
     u"Content-Type: multipart/mixed; boundary=\"XYZ\"\r\nSubject: s",
     u"XYZText",
     u"XYZ",
     "XYZ\r\nText\r\n"},
    {"attached part that reads NO FILE",
     u"Content-Type: multipart/mixed; boundary=\"NO FILE\"\r\nSubject: s\r\n\r\n--NO FILE",
     u"Content-Type: multipart/mixed; boundary=\"NO FILE\"\r\nSubject: s",
     u"",
     u"NO FILE",
     "NO FILE"},
    {"empty source", u"", u"", u"", u"", "NO FILE"},
    {"blank line only", u"\r\n\r\n", u"", u"", u"", "NO FILE"},
};

TEST(DividedMessageTest, DividesIntoHeaderPartBodyBoundaryAndAttachmentPart) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const pw::DividedMessage message(c.source);
    EXPECT_EQ(message.HeaderPart(), c.headerPart);
    EXPECT_EQ(message.Body(), c.body);
    EXPECT_EQ(message.Boundary(), c.boundary);
    EXPECT_EQ(message.AttachmentPart(), c.attachmentPart);
  }
}

// The attachment check asks without converting a large attached part.
TEST(DividedMessageTest, HasNoFileAgreesWithTheAttachmentPart) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const pw::DividedMessage message(c.source);
    EXPECT_EQ(message.HasNoFile(), c.attachmentPart == "NO FILE");
  }
}

TEST(DividedMessageTest, JapaneseTextSurvivesInBodyAndAttachmentPart) {
  const std::u16string source =
      u"Content-Type: multipart/mixed; boundary=\"B\"\r\n\r\n--B\r\nContent-Type: text/plain\r\n\r\n"
      u"\u6DFB\u4ED8\u3057\u307E\u3059\r\n--B\r\nContent-Type: text/plain; name=\"\u8CC7\u6599.txt\"\r\n\r\nx\r\n--B--\r\n";
  const pw::DividedMessage message(source);
  EXPECT_EQ(message.Body(), u"\u6DFB\u4ED8\u3057\u307E\u3059");
  EXPECT_EQ(message.AttachmentPart(),
            "B\r\nContent-Type: text/plain; name=\"\x8E\x91\x97\xBF.txt\"\r\n\r\nx\r\n--B--\r\n");
}

// Where each body line begins, whatever ends the lines, so that a line can be
// told in the body that has lost its breaks.
TEST(DividedMessageTest, LineStartsFollowEveryKindOfLineEnd) {
  struct LineCase {
    const char* name;
    std::u16string source;
    std::u16string body;
    std::vector<std::size_t> lineStarts;
  };
  const LineCase cases[] = {
      {"CR LF", u"S: a\r\n\r\nab\r\ncde\r\n", u"abcde", {0, 2, 5}},
      {"LF only", u"S: a\r\n\r\nab\ncde\nf", u"abcdef", {0, 2, 5}},
      {"CR only", u"S: a\r\n\r\nab\rcde\rf", u"abcdef", {0, 2, 5}},
      {"mixed, with empty lines", u"S: a\r\n\r\nab\r\rc\n\r\n\nd", u"abcd", {0, 2, 2, 3, 3, 3}},
      {"a line that begins with LF after CR", u"S: a\r\n\r\n\r\nab", u"ab", {0, 0}},
      {"multipart text part",
       u"Content-Type: multipart/mixed; boundary=\"B\"\r\n\r\n--B\r\nContent-Type: text/plain\r\n\r\n"
       u"> x\ry\r\n--B\r\nattached\r\n--B--\r\n",
       u"> xy", {0, 3, 4}},
      {"nothing after the blank line", u"S: a\r\n\r\n", u"", {0}},
      {"empty source", u"", u"", {}},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    const pw::DividedMessage message(c.source);
    EXPECT_EQ(message.Body(), c.body);
    EXPECT_EQ(message.LineStarts().ToVector(), c.lineStarts);
  }
}

// The host hands the source over in ANSI; only what comes before the
// attachment part is widened. Every part must come out as it does from the
// whole source widened.
void ExpectSameParts(const pw::DividedMessage& divided, const pw::DividedMessage& widened) {
  EXPECT_EQ(divided.HeaderPart(), widened.HeaderPart());
  EXPECT_EQ(divided.Body(), widened.Body());
  EXPECT_EQ(divided.LineStarts().ToVector(), widened.LineStarts().ToVector());
  EXPECT_EQ(divided.Boundary(), widened.Boundary());
  EXPECT_EQ(divided.BodyStart(), widened.BodyStart());
  EXPECT_EQ(divided.HasNoFile(), widened.HasNoFile());
  // A long part the ANSI division does not keep is known by its likeness to
  // "NO FILE" alone, compared above.
  if (divided.AttachmentPart()) {
    EXPECT_EQ(divided.AttachmentPart(), widened.AttachmentPart());
  }
}

void ExpectSameDivision(const std::string& ansi) {
  const pw::DividedMessage widened(pw::AnsiToUtf16(ansi));
  ExpectSameParts(pw::DividedMessage(ansi), widened);
  // Divided again in a room that still holds other text, as an earlier
  // message leaves it.
  SCOPED_TRACE("in a used room");
  ExpectSameParts(pw::DividedMessage(ansi, std::u16string(ansi.size() + 3, u'#')), widened);
}

TEST(DividedMessageTest, AnsiSourceDividesAsTheWidenedOne) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ExpectSameDivision(pw::Utf16ToAnsi(c.source));
  }
  // Bytes that read differently as characters: a lead byte whose trail byte
  // is a letter or hyphen of the boundary or of a mark, malformed pairs, a
  // boundary in Japanese, and attachment parts that round-trip to other bytes.
  const std::string kMime = "Content-Type: multipart/mixed; boundary=\"XYZ\"\r\nSubject: s\r\n\r\n";
  const char* const kTricky[] = {
      "--XYZ\r\nContent-Type: text/plain\r\n\r\nbody\r\n--XYZ\r\nattached\r\n--XYZ--\r\n",
      "text\x81XYZ more\r\n--XYZ\r\nattached\r\n",
      "text-\x81XYZ\r\n--\x83-XYZ\r\n--XYZ\r\nattached\r\n",
      "\x81" "Content-Type: text/plain\r\n\r\nbody\r\n--XYZ\r\nContent-Type: text/plain\r\n\r\nx\r\n",
      "body\r\n--XYZ\r\nContent-Type: text/plain\r\n\r\nin the attachment\r\n",
      "body\r\n--XYZ\r\n\x85\x40\xFF\x80\xA0\xED\x40\xFA\x5C\x81",
      "body\r\n--XYZ",
      "body\r\n--XYZ\r\nNO FILE",
      "--XYZ\x81",
  };
  for (const char* rest : kTricky) {
    SCOPED_TRACE(rest);
    ExpectSameDivision(kMime + rest);
  }
  ExpectSameDivision("Content-Type: multipart/mixed; boundary=\"\x93\xFA\x96\x7B\"\r\n\r\nbody\r\n--\x93\xFA\x96\x7B\r\nx\r\n");
  ExpectSameDivision("Content-Type: multipart/mixed; boundary=\"XY\x93\xFA\"\r\n\r\nbody\r\n--XY\x93\r\nx\r\n");
}

// The ANSI division keeps an attachment part only while it could still be
// "NO FILE"; a longer one, often an attached file of many megabytes, is
// answered by HasNoFile alone.
TEST(DividedMessageTest, AnsiDivisionKeepsOnlyAnAttachmentPartThatCouldBeNoFile) {
  const std::string head = "Content-Type: multipart/mixed; boundary=\"NO FILE\"\r\nSubject: s\r\n\r\nHi\r\n--";
  const pw::DividedMessage marker(head + "NO FILE");
  EXPECT_TRUE(marker.HasNoFile());
  EXPECT_EQ(marker.AttachmentPart(), "NO FILE");

  const pw::DividedMessage attached(head + "NO FILE\r\n\r\n" + std::string(100000, 'A') + "\r\n--NO FILE--\r\n");
  EXPECT_EQ(attached.Body(), u"Hi");
  EXPECT_FALSE(attached.HasNoFile());
  EXPECT_FALSE(attached.AttachmentPart().has_value());
}

// Sources put together at random from the pieces the division looks for,
// and a few large enough to be widened in several pieces.
TEST(DividedMessageTest, GeneratedAnsiSourcesDivideAsTheWidenedOnes) {
  const std::vector<std::string> pieces = {
      "Content-Type: text/plain", "\r\n", "\r\n\r\n", "Content-Type: multipart/mixed; boundary=\"XYZ\"\r\n",
      "boundary=\"", "multipart/mixed;", "--XYZ\r\n", "XYZ", "-", "\"", "\r", "\x81", "\x81X", "\x83-", "\x82\xA0",
      "\x82", "\xFF", "\x80", "\x85\x40", "NO FILE", "Subject: s", "text ", "\x93\xFA\x96\x7B", "\x8E\x91"};
  std::mt19937 random(11);
  for (int round = 0; round < 4000; ++round) {
    std::string source;
    const int count = 2 + static_cast<int>(random() % 14);
    for (int i = 0; i < count; ++i) source += pieces[random() % pieces.size()];
    SCOPED_TRACE(source);
    ExpectSameDivision(source);
  }
  const std::string head = "Content-Type: multipart/mixed; boundary=\"XYZ\"\r\n\r\n--XYZ\r\nContent-Type: text/plain\r\n\r\n";
  for (const std::string& filler : {std::string("\x82\xA0"), std::string("ab\x82"), std::string("A\r\n")}) {
    std::string large = head;
    while (large.size() < 300000) large += filler;
    large += "\r\n--XYZ\r\n";
    while (large.size() < 600000) large += filler;
    large += "\r\n--XYZ--\r\n";
    ExpectSameDivision(large);
  }
}

// The mail client sends message after message: each is widened into the
// room the one before it took, whatever that one held.
TEST(DividedMessageTest, MessagesInTurnDivideAsEachDoesAlone) {
  auto multipart = [](const std::string& line, int lines) {
    std::string source = "Content-Type: multipart/mixed; boundary=\"XYZ\"\r\n\r\n--XYZ\r\nContent-Type: text/plain\r\n\r\n";
    for (int i = 0; i < lines; ++i) source += line;
    return source + "--XYZ\r\nNO FILE";
  };
  const std::string sources[] = {
      multipart("\x93\xFA\x96\x7B\x8C\xEA long line of the first message\r\n", 20000),
      multipart("shorter\r\n", 60000),
      "Subject: single part\r\n\r\n" + std::string(500000, 'a') + "\r\n",
      multipart("\x82\xA0\r\n", 90000),
      "Subject: short\r\n\r\nHi\r\n",
  };
  std::u16string room;
  for (const std::string& source : sources) {
    SCOPED_TRACE(source.substr(0, 40));
    pw::DividedMessage message(source, std::move(room));
    ExpectSameParts(message, pw::DividedMessage(pw::AnsiToUtf16(source)));
    room = std::move(message).TakeRoom();
    EXPECT_TRUE(room.empty());
  }
}

// Hostile sizes: the division stays correct and does not fail.
TEST(DividedMessageTest, HostileSizesDivideAsSmallOnesDo) {
  const std::u16string longBoundary(20000, u'b');
  std::u16string bigBody;
  while (bigBody.size() < (3u << 20)) bigBody += u"0123456789abcdef\u6DFB\u4ED8\r\n";
  std::u16string manyLines;
  for (int i = 0; i < 100000; ++i) manyLines += u"--XYZ\r\n";

  const struct {
    const char* name;
    std::u16string source;
    std::size_t bodySize;
    std::u16string boundary;
    std::size_t attachmentSize;
  } cases[] = {
      {"100,000 boundary lines",
       u"Content-Type: multipart/mixed; boundary=\"XYZ\"\r\nSubject: s\r\n\r\nHi\r\n" + manyLines, 2, u"XYZ",
       manyLines.size() - 2},
      {"a 20,000-character boundary after a multi-megabyte body",
       u"Content-Type: multipart/mixed; boundary=\"" + longBoundary + u"\"\r\nSubject: s\r\n\r\n" + bigBody + u"--" +
           longBoundary + u"\r\nNO FILE",
       bigBody.size() / 20 * 18, longBoundary, longBoundary.size() + 9},
      {"a 20,000-character boundary that never occurs in a multi-megabyte body",
       u"Content-Type: multipart/mixed; boundary=\"" + longBoundary + u"\"\r\nSubject: s\r\n\r\n" + bigBody,
       bigBody.size() / 20 * 18, longBoundary, 1 + bigBody.size() / 20 * 22},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const pw::DividedMessage message(c.source);
    EXPECT_EQ(message.Body().size(), c.bodySize);
    EXPECT_TRUE(message.Boundary() == c.boundary);
    EXPECT_EQ(message.AttachmentPart()->size(), c.attachmentSize);
    EXPECT_FALSE(message.HasNoFile());
  }
}

}  // namespace

