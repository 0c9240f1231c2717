/*
 * Lint is tested from the outside: a test puts a settings file and signature files into a
 * temporary data folder, runs Lint on it, and compares the findings or their rendered text and
 * JSON. The fixture prepares a mailbox with one signature file, and kSales is the settings element
 * that goes with it, so a test can start from a sound pair and add a defect. Lint works from what
 * is on disk, so the files have to be in place before Run is called. A finding is matched by its
 * kind, by its place, which is an element path or a file name, and by its problem text.
 */
#include "explain/Lint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/xml.h"
#include "settings/SettingsFile.h"
#include "unit/checks_fixture.h"

namespace pw::explain {
namespace {

// The name has to equal the signature file's name without its 8-byte prefix and its extension:
// "$$$00001営業部.txt" gives 営業部. Text inside the element is needed too, since a sign without text is
// a finding of its own.
const char* const kSales = "<sign name=\"営業部\">--\r\n営業部\r\n<domain>a.example</domain></sign>";

class LintTest : public ::testing::Test {
 protected:
  // The mailbox directory has to exist before the signature file can be written into it.
  LintTest() {
    std::filesystem::create_directories(test::FsPath(folder.Path() + "mb"));
    WriteSignatureFile("$$$00001営業部.txt", "--\r\n営業部\r\n");
  }

  // Name and content are given in UTF-8 and converted to the ANSI code page on their way to the
  // disk. A double-byte character therefore takes two bytes of the file name, which the test of
  // cut names depends on.
  void WriteSignatureFile(const std::string& nameUtf8, const std::string& contentUtf8) const {
    test::WriteBytes(folder.Path() + "mb/" + Utf8ToAnsi(nameUtf8), Utf8ToAnsi(contentUtf8));
  }

  std::vector<LintFinding> Run() const { return Lint(folder.Path(), "mb/"); }

  // GoogleTest builds a new fixture for each test, so files do not carry over from one test to the
  // next. Within a test they stay until they are overwritten or removed.
  test::TempDataFolder folder;
};

TEST_F(LintTest, SoundSettingsGiveNothingAndNoFileGivesNothing) {
  // No settings file has been written yet, while the mailbox already holds a signature file.
  // Neither the absent file nor a signature without a sign element counts as a problem.
  EXPECT_TRUE(Run().empty());
  // Several values sit just inside what is accepted: 999 is the highest count, as 1000 is a
  // finding in the table below; the unknown attribute "mine" is tolerated; and example.co.jp and
  // *.example.co.jp are two different entries, not a duplicate.
  folder.WriteSettings("<config_group_of_sign>" + std::string(kSales) +
                       "</config_group_of_sign><config_group_of_attachfile><keyword_of_attachfile>添付"
                       "</keyword_of_attachfile></config_group_of_attachfile><config_group_of_custmized>"
                       "<keyword_of_custmized>結婚<message_of_custmized>m</message_of_custmized>"
                       "</keyword_of_custmized></config_group_of_custmized>"
                       "<config_of_keyword_scope skip_quote_of_attachfile=\"1\" skip_sign_of_custmized=\"0\" "
                       "mine=\"kept\"/><config_of_recipient_check confirm_outside_recipients=\"1\" "
                       "only_several_outside_domains=\"0\" bcc_guard=\"1\" bcc_guard_count=\"999\">"
                       "<internal_domain>example.co.jp</internal_domain><internal_domain>*.example.co.jp"
                       "</internal_domain></config_of_recipient_check>");
  const std::vector<LintFinding> findings = Run();
  EXPECT_TRUE(findings.empty()) << RenderLintText(findings);
  EXPECT_EQ(RenderLintText(findings), "nothing found\n");
}

// Each fixture is made for one problem, which is found at its place and alone.
TEST_F(LintTest, FindsEachProblemAtItsPlace) {
  struct Case {
    const char* kind;
    std::string settings;  // the groups beside the sound signature, UTF-8
    // Looked for as a substring of the finding's place, so a bare file name is enough for a file
    // in the mailbox.
    std::string place;
    // Null means that the mailbox holds just the fixture's own file.
    const char* signatureFile = nullptr;  // a further signature file of the mailbox
    // Left at its default, the further file is written with no bytes in it.
    const char* signatureText = "";
  };
  // The position is left off so that a case can append its own. Positions start at 1 and count
  // siblings of the same name: this group is [1] although a config_group_of_sign stands before it.
  const std::string attach = "/config_root/config_group_of_attachfile[1]/keyword_of_attachfile";
  const std::string feeling = "/config_root/config_group_of_custmized[1]/keyword_of_custmized";
  const std::string sign = "/config_root/config_group_of_sign[1]/sign";
  // A case must avoid every problem but its own. The recipient cases therefore carry
  // bcc_guard_count="10", because leaving the count out is itself a "bcc-guard-count" finding, and
  // a sign named 個人 comes with a file of that name, or it would also be missing from the mailbox.
  // The duplicate cases show what is treated as equal: "a.example." and "A.example" are one
  // domain, so letter case and a final dot do not count. A wildcard is accepted only as a leading
  // "*." label, which is why "*a.example" and "a.*.example" are both found.
  const Case cases[] = {
      {"empty-keyword", "<config_group_of_attachfile><keyword_of_attachfile/></config_group_of_attachfile>",
       attach + "[1]"},
      {"keyword-line-break",
       "<config_group_of_attachfile><keyword_of_attachfile>添&#10;付</keyword_of_attachfile></config_group_of_attachfile>",
       attach + "[1]"},
      {"keyword-not-shift-jis",
       "<config_group_of_custmized><keyword_of_custmized>&#x250;<message_of_custmized>m</message_of_custmized>"
       "</keyword_of_custmized></config_group_of_custmized>",
       feeling + "[1]"},
      {"no-confirmation-message",
       "<config_group_of_custmized><keyword_of_custmized>結婚</keyword_of_custmized></config_group_of_custmized>",
       feeling + "[1]"},
      {"duplicate-keyword",
       "<config_group_of_attachfile><keyword_of_attachfile>添付</keyword_of_attachfile>"
       "<keyword_of_attachfile>添付</keyword_of_attachfile></config_group_of_attachfile>",
       attach + "[2]"},
      {"outside-group", "<keyword_of_attachfile>添付</keyword_of_attachfile>", "/config_root/keyword_of_attachfile[1]"},
      {"signature-not-in-mailbox", "<config_group_of_sign><sign name=\"旧署名\">x<domain>a</domain></sign></config_group_of_sign>",
       "/config_root/config_group_of_sign[2]/sign[1]"},
      {"signature-without-name", "<config_group_of_sign><sign>x</sign></config_group_of_sign>",
       "/config_root/config_group_of_sign[2]/sign[1]"},
      {"empty-signature", "<config_group_of_sign><sign name=\"個人\"><domain>a</domain></sign></config_group_of_sign>",
       "/config_root/config_group_of_sign[2]/sign[1]", "$$$00002個人.txt", "x\r\n"},
      {"duplicate-signature", "<config_group_of_sign>" + std::string(kSales) + "</config_group_of_sign>",
       "/config_root/config_group_of_sign[2]/sign[1]"},
      {"duplicate-domain",
       "<config_group_of_sign><sign name=\"個人\">x<domain>a</domain><domain>b</domain><domain>a</domain></sign>"
       "</config_group_of_sign>",
       "/config_root/config_group_of_sign[2]/sign[1]/domain[3]", "$$$00002個人.txt", "x\r\n"},
      {"scope-outside-root",
       "<config_group_of_attachfile><config_of_keyword_scope skip_quote_of_attachfile=\"1\"/>"
       "</config_group_of_attachfile>",
       "/config_root/config_group_of_attachfile[1]/config_of_keyword_scope[1]"},
      {"scope-repeated", "<config_of_keyword_scope/><config_of_keyword_scope skip_sign_of_custmized=\"1\"/>",
       "/config_root/config_of_keyword_scope[2]"},
      {"scope-value", "<config_of_keyword_scope skip_quote_of_custmized=\"yes\" skip_sign_of_custmized=\"0\" x=\"y\"/>",
       "/config_root/config_of_keyword_scope[1]"},
      {"internal-domain-empty", "<config_of_recipient_check bcc_guard_count=\"10\"><internal_domain>a.example</internal_domain><internal_domain>  </internal_domain></config_of_recipient_check>", "/config_root/config_of_recipient_check[1]/internal_domain[2]"},
      {"internal-domain-blank", "<config_of_recipient_check bcc_guard_count=\"10\"><internal_domain>a .example</internal_domain></config_of_recipient_check>", "/config_root/config_of_recipient_check[1]/internal_domain[1]"},
      {"internal-domain-at-sign", "<config_of_recipient_check bcc_guard_count=\"10\"><internal_domain>@</internal_domain></config_of_recipient_check>", "/config_root/config_of_recipient_check[1]/internal_domain[1]"},
      {"internal-domain-at-sign", "<config_of_recipient_check bcc_guard_count=\"10\"><internal_domain>user@a.example</internal_domain></config_of_recipient_check>", "/config_root/config_of_recipient_check[1]/internal_domain[1]"},
      {"internal-domain-wildcard", "<config_of_recipient_check bcc_guard_count=\"10\"><internal_domain>a.*.example</internal_domain></config_of_recipient_check>", "/config_root/config_of_recipient_check[1]/internal_domain[1]"},
      {"internal-domain-wildcard", "<config_of_recipient_check bcc_guard_count=\"10\"><internal_domain>*a.example</internal_domain></config_of_recipient_check>", "/config_root/config_of_recipient_check[1]/internal_domain[1]"},
      {"duplicate-internal-domain", "<config_of_recipient_check bcc_guard_count=\"10\"><internal_domain>*.a.example</internal_domain><internal_domain>b.example</internal_domain><internal_domain>*.A.Example</internal_domain></config_of_recipient_check>", "/config_root/config_of_recipient_check[1]/internal_domain[3]"},
      {"duplicate-internal-domain", "<config_of_recipient_check bcc_guard_count=\"10\"><internal_domain>a.example.</internal_domain><internal_domain>A.example</internal_domain></config_of_recipient_check>", "/config_root/config_of_recipient_check[1]/internal_domain[2]"},
      {"internal-domain-empty-label", "<config_of_recipient_check bcc_guard_count=\"10\"><internal_domain>a..example</internal_domain></config_of_recipient_check>", "/config_root/config_of_recipient_check[1]/internal_domain[1]"},
      {"internal-domain-empty-label", "<config_of_recipient_check bcc_guard_count=\"10\"><internal_domain>*..example</internal_domain></config_of_recipient_check>", "/config_root/config_of_recipient_check[1]/internal_domain[1]"},
      {"internal-domain-skipped", "<config_of_recipient_check bcc_guard_count=\"10\"><internal_domain>a.example</internal_domain><internal_domain><!-- HQ -->example.co.jp</internal_domain></config_of_recipient_check>", "/config_root/config_of_recipient_check[1]/internal_domain[2]"},
      {"internal-domain-skipped", "<config_of_recipient_check bcc_guard_count=\"10\"><internal_domain>\n  <!-- HQ -->example.co.jp<?note?></internal_domain></config_of_recipient_check>", "/config_root/config_of_recipient_check[1]/internal_domain[1]"},
      {"bcc-guard-count", "<config_of_recipient_check bcc_guard_count=\"0\"/>", "/config_root/config_of_recipient_check[1]"},
      {"bcc-guard-count", "<config_of_recipient_check bcc_guard_count=\"1000\"/>", "/config_root/config_of_recipient_check[1]"},
      {"bcc-guard-count", "<config_of_recipient_check bcc_guard_count=\"ten\"/>", "/config_root/config_of_recipient_check[1]"},
      {"bcc-guard-count", "<config_of_recipient_check bcc_guard=\"1\"/>", "/config_root/config_of_recipient_check[1]"},
      {"recipient-switch-value", "<config_of_recipient_check bcc_guard=\"on\" bcc_guard_count=\"5\"/>", "/config_root/config_of_recipient_check[1]"},
      {"recipient-check-repeated",
       "<config_of_recipient_check bcc_guard_count=\"10\"/><config_of_recipient_check bcc_guard_count=\"10\"/>",
       "/config_root/config_of_recipient_check[2]"},
      {"recipient-check-outside-root",
       "<config_group_of_attachfile><config_of_recipient_check bcc_guard_count=\"10\"/></config_group_of_attachfile>",
       "/config_root/config_group_of_attachfile[1]/config_of_recipient_check[1]"},
      {"internal-domain-outside", "<internal_domain>a.example</internal_domain>", "/config_root/internal_domain[1]"},
      {"empty-signature-file", "", "$$$00002個人.txt", "$$$00002個人.txt", ""},
      {"duplicate-signature-file-name", "", "営業部.txt", "$$$00002営業部.txt", "--\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // The sound group comes first, so a sign group brought by the case is the second of its name,
    // hence config_group_of_sign[2] in the expected places. Writing again replaces the settings of
    // the previous case.
    folder.WriteSettings("<config_group_of_sign>" + std::string(kSales) + "</config_group_of_sign>" + c.settings);
    std::filesystem::path extra;
    if (c.signatureFile) {
      WriteSignatureFile(c.signatureFile, c.signatureText);
      extra = test::FsPath(folder.Path() + "mb/" + Utf8ToAnsi(c.signatureFile));
    }
    const std::vector<LintFinding> findings = Run();
    // This has to stop the test on a mismatch, because the lines below read findings[0]. Exactly
    // one finding also proves that the sound part of the fixture adds nothing.
    ASSERT_EQ(findings.size(), 1u) << RenderLintText(findings);
    EXPECT_EQ(findings[0].kind, c.kind);
    EXPECT_NE(findings[0].place.find(c.place), std::string::npos) << findings[0].place;
    // A file left behind would disturb later cases: the empty 個人 file, for one, would add a second
    // finding to the case after it.
    if (c.signatureFile) std::filesystem::remove(extra);
  }
}

// Shift_JIS entries are looked at by characters: 機 (8B 40) holds no '@',
// and 帰 (8B 41) and 蟻 (8B 61) are two entries, not one spelled twice.
TEST_F(LintTest, DoubleByteEntriesAreSoundAndDistinct) {
  // The bytes 40, 41 and 61 are '@', 'A' and 'a' in ASCII. A search or a case fold done byte by
  // byte would see an at sign in 機 and turn 帰 into 蟻. The entries with "*." repeat the comparison
  // behind a wildcard.
  folder.WriteSettings("<config_group_of_sign>" + std::string(kSales) +
                       "</config_group_of_sign><config_of_recipient_check bcc_guard_count=\"10\">"
                       "<internal_domain>機械.jp</internal_domain><internal_domain>帰.example</internal_domain>"
                       "<internal_domain>蟻.example</internal_domain><internal_domain>*.帰.example</internal_domain>"
                       "<internal_domain>*.蟻.example</internal_domain></config_of_recipient_check>");
  const std::vector<LintFinding> findings = Run();
  EXPECT_TRUE(findings.empty()) << RenderLintText(findings);
}

// A display name that the 8-byte prefix cuts inside a double-byte character
// ("$$$1234" and 亜, whose trail byte 0x9F is left) is stored under what it
// becomes through UTF-16, and the dialog finds it again by that name.
TEST_F(LintTest, ANameCutInsideACharacterCountsAsItsFileAsTheSaveDoes) {
  // "$$$1234" is seven bytes, so the eighth byte of the prefix is the lead byte of 亜 or 萱. What
  // remains is a lone trail byte followed by "1", which is no valid pair.
  WriteSignatureFile("$$$1234亜1.txt", "cut\r\n");
  WriteSignatureFile("$$$1234萱1.txt", "cut\r\n");
  SettingsStore store(folder.Path().c_str(), "mb/");
  SettingsLists lists;
  SettingsSession listsSession;
  test::SaveWithADomainForEverySignature(store, lists);
  // Loading again after the save checks the round trip: a domain comes back only if its stored
  // name still leads to the signature file.
  store.LoadSettings(lists, listsSession);
  // The fixture's 営業部 and the two cut names make three.
  ASSERT_EQ(lists.signatures.RootCount(), 3u);
  for (std::size_t i = 0; i < lists.signatures.RootCount(); ++i) {
    ASSERT_EQ(lists.signatures.Root(i)->ChildCount(), 1u) << "the save keeps every signature's domain";
  }

  // Both cut names are stored as "?1", so the file cannot tell their domains
  // apart; and neither element is foreign to the mailbox.
  std::vector<std::string> kinds;
  for (const LintFinding& finding : Run()) kinds.push_back(finding.kind);
  // The finding about the files comes before the one about the elements. A
  // "signature-not-in-mailbox" here would mean that Lint derives the name from the file
  // differently than the save does.
  EXPECT_EQ(kinds, (std::vector<std::string>{"duplicate-signature-file-name", "duplicate-signature"}))
      << RenderLintText(Run());
}

// However deep and long-named the elements above it, a finding's place keeps
// the first and last steps of its path and the beginning of each long name.
TEST_F(LintTest, ADeepPlaceIsShortenedInTheMiddle) {
  const std::string longName(100, 'n');
  std::string open, close;
  for (int i = 0; i < 20; ++i) {
    open += "<" + longName + ">";
    close = "</" + longName + ">" + close;
  }
  // The empty first "a" makes the one that holds the keyword a[2], which shows that positions
  // survive the shortening. The keyword is both empty and outside its group, two separate problems
  // in the table above, hence two findings.
  folder.WriteSettings("<config_group_of_sign>" + std::string(kSales) + "</config_group_of_sign>" + open +
                       "<a/><a><keyword_of_attachfile/></a>" + close);
  const std::vector<LintFinding> findings = Run();
  ASSERT_EQ(findings.size(), 2u) << RenderLintText(findings);
  const std::string shown = std::string(63, 'n') + "…[1]";
  // The full path has 23 steps: config_root, twenty long names, "a" and the keyword. The first
  // three and the last four are shown, which leaves 16 for the middle. A name of 100 characters is
  // cut to 63 and an ellipsis, and its position is kept.
  EXPECT_EQ(findings[0].place, "/config_root/" + shown + "/" + shown + "/...(16 levels)/" + shown + "/" + shown +
                                   "/a[2]/keyword_of_attachfile[1]");
}

// A keyword with a line break, an override and an 8-bit CSI is one finding
// on one line; a signature file's name cannot retitle or clear the terminal.
TEST_F(LintTest, ControlCharactersAreShownEscaped) {
  // Character references bring in the controls, since Shift_JIS has no bytes for U+202E. XML 1.0
  // does not admit ESC even as a reference, so that one is tried through a file name below.
  folder.WriteSettings("<config_group_of_sign>" + std::string(kSales) +
                       "</config_group_of_sign><config_group_of_attachfile><keyword_of_attachfile>添&#10;付"
                       "&#x202E;&#x9B;2J</keyword_of_attachfile></config_group_of_attachfile>");
#ifndef _WIN32
  // Only POSIX lets a file's name hold controls.
  WriteSignatureFile("$$$00002\x1b]2;owned\x07\x1b[2J.txt", "");
#endif
  const std::vector<LintFinding> findings = Run();
  const std::string text = RenderLintText(findings);
  // The cast matters where char is signed: the bytes of UTF-8 text from 0x80 up would be negative
  // and fail the comparison.
  for (const char c : text) EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << text;
  // U+202E and U+009B are encoded in bytes of 0x80 and above, which the loop over single bytes
  // lets through, so both sequences are searched for by themselves.
  EXPECT_EQ(text.find("\xE2\x80\xAE"), std::string::npos) << text;
  EXPECT_EQ(text.find("\xC2\x9B"), std::string::npos) << text;
  EXPECT_NE(text.find("the keyword \"添\\n付\\u202e\\u009b2J\" holds a line break"), std::string::npos) << text;
#ifndef _WIN32
  // The file is empty so that it causes a finding, which brings its name into the output.
  EXPECT_NE(text.find("\\x1b]2;owned\\x07\\x1b[2J.txt: the signature's text is empty"), std::string::npos) << text;
  // One line break per finding shows that none of the breaks came from a keyword or a name.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), static_cast<std::ptrdiff_t>(findings.size())) << text;
#endif
  const std::string json = RenderLintJson(findings);
  EXPECT_NE(json.find("添\\n付\\u202e\\u009b2J"), std::string::npos) << json;
}

TEST_F(LintTest, AFileThatDoesNotLoadOrHasBadBytesIsNamed) {
  // WriteBytes takes the whole file as it is, so the elements can be left unclosed here.
  folder.WriteBytes("<config_root><config_group_of_sign>");
  std::vector<LintFinding> findings = Run();
  ASSERT_EQ(findings.size(), 1u);
  EXPECT_EQ(findings[0].kind, "settings-unreadable");
  EXPECT_EQ(findings[0].place, "Postwarden.xml");

  // The bytes 85 40 are appended after the conversion, because they stand for no character and
  // could not be produced from UTF-8 text. The declaration names Shift_JIS, so they are judged by
  // that encoding.
  folder.WriteBytes(Utf8ToAnsi("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><config_root><config_group_of_sign>" +
                               std::string(kSales) + "</config_group_of_sign><config_group_of_attachfile>"
                               "<keyword_of_attachfile>a") +
                    "\x85\x40" + "</keyword_of_attachfile></config_group_of_attachfile></config_root>");
  findings = Run();
  // Other findings may follow the first, so their number is left open.
  ASSERT_FALSE(findings.empty());
  EXPECT_EQ(findings[0].kind, "invalid-bytes") << RenderLintText(findings);
}

// A text beyond the limit is named with the limit, whatever its length: at
// 10 MB it once ended lint with an allocation failure and no output.
TEST_F(LintTest, ATextBeyondTheLimitIsNamedWithTheLimit) {
  WriteSignatureFile("$$$00002Long.txt", std::string(xml::kMaxTextLength + 1, 's'));
  // The first length is one character over the limit, the smallest that must be refused.
  for (const std::size_t length : {xml::kMaxTextLength + 1, std::size_t{10'000'001}}) {
    SCOPED_TRACE(length);
    folder.WriteBytes("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><config_root>\n<config_group_of_sign>"
                      "<sign name=\"Long\">" +
                      std::string(length, 's') +
                      "</sign></config_group_of_sign><config_group_of_attachfile><keyword_of_attachfile>k"
                      "</keyword_of_attachfile></config_group_of_attachfile></config_root>");
    const std::vector<LintFinding> findings = Run();
    ASSERT_EQ(findings.size(), 2u) << RenderLintText(findings);
    EXPECT_EQ(findings[0].kind, "signature-file-too-long");
    EXPECT_EQ(findings[1].kind, "text-too-long");
    EXPECT_NE(findings[1].problem.find("line 2 "), std::string::npos) << findings[1].problem;
    EXPECT_NE(findings[1].problem.find("1000000 characters"), std::string::npos) << findings[1].problem;
    // rfind with position 0 tests whether the text begins with the pattern, without searching the
    // rest.
    EXPECT_EQ(RenderLintJson(findings).rfind("[{\"kind\":\"signature-file-too-long\"", 0), 0u);
  }
}

// A sparse gigabyte is refused by its size, before any of it is read.
TEST_F(LintTest, AFileOverTheSizeLimitIsNamedWithTheLimit) {
  // A small, well-formed file is written first and then stretched to 2^30 bytes, sixteen times 64
  // MB, so its size is what gets reported.
  folder.WriteSettings("");
  test::Lengthen(folder.Path() + "Postwarden.xml", std::uint64_t{1} << 30);
  const std::vector<LintFinding> findings = Run();
  ASSERT_EQ(findings.size(), 1u) << RenderLintText(findings);
  EXPECT_EQ(findings[0].kind, "settings-too-large");
  EXPECT_EQ(findings[0].place, "Postwarden.xml");
  EXPECT_NE(findings[0].problem.find("larger than 64 MB"), std::string::npos) << findings[0].problem;
}

TEST_F(LintTest, JsonListsKindPlaceAndProblem) {
  folder.WriteSettings("<config_group_of_sign>" + std::string(kSales) +
                       "</config_group_of_sign><config_group_of_attachfile><keyword_of_attachfile/>"
                       "</config_group_of_attachfile>");
  // The whole output is compared, so the order of the keys, the absence of spaces and the final
  // line break are all fixed by this test.
  EXPECT_EQ(RenderLintJson(Run()),
            "[{\"kind\":\"empty-keyword\",\"place\":\"/config_root/config_group_of_attachfile[1]/"
            "keyword_of_attachfile[1]\",\"problem\":\"the keyword is empty: it never matches\"}]\n");
}

}  // namespace
}  // namespace pw::explain
