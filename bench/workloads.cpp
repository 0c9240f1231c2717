/*
 * Builds synthetic mail messages and matching settings files in memory. Make draws keywords and
 * body lines from separately seeded Text generators, composes everything in UTF-8 with CR LF, and
 * passes it to Assemble, which converts it to Shift_JIS and from there to ISO-2022-JP. The header
 * helpers end exactly where the body must start, so the pieces fit only in the order header, body,
 * attached file. The remaining builders skip the random text and repeat one pattern to a requested
 * size.
 */
#include "workloads.h"

#include <random>
#include <set>
#include <stdexcept>

#include "platform/text.h"

namespace pwbench {

namespace {

// Every character here is in JIS X 0208, so the message survives ISO-2022-JP.
const std::u16string kKanji = u"日本語文章会議資料確認送信予定連絡担当部署案件報告検討結果内容変更期限提出準備";
const std::u16string kParticles = u"はがをにでとものへや";

// The engine's sequence is fixed by the seed, but the mapping in uniform_int_distribution is left
// to the standard library, so texts can differ between toolchains. Each draw advances the stream:
// adding or reordering one changes all the text after it.
class Text {
 public:
  explicit Text(unsigned seed) : random_(seed) {}

  // Needs n of at least 1, because 0 would wrap n - 1 to the largest size_t.
  size_t Pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random_); }
  // Offsets 0 to 0x51 give U+3042 to U+3093, all within JIS X 0208; Katakana likewise stays within
  // U+30A2 to U+30F3.
  char16_t Hiragana() { return static_cast<char16_t>(u'\u3042' + Pick(0x52)); }
  char16_t Katakana() { return static_cast<char16_t>(u'\u30A2' + Pick(0x52)); }

  // A keyword of 3 to 6 katakana.
  std::u16string Keyword() {
    std::u16string k;
    for (size_t n = 3 + Pick(4); n > 0; --n) k += Katakana();
    return k;
  }

  // A line of Japanese and ASCII words. Katakana come two at a time and
  // never three in a row, so no keyword of three or more can occur.
  std::u16string Line(size_t units) {
    std::u16string line;
    // The length is checked only between pieces. The longest piece is the mail word with its
    // particle, 8 units, so Line(36) returns 37 to 44 units with the full stop.
    while (line.size() < units) {
      switch (Pick(5)) {
        case 0:
          line += kKanji[Pick(kKanji.size())];
          line += kKanji[Pick(kKanji.size())];
          break;
        case 1:
          line += Katakana();
          line += Katakana();
          break;
        case 2:
          line += u" mail";
          line += static_cast<char16_t>(u'0' + Pick(10));
          line += u' ';
          break;
        default:
          for (size_t n = 2 + Pick(3); n > 0; --n) line += Hiragana();
      }
      // This hiragana after each piece is what separates two katakana pairs drawn one after the
      // other; without it they would form a run of four.
      line += kParticles[Pick(kParticles.size())];
    }
    line += u'\u3002';
    return line;
  }

 private:
  std::mt19937 random_;
};

std::string Utf8(const std::u16string& text) { return pw::Utf16ToUtf8(text); }

std::string SignatureUtf8(size_t i) {
  return "-- \r\n山田 太郎 " + std::to_string(i) + "\r\n株式会社見本 第" + std::to_string(i) + "部\r\nmail: taro" +
         std::to_string(i) + "@s" + std::to_string(i) + ".example.jp\r\n";
}

std::string Domain(size_t signature, size_t j) {
  std::string domain = "s";
  domain += std::to_string(signature);
  domain += 'd';
  domain += std::to_string(j);
  domain += ".example.jp";
  return domain;
}

// Escapes element text only, as quotes are left alone. CR becomes a character reference because an
// XML parser turns a literal CR LF into LF, which would alter the signature. Going byte by byte is
// fine in UTF-8, where the bytes of multibyte characters are all 0x80 or above.
std::string XmlText(const std::string& utf8) {
  std::string out;
  for (char c : utf8) {
    if (c == '\r') out += "&#13;";
    else if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else out += c;
  }
  return out;
}

// The declaration names Shift_JIS although the string is still UTF-8 here; it becomes true when
// Assemble converts it. Keywords go in unescaped, which works because they are katakana.
std::string SettingsUtf8(const Shape& shape, const std::vector<std::u16string>& feeling,
                         const std::vector<std::u16string>& attachment) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><config_root><config_group_of_sign>";
  for (size_t i = 0; i < shape.signatures; ++i) {
    xml += "<sign name=\"署名" + std::to_string(i) + "\">" + XmlText(SignatureUtf8(i));
    for (size_t j = 0; j < shape.domainsPerSignature; ++j) xml += "<domain>" + Domain(i, j) + "</domain>";
    xml += "</sign>";
  }
  xml += "</config_group_of_sign><config_group_of_attachfile>";
  for (const auto& k : attachment) xml += "<keyword_of_attachfile>" + Utf8(k) + "</keyword_of_attachfile>";
  xml += "</config_group_of_attachfile><config_group_of_custmized>";
  for (const auto& k : feeling) {
    xml += "<keyword_of_custmized>" + Utf8(k) + "<message_of_custmized>" + Utf8(k) +
           "と書いてあります。送りますか？</message_of_custmized></keyword_of_custmized>";
  }
  xml += "</config_group_of_custmized></config_root>";
  return xml;
}

std::string Recipients(const Shape& shape) {
  std::string to;
  // With no domains the addresses still use Domain(0, 0), and the modulo below never divides by
  // zero.
  const size_t domains = shape.domainsPerSignature ? shape.domainsPerSignature : 1;
  for (size_t k = 0; k < shape.recipients; ++k) {
    if (!to.empty()) to += ", ";
    std::string domain = Domain(0, k % domains);
    // Later addresses repeat a domain in capitals: the list keeps the first spelling.
    if (k >= domains && k % 7 == 0) {
      for (char& c : domain) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    const std::string number = std::to_string(k);
    to += 'u';
    to += number;
    to += " <u";
    to += number;
    to += '@';
    to += domain;
    to += '>';
  }
  return to;
}

// The size is that of the encoded text, CR LF included, rounded up to whole lines of 78 bytes: 100
// gives two lines, 156 bytes. Full lines of 76 characters need no padding.
std::string Base64Lines(size_t bytes) {
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::mt19937 random(7);
  std::string out;
  out.reserve(bytes + bytes / 38);
  while (out.size() < bytes) {
    for (int i = 0; i < 76; ++i) out += kAlphabet[random() % 64];
    out += "\r\n";
  }
  return out;
}

// Contains '-' and '_', which the base64 alphabet above lacks, so no line of the attachment can be
// taken for a delimiter.
constexpr const char* kBoundary = "----=_Part_20261217_0123456789";

// headerUtf8 must end with the blank line that closes the headers, since the body is appended
// directly. cc and bcc stay empty.
Workload Assemble(const std::string& settingsUtf8, const std::string& to, const std::string& headerUtf8,
                  const std::string& bodyUtf8CrLf, const std::string& afterBodyUtf8) {
  Workload w;
  w.settingsXml = pw::Utf8ToAnsi(settingsUtf8);
  w.to = to;
  const std::string sourceUtf8 = "From: sender@example.jp\r\nTo: " + to + "\r\nSubject: workload\r\nMIME-Version: 1.0\r\n" +
                                 headerUtf8 + bodyUtf8CrLf + afterBodyUtf8;
  w.sourceShiftJis = pw::Utf8ToAnsi(sourceUtf8);
  // Made from the Shift_JIS form, so both sources carry the same text. A character outside JIS X
  // 0208 and ASCII throws here.
  w.sourceIso2022Jp = ShiftJisToIso2022Jp(w.sourceShiftJis);
  w.bodyUtf8.reserve(bodyUtf8CrLf.size());
  for (char c : bodyUtf8CrLf) {
    if (c != '\r') w.bodyUtf8 += c;
  }
  return w;
}

// Ends with the blank line, and serves both as the tail of a single-part message's headers and as
// the headers of the first part in a multipart.
const char* kTextPartHeader =
    "Content-Type: text/plain; charset=\"ISO-2022-JP\"\r\nContent-Transfer-Encoding: 7bit\r\n\r\n";

// Stops inside the first part, after its headers, so the caller appends the text straight away. A
// closing delimiter is left to what follows the body.
std::string MultipartHeader(const std::string& boundary) {
  return "Content-Type: multipart/mixed;\r\n boundary=\"" + boundary + "\"\r\n\r\n--" + boundary + "\r\n" +
         kTextPartHeader;
}

// Begins with the delimiter and no line break of its own, so the body before it must end with CR
// LF, as the signature does.
std::string AttachedFile(size_t bytes) {
  return std::string("--") + kBoundary +
         "\r\nContent-Type: application/octet-stream; name=\"data.bin\"\r\nContent-Transfer-Encoding: base64\r\n\r\n" +
         Base64Lines(bytes) + "--" + kBoundary + "--\r\n";
}

}  // namespace

// The values follow the member order of Shape: here an 8 KiB body, no attachment, 20 keywords in
// each check, 5 signatures with 10 domains each, and 10 recipients.
Shape W1() { return {"W1", 8 * 1024, 0, 20, 20, 5, 10, 10}; }
Shape W2() { return {"W2", 1024 * 1024, 0, 1000, 1000, 100, 50, 2000}; }
Shape W3() { return {"W3", 1024 * 1024, 24 * 1024 * 1024, 1000, 1000, 100, 50, 2000}; }
// 25 MiB is the sum of W3's body and attachment, here in one text part.
Shape W3b() { return {"W3b", 25 * 1024 * 1024, 0, 1000, 1000, 100, 50, 2000}; }
Shape W2Keywords(size_t keywordsPerCheck) {
  Shape s = W2();
  s.name = "W2k" + std::to_string(keywordsPerCheck);
  s.feelingKeywords = s.attachmentKeywords = keywordsPerCheck;
  return s;
}

Workload Make(const Shape& shape) {
  Text text(20261217);
  // Shared by both lists, so no keyword appears twice, not even once in each check; a repeated
  // draw is dropped and drawn again.
  std::set<std::u16string> seen;
  auto keywords = [&](size_t n) {
    std::vector<std::u16string> list;
    while (list.size() < n) {
      std::u16string k = text.Keyword();
      if (seen.insert(k).second) list.push_back(k);
    }
    return list;
  };
  // Both lists come from one stream, so this order matters, and a different count of feeling
  // keywords also changes the attachment keywords.
  const auto feeling = keywords(shape.feelingKeywords);
  const auto attachment = keywords(shape.attachmentKeywords);

  // The body has its own stream, so every keyword count meets the same body.
  Text lines(41);
  std::string body;
  body.reserve(shape.bodyBytes * 3 / 2);
  // A Japanese character is two bytes in Shift_JIS and three in UTF-8.
  size_t sjisBytes = 0;
  while (sjisBytes < shape.bodyBytes) {
    const std::u16string line = lines.Line(36);
    body += Utf8(line) + "\r\n";
    // An estimate: ASCII units count double and CR LF not at all. A 40-unit line with one mail
    // word counts 80 but takes 75 bytes in Shift_JIS.
    sjisBytes += line.size() * 2;
  }
  // The same signature 0 is in the settings when the shape has signatures, and the recipients use
  // its domains. It comes on top of bodyBytes.
  body += SignatureUtf8(0);

  // Both choices test attachmentBytes and must agree: the multipart header opens a delimiter that
  // only AttachedFile closes.
  Workload w = Assemble(SettingsUtf8(shape, feeling, attachment), Recipients(shape),
                        shape.attachmentBytes ? MultipartHeader(kBoundary) : kTextPartHeader, body,
                        shape.attachmentBytes ? AttachedFile(shape.attachmentBytes) : "");
  for (const auto* list : {&feeling, &attachment}) {
    for (const auto& k : *list) w.keywordsUtf8 += Utf8(k) + "\n";
  }
  return w;
}

namespace {

// Lines are 998 letters, the longest a mail line may be, plus CR LF, so the size rounds up to a
// multiple of 1000: 2500 gives 3000, and 0 gives an empty body.
std::string OneLetterBody(size_t bytes) {
  std::string line(998, 'a');
  line += "\r\n";
  // The body has its own stream, so every keyword count meets the same body.
  Text lines(41);
  std::string body;
  body.reserve(bytes + line.size());
  while (body.size() < bytes) body += line;
  return body;
}

std::string EmptySettings(const std::string& attachKeyword) {
  return "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><config_root><config_group_of_sign/>"
         "<config_group_of_attachfile><keyword_of_attachfile>" +
         attachKeyword + "</keyword_of_attachfile></config_group_of_attachfile><config_group_of_custmized/></config_root>";
}

}  // namespace

// A length of 4 gives "aaab". The body has no b, so nothing matches, yet a plain search compares
// many letters before failing at each position. The length must be at least 1, as 0 wraps the
// subtraction.
Workload LongKeywordOverOneLetter(size_t keywordLength, size_t bodyBytes) {
  const std::string keyword = std::string(keywordLength - 1, 'a') + "b";
  Workload w = Assemble(EmptySettings(keyword), "a@example.jp", kTextPartHeader, OneLetterBody(bodyBytes), "");
  w.keywordsUtf8 = keyword + "\n";
  return w;
}

// The boundary has the same form and also needs a length of at least 1. No delimiter follows the
// opening one, so the text part runs to the end of the message.
Workload LongBoundaryOverOneLetter(size_t boundaryLength, size_t bodyBytes) {
  const std::string boundary = std::string(boundaryLength - 1, 'a') + "b";
  return Assemble(EmptySettings("ab"), "a@example.jp", MultipartHeader(boundary), OneLetterBody(bodyBytes), "");
}

namespace {

// partHeader must not end with CR LF: the line break added here would then form a blank line and
// end the part's headers early.
std::string WithNamedPart(const std::string& partHeader) {
  return "From: sender@example.jp\r\nTo: a@client.example\r\nSubject: workload\r\nMIME-Version: 1.0\r\n" +
         MultipartHeader(kBoundary) + "body\r\n--" + kBoundary + "\r\n" + partHeader +
         "\r\nContent-Transfer-Encoding: base64\r\n\r\nAAAA\r\n--" + kBoundary + "--\r\n";
}

}  // namespace

std::string SemicolonDisposition(size_t semicolons) {
  return WithNamedPart("Content-Type: application/octet-stream\r\nContent-Disposition: attachment; x" +
                       std::string(semicolons, ';'));
}

// Each repeat is 10 bytes, so 25 gives a name of 30. It opens an encoded word, but the closing ?=
// never occurs.
std::string RepeatedEncodedWordName(size_t nameBytes) {
  std::string name;
  name.reserve(nameBytes + 10);
  while (name.size() < nameBytes) name += "=?x?B?AAAA";
  return WithNamedPart("Content-Type: application/octet-stream\r\nContent-Disposition: attachment; filename=\"" + name +
                       "\"");
}

// Level n's header is a part of level n - 1, and no level is closed. Depth 2 uses boundaries 0, 1
// and 2 with the file inside 2; depth 0 is one plain multipart.
std::string NestedMultiparts(size_t depth) {
  std::string source = "From: sender@example.jp\r\nTo: a@client.example\r\nSubject: workload\r\nMIME-Version: 1.0\r\n"
                       "Content-Type: multipart/mixed; boundary=\"=_nested_0\"\r\n\r\n";
  for (size_t level = 1; level <= depth; ++level) {
    source += "--=_nested_" + std::to_string(level - 1) + "\r\nContent-Type: multipart/mixed; boundary=\"=_nested_" +
              std::to_string(level) + "\"\r\n\r\n";
  }
  source += "--=_nested_" + std::to_string(depth) +
            "\r\nContent-Type: application/octet-stream; name=\"deep.bin\"\r\n\r\nAAAA\r\n";
  return source;
}

std::string Rfc2231Sections(size_t sections) {
  std::string header = "Content-Type: application/octet-stream\r\nContent-Disposition: attachment";
  for (size_t i = 0; i < sections; ++i) {
    // Only section 0 carries the charset and language prefix. Each section decodes to one A, so
    // three sections name the file AAA.
    header += ";\r\n filename*" + std::to_string(i) + (i == 0 ? "*=us-ascii''%41" : "*=%41");
  }
  return WithNamedPart(header);
}

std::string PlainMessageOfSize(size_t bytes) {
  std::string source = "From: sender@example.jp\r\nTo: a@client.example\r\nSubject: workload\r\nMIME-Version: 1.0\r\n";
  source += kTextPartHeader;
  const size_t header = source.size();
  // The guard keeps the subtraction from wrapping when the headers alone reach the size. Otherwise
  // the total exceeds the request by less than 1000 bytes.
  source += OneLetterBody(bytes > header ? bytes - header : 0);
  return source;
}

std::string RecipientCheckSettings() {
  return "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><config_root><config_group_of_sign/>"
         "<config_group_of_attachfile/><config_group_of_custmized/>"
         "<config_of_recipient_check confirm_outside_recipients=\"1\"><internal_domain>example.jp</internal_domain>"
         "</config_of_recipient_check></config_root>";
}

// Walks the text with one bit of state, whether the output is in kanji mode, and writes an escape
// sequence only when that changes.
std::string ShiftJisToIso2022Jp(const std::string& sjis) {
  std::string out;
  out.reserve(sjis.size() + sjis.size() / 8);
  bool kanji = false;
  for (size_t i = 0; i < sjis.size(); ++i) {
    const auto c = static_cast<unsigned char>(sjis[i]);
    const bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xEF);
    if (!lead) {
      // Half-width katakana, single bytes 0xA1 to 0xDF, end up here too.
      if (c >= 0x80) throw std::runtime_error("not JIS X 0208 or ASCII");
      // CR and LF also take this path, so every line ends in ASCII mode, as ISO-2022-JP requires.
      if (kanji) out += "\x1b(B";
      kanji = false;
      out += static_cast<char>(c);
      continue;
    }
    if (i + 1 >= sjis.size()) throw std::runtime_error("lead byte at the end");
    const auto t = static_cast<unsigned char>(sjis[++i]);
    // One lead byte covers two JIS rows; a trail byte below 0x9F means the first. 0x82 0xA0 gives
    // 0x24 0x22, and 0x83 0x41 gives 0x26 - 1 = 0x25 and 0x22.
    int j1 = (c - (c >= 0xE0 ? 0xB0 : 0x70)) * 2;
    int j2;
    if (t < 0x9F) {
      --j1;
      // Shift_JIS skips trail byte 0x7F, so those from 0x80 move down one more: 0x7E gives 0x5F
      // and 0x80 gives 0x60.
      j2 = t - 0x1F - (t >= 0x80 ? 1 : 0);
    } else {
      j2 = t - 0x7E;
    }
    if (!kanji) out += "\x1b$B";
    kanji = true;
    out += static_cast<char>(j1);
    out += static_cast<char>(j2);
  }
  if (kanji) out += "\x1b(B";
  return out;
}

}  // namespace pwbench
