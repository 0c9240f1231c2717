#pragma once

// The measured workloads, generated the same way on every run from a fixed
// seed: a message as the host holds it (ISO-2022-JP source, the header values)
// and a settings file, plus the same body and keywords as plain UTF-8 files
// for the peer tools.

#include <string>
#include <vector>

namespace pwbench {

struct Shape {
  std::string name;
  size_t bodyBytes = 0;          // text part, roughly, in Shift_JIS bytes
  size_t attachmentBytes = 0;    // base64 lines of an attached file; 0: single part
  size_t feelingKeywords = 0;
  size_t attachmentKeywords = 0;
  size_t signatures = 0;
  size_t domainsPerSignature = 0;
  size_t recipients = 0;
};

// W1 typical, W2 heavy, W3 large with an attachment, W3b large single part.
Shape W1();
Shape W2();
Shape W3();
Shape W3b();
// W2 with this many keywords in each of the two keyword checks.
Shape W2Keywords(size_t keywordsPerCheck);

struct Workload {
  std::string settingsXml;       // the settings file's bytes (Shift_JIS)
  std::string sourceIso2022Jp;   // the message file: header and body, CR LF
  std::string sourceShiftJis;    // what the host's decoding gives the plug-in
  std::string to, cc, bcc;       // header values (ANSI)
  std::string bodyUtf8;          // the text part alone, LF line ends
  std::string keywordsUtf8;      // every keyword of both checks, one a line
};

Workload Make(const Shape& shape);

// The two searches that used to take quadratic time: a long attachment
// keyword against a body of one letter, and a long boundary against one.
Workload LongKeywordOverOneLetter(size_t keywordLength, size_t bodyBytes);
Workload LongBoundaryOverOneLetter(size_t boundaryLength, size_t bodyBytes);

// Messages whose attached files' part headers stretch one step of reading
// their names, each as the host gives it (ASCII, so the same in Shift_JIS):
// a Content-Disposition of `semicolons` ';', a file name of `=?x?B?AAAA`
// repeated to `nameBytes`, `depth` nested multiparts, and a file name in
// `sections` RFC 2231 sections.
std::string SemicolonDisposition(size_t semicolons);
std::string RepeatedEncodedWordName(size_t nameBytes);
std::string NestedMultiparts(size_t depth);
std::string Rfc2231Sections(size_t sections);
// A single-part message of about `bytes` bytes of plain lines.
std::string PlainMessageOfSize(size_t bytes);
// A settings file whose recipient check confirms outside recipients (all but
// example.jp), with no keywords and no signatures.
std::string RecipientCheckSettings();

// Shift_JIS text as ISO-2022-JP (JIS X 0208 and ASCII only).
std::string ShiftJisToIso2022Jp(const std::string& sjis);

}  // namespace pwbench
