#include "explain/Lint.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/xml.h"
#include "unit/checks_fixture.h"

namespace pw::explain {
namespace {

const char* const kSales = "<sign name=\"営業部\">--\r\n営業部\r\n<domain>a.example</domain></sign>";

class LintTest : public ::testing::Test {
 protected:
  LintTest() {
    std::filesystem::create_directories(testing::FsPath(folder.Path() + "mb"));
    WriteSignatureFile("$$$00001営業部.txt", "--\r\n営業部\r\n");
  }

  void WriteSignatureFile(const std::string& nameUtf8, const std::string& contentUtf8) const {
    testing::WriteBytes(folder.Path() + "mb/" + Utf8ToAnsi(nameUtf8), Utf8ToAnsi(contentUtf8));
  }

  std::vector<LintFinding> Run() const { return Lint(folder.Path(), "mb/"); }

  testing::TempDataFolder folder;
};

TEST_F(LintTest, SoundSettingsGiveNothingAndNoFileGivesNothing) {
  EXPECT_TRUE(Run().empty());
  folder.WriteSettings("<config_group_of_sign>" + std::string(kSales) +
                       "</config_group_of_sign><config_group_of_attachfile><keyword_of_attachfile>添付"
                       "</keyword_of_attachfile></config_group_of_attachfile><config_group_of_custmized>"
                       "<keyword_of_custmized>結婚<message_of_custmized>m</message_of_custmized>"
                       "</keyword_of_custmized></config_group_of_custmized>"
                       "<config_of_keyword_scope skip_quote_of_attachfile=\"1\" skip_sign_of_custmized=\"0\" "
                       "mine=\"kept\"/>");
  const std::vector<LintFinding> findings = Run();
  EXPECT_TRUE(findings.empty()) << RenderLintText(findings);
  EXPECT_EQ(RenderLintText(findings), "nothing found\n");
}

// Each fixture is made for one problem, which is found at its place and alone.
TEST_F(LintTest, FindsEachProblemAtItsPlace) {
  struct Case {
    const char* kind;
    std::string settings;  // the groups beside the sound signature, UTF-8
    std::string place;
    const char* signatureFile = nullptr;  // a further signature file of the mailbox
    const char* signatureText = "";
  };
  const std::string attach = "/config_root/config_group_of_attachfile[1]/keyword_of_attachfile";
  const std::string feeling = "/config_root/config_group_of_custmized[1]/keyword_of_custmized";
  const std::string sign = "/config_root/config_group_of_sign[1]/sign";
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
      {"empty-signature-file", "", "$$$00002個人.txt", "$$$00002個人.txt", ""},
      {"duplicate-signature-file-name", "", "営業部.txt", "$$$00002営業部.txt", "--\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    folder.WriteSettings("<config_group_of_sign>" + std::string(kSales) + "</config_group_of_sign>" + c.settings);
    std::filesystem::path extra;
    if (c.signatureFile) {
      WriteSignatureFile(c.signatureFile, c.signatureText);
      extra = testing::FsPath(folder.Path() + "mb/" + Utf8ToAnsi(c.signatureFile));
    }
    const std::vector<LintFinding> findings = Run();
    ASSERT_EQ(findings.size(), 1u) << RenderLintText(findings);
    EXPECT_EQ(findings[0].kind, c.kind);
    EXPECT_NE(findings[0].place.find(c.place), std::string::npos) << findings[0].place;
    if (c.signatureFile) std::filesystem::remove(extra);
  }
}

TEST_F(LintTest, AFileThatDoesNotLoadOrHasBadBytesIsNamed) {
  folder.WriteBytes("<config_root><config_group_of_sign>");
  std::vector<LintFinding> findings = Run();
  ASSERT_EQ(findings.size(), 1u);
  EXPECT_EQ(findings[0].kind, "settings-unreadable");
  EXPECT_EQ(findings[0].place, "Postwarden.xml");

  folder.WriteBytes(Utf8ToAnsi("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><config_root><config_group_of_sign>" +
                               std::string(kSales) + "</config_group_of_sign><config_group_of_attachfile>"
                               "<keyword_of_attachfile>a") +
                    "\x85\x40" + "</keyword_of_attachfile></config_group_of_attachfile></config_root>");
  findings = Run();
  ASSERT_FALSE(findings.empty());
  EXPECT_EQ(findings[0].kind, "invalid-bytes") << RenderLintText(findings);
}

// A text beyond the limit is named with the limit, whatever its length: at
// 10 MB it once ended lint with an allocation failure and no output.
TEST_F(LintTest, ATextBeyondTheLimitIsNamedWithTheLimit) {
  WriteSignatureFile("$$$00002Long.txt", std::string(xml::kMaxTextLength + 1, 's'));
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
    EXPECT_EQ(RenderLintJson(findings).rfind("[{\"kind\":\"signature-file-too-long\"", 0), 0u);
  }
}

TEST_F(LintTest, JsonListsKindPlaceAndProblem) {
  folder.WriteSettings("<config_group_of_sign>" + std::string(kSales) +
                       "</config_group_of_sign><config_group_of_attachfile><keyword_of_attachfile/>"
                       "</config_group_of_attachfile>");
  EXPECT_EQ(RenderLintJson(Run()),
            "[{\"kind\":\"empty-keyword\",\"place\":\"/config_root/config_group_of_attachfile[1]/"
            "keyword_of_attachfile[1]\",\"problem\":\"the keyword is empty: it never matches\"}]\n");
}

}  // namespace
}  // namespace pw::explain
