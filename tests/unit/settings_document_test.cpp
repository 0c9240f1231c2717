/*
 * Runs the checks of TCheckSign against a settings file that is missing, broken, hostile, replaced
 * or full of odd characters. A test builds the checker over a temporary data folder, gives it a
 * message and recipients, scripts the answers of the prompt and then calls the checks. The
 * folder's file may change while the checker lives, so what counts is the file's state at the
 * moment of a check. A check gives 0 when nothing was found or the user agreed and -1 when the
 * user refused, so the recorded prompts tell the first two apart.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "checks/uPostwarden.h"
#include "unit/checks_fixture.h"

namespace pw {
namespace {

// The body holds a keyword of every kind and ends with the signature, so a
// check that read this settings file would prompt.
const char kEverything[] =
    "<config_group_of_sign><sign name=\"s\">Taro<domain>a.com</domain></sign></config_group_of_sign>"
    "<config_group_of_attachfile><keyword_of_attachfile>添付</keyword_of_attachfile></config_group_of_attachfile>"
    "<config_group_of_custmized><keyword_of_custmized>結婚<message_of_custmized>M</message_of_custmized>"
    "</keyword_of_custmized></config_group_of_custmized>";

// Each file here must be refused as a whole: a reader that kept the part it could still parse
// would find the keywords of kEverything and ask the user.
TEST(SettingsDocumentTest, EveryCheckPassesSilentlyWhenTheFileDoesNotLoad) {
  struct Case {
    const char* name;
    std::string bytes;  // empty: no file at all
  };
  // Used for the case that is cut short: dropping the last 5 bytes leaves "</config_" at the end,
  // so all keywords are intact and just the closing tag is broken.
  const std::string wellFormed =
      Utf8ToAnsi(std::string("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><config_root>") + kEverything + "</config_root>");
  // What an external entity names would make every check prompt, were it read.
  testing::TempFolder elsewhere;
  const std::string named = elsewhere.Ansi() + "named.xml";
  testing::WriteBytes(named, Utf8ToAnsi(kEverything));
  std::string namedUrl = "file:///" + Utf16ToUtf8(AnsiToUtf16(named));
  // A Windows path has backslashes, while a file URL needs forward slashes.
  std::replace(namedUrl.begin(), namedUrl.end(), '\\', '/');
  const std::string head = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>";
  std::string laughs = "<!ENTITY a \"" + Utf8ToAnsi(kEverything) + "\">";
  // Builds ten entities, b to k, which each name the one before ten times. Expanding &k; in full
  // would give 10^10 copies of the text of a.
  for (char name = 'b'; name <= 'k'; ++name) {
    laughs += std::string("<!ENTITY ") + name + " \"";
    // Arithmetic on a char gives an int, so the cast is needed to get the letter back.
    for (int i = 0; i < 10; ++i) laughs += std::string("&") + static_cast<char>(name - 1) + ";";
    laughs += "\">";
  }
  std::string nested;
  // The tags are closed again below, so the file is well-formed and its depth is the one thing
  // that can make the load fail.
  for (int i = 0; i < 300; ++i) nested += "<n>";
  nested += Utf8ToAnsi(kEverything);
  for (int i = 0; i < 300; ++i) nested += "</n>";
  const Case cases[] = {
      {"missing", ""},
      {"cut short", wellFormed.substr(0, wellFormed.size() - 5)},
      {"not XML", "keyword=添付"},
      {"entity expansion", head + "<!DOCTYPE config_root [" + laughs + "]><config_root>&k;</config_root>"},
      {"external entity", head + "<!DOCTYPE config_root [<!ENTITY e SYSTEM \"" + namedUrl +
                              "\">]><config_root>&e;</config_root>"},
      {"external parameter entity", head + "<!DOCTYPE config_root [<!ENTITY % e SYSTEM \"" + namedUrl +
                                        "\"> %e;]><config_root/>"},
      {"300 levels of nesting", head + "<config_root>" + nested + "</config_root>"},
  };
  testing::ScriptedPrompt prompt;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDataFolder folder;
    // A fresh folder without a write has no settings file, which is what the "missing" case needs.
    if (!c.bytes.empty()) folder.WriteBytes(c.bytes);
    prompt.Answer({});
    TCheckSign checker(folder.Path().c_str(), "mb/", prompt.Callable());
    // The text has the feeling keyword, the attachment keyword and, as its last line, the
    // signature of kEverything.
    checker.SetSource(testing::PlainMessage("結婚の書類を添付します。\r\nTaro"));
    // The signature belongs to a.com, so a recipient at other.com would make the signature check
    // ask.
    checker.CollectRecipientDomains("x@other.com", "", "");
    EXPECT_EQ(checker.CheckFeeling(), 0);
    EXPECT_EQ(checker.CheckAttachment(), 0);
    EXPECT_EQ(checker.CheckSignature(), 0);
    EXPECT_TRUE(prompt.seen.empty());
  }
}

TEST(SettingsDocumentTest, EveryCheckReadsTheFileAnew) {
  testing::TempDataFolder folder;
  testing::ScriptedPrompt prompt;
  TCheckSign checker(folder.Path().c_str(), "mb/", prompt.Callable());
  checker.SetSource(testing::PlainMessage("結婚の書類を添付します。\r\nTaro"));
  checker.CollectRecipientDomains("x@other.com", "", "");
  prompt.Answer({});
  // Runs before the folder has a settings file. The same checker must then notice the file written
  // below.
  EXPECT_EQ(checker.CheckFeeling(), 0);

  folder.WriteSettings(kEverything);
  prompt.Answer({true, true, true});
  EXPECT_EQ(checker.CheckFeeling(), 0);
  EXPECT_EQ(checker.CheckAttachment(), 0);
  EXPECT_EQ(checker.CheckSignature(), 0);
  // The three results of 0 would also come from checks that found nothing; the count proves that
  // all three asked.
  EXPECT_EQ(prompt.seen.size(), 3u);
}

// One run parses the file once while it stays the same; a file changed
// between two checks of the run, even to one of the same size, counts from
// the next check on.
TEST(SettingsDocumentTest, AFileChangedWithinARunCountsFromTheNextCheck) {
  testing::TempDataFolder folder;
  testing::ScriptedPrompt prompt;
  TCheckSign checker(folder.Path().c_str(), "mb/", prompt.Callable());
  checker.SetSource(testing::PlainMessage("結婚の書類を添付します。\r\nTaro"));
  checker.CollectRecipientDomains("x@other.com", "", "");
  // Both keywords passed in below are two double-byte characters long, so the two files have the
  // same size and a comparison of sizes alone would miss the change.
  auto settings = [](const char* attachmentKeyword) {
    return std::string("<config_group_of_attachfile><keyword_of_attachfile>") + attachmentKeyword +
           "</keyword_of_attachfile></config_group_of_attachfile>";
  };
  folder.WriteSettings(settings("請求"));
  prompt.Answer({});
  // Makes the checker read the first file, so that the next checks start from settings it already
  // knows.
  EXPECT_EQ(checker.CheckFeeling(), 0);
  EXPECT_EQ(checker.CheckAttachment(), 0);

  folder.WriteSettings(settings("添付"));
  prompt.Answer({false});
  // The message holds 添付 but not 請求, so a prompt can come only from the second file; the refusal
  // turns it into -1.
  EXPECT_EQ(checker.CheckAttachment(), -1);
  ASSERT_EQ(prompt.seen.size(), 1u);
  EXPECT_NE(prompt.seen[0].text.find("\"添付\""), std::string::npos);

  // A deleted file counts as a change too: the keywords read before must not live on.
  std::remove((folder.Path() + "Postwarden.xml").c_str());
  prompt.Answer({});
  EXPECT_EQ(checker.CheckAttachment(), 0);
}

// The keywords of a file are read together; each still reads as it would on
// its own, a character Shift_JIS cannot hold becoming its own '?'.
TEST(SettingsDocumentTest, KeywordsReadTogetherKeepTheirOwnTexts) {
  testing::TempDataFolder folder;
  testing::ScriptedPrompt prompt;
  TCheckSign checker(folder.Path().c_str(), "mb/", prompt.Callable());
  // Five keywords: one becomes "caf?", one is empty, one starts with a character that takes two
  // UTF-16 units yet must give a single '?', and two are plain.
  folder.WriteSettings(
      "<config_group_of_attachfile><keyword_of_attachfile>caf&#233;</keyword_of_attachfile>"
      "<keyword_of_attachfile/><keyword_of_attachfile>&#x1F600;x</keyword_of_attachfile>"
      "<keyword_of_attachfile>添付</keyword_of_attachfile><keyword_of_attachfile>請求</keyword_of_attachfile>"
      "</config_group_of_attachfile>");
  checker.SetSource(testing::PlainMessage("caf? と ?x を添付します。"));
  prompt.Answer({true, true, true});
  EXPECT_EQ(checker.CheckAttachment(), 0);
  // The empty keyword and 請求, which the message lacks, do not ask, which leaves three of the five,
  // in file order.
  ASSERT_EQ(prompt.seen.size(), 3u);
  EXPECT_NE(prompt.seen[0].text.find("\"caf?\""), std::string::npos);
  EXPECT_NE(prompt.seen[1].text.find("\"?x\""), std::string::npos);
  EXPECT_NE(prompt.seen[2].text.find("\"添付\""), std::string::npos);
}

}  // namespace
}  // namespace pw
