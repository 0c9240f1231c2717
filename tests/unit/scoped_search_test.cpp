// The feeling and attachment checks with their switches that leave quoted
// lines and the signature out of the keyword search.

#include <gtest/gtest.h>

#include <string>

#include "checks/ScopedSearch.h"
#include "checks/Checker.h"
#include "unit/checks_fixture.h"

namespace pw {
namespace {

using checks::KeywordDetail;
using checks::LeftOut;
using checks::ScopeSwitches;
using test::PlainMessage;

// One keyword for both checks, and a registered signature that holds it too.
constexpr char kKeywordsAndSignature[] =
    "<config_group_of_sign><sign name=\"s\">山田太郎&#13;\n添付します課&#13;\n</sign></config_group_of_sign>"
    "<config_group_of_attachfile><keyword_of_attachfile>添付します</keyword_of_attachfile></config_group_of_attachfile>"
    "<config_group_of_custmized><keyword_of_custmized>添付します<message_of_custmized>本当？</message_of_custmized>"
    "</keyword_of_custmized></config_group_of_custmized>";

constexpr char kSignature[] = "\r\n山田太郎\r\n添付します課";

std::string Flag(const char* name, bool on) { return std::string(" ") + name + "=\"" + (on ? "1" : "0") + "\""; }

std::string ScopeElement(ScopeSwitches attachment, ScopeSwitches feeling) {
  return "<config_of_keyword_scope" + Flag("skip_quote_of_attachfile", attachment.quotes) +
         Flag("skip_sign_of_attachfile", attachment.signature) + Flag("skip_quote_of_custmized", feeling.quotes) +
         Flag("skip_sign_of_custmized", feeling.signature) + "/>";
}

class ScopedSearchTest : public ::testing::Test {
 protected:
  // Whether each check finds the keyword in a message with this body.
  struct Found {
    bool feeling;
    bool attachment;
  };
  Found Find(const std::string& body) {
    SettingsStore store(folder.Path().c_str(), "mb/");
    Checker checker(store, ui::ShowPrompt);
    checker.SetSource(PlainMessage(body));
    return {!checker.FindFeeling().keywords.empty(), !checker.FindAttachment().keywords.empty()};
  }

  test::TempDataFolder folder;
};

// Each switch of one check against the others of the other check: with the
// two checks' switches set opposite, each check follows its own alone.
TEST_F(ScopedSearchTest, EachCheckLeavesOutWhatItsOwnSwitchesSay) {
  struct Case {
    const char* name;
    std::string body;
    // Found with: every switch off, quotes left out, signature left out, both.
    bool off, quotes, signature, both;
  };
  const std::string sig = kSignature;
  const Case cases[] = {
      {"in the new text", "資料を添付します。" + sig, true, true, true, true},
      {"in a quoted line", "了解です。\r\n> 資料を添付します。\r\n", true, false, true, false},
      {"in a full-width quoted line", "了解です。\r\n＞資料を添付します。\r\n", true, false, true, false},
      {"in a quoted line after blanks", "了解です。\r\n 　 >> 添付します\r\n", true, false, true, false},
      {"after text that a quote mark follows", "了解です。\r\na > 添付します\r\n", true, true, true, true},
      {"in the signature only", "了解です。" + sig, true, true, false, false},
      {"in a quote and in the signature", "了解です。\r\n> 添付します" + sig, true, true, true, false},
      {"in a quote and in the new text", "> 添付します\r\n添付します" + sig, true, true, true, true},
      {"split across the end of a quoted line", "> 資料を添付し\r\nます。", true, false, true, false},
      {"split across a line break in the new text", "本文の添付\r\nします。" + sig, true, true, true, true},
      {"quote and new text with CR line ends", "> 添付します\r新しい本文\r", true, false, true, false},
      {"quote and new text with LF line ends", "新しい本文\n> 添付します\n", true, false, true, false},
      {"new text after a quote, CR line ends", "> 引用\r添付します\r", true, true, true, true},
      {"a signature that does not end the body is kept", sig + "\r\nその後に続く長い本文があります。", true, true, true,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool expected[2][2] = {{c.off, c.signature}, {c.quotes, c.both}};
    for (const bool quotes : {false, true}) {
      for (const bool signature : {false, true}) {
        SCOPED_TRACE(std::string("quotes ") + (quotes ? "out" : "in") + ", signature " + (signature ? "out" : "in"));
        const ScopeSwitches own{quotes, signature};
        const ScopeSwitches opposite{!quotes, !signature};
        folder.WriteSettings(kKeywordsAndSignature + ScopeElement(own, opposite));
        EXPECT_EQ(Find(c.body).attachment, expected[quotes][signature]) << "attachment";
        folder.WriteSettings(kKeywordsAndSignature + ScopeElement(opposite, own));
        EXPECT_EQ(Find(c.body).feeling, expected[quotes][signature]) << "feeling";
      }
    }
  }
}

// "本文の添付" + "します課長" joins the keyword across kept text alone; with a
// signature that begins with the keyword's second half, the join crosses into
// the left-out signature and does not count.
TEST_F(ScopedSearchTest, AKeywordJoinedAcrossTheSignatureStartDoesNotMatch) {
  folder.WriteSettings(
      "<config_group_of_sign><sign name=\"s\">します山田</sign></config_group_of_sign>"
      "<config_group_of_attachfile><keyword_of_attachfile>添付します</keyword_of_attachfile>"
      "</config_group_of_attachfile>" +
      ScopeElement({false, true}, {}));
  EXPECT_FALSE(Find("本文に添付\r\nします山田").attachment);
  folder.WriteSettings(
      "<config_group_of_sign><sign name=\"s\">します山田</sign></config_group_of_sign>"
      "<config_group_of_attachfile><keyword_of_attachfile>添付します</keyword_of_attachfile>"
      "</config_group_of_attachfile>");
  EXPECT_TRUE(Find("本文に添付\r\nします山田").attachment);
}

TEST_F(ScopedSearchTest, OnlyTheValueOneSwitchesOn) {
  for (const char* value : {"0", "", "true", "yes", " 1", "01"}) {
    SCOPED_TRACE(value);
    folder.WriteSettings(kKeywordsAndSignature + std::string("<config_of_keyword_scope skip_quote_of_attachfile=\"") +
                         value + "\" skip_quote_of_custmized=\"" + value + "\"/>");
    const Found found = Find("> 添付します");
    EXPECT_TRUE(found.attachment);
    EXPECT_TRUE(found.feeling);
  }
  // Only the root's first such element counts, as the settings dialog reads it.
  folder.WriteSettings(kKeywordsAndSignature +
                       std::string("<config_of_keyword_scope/><config_of_keyword_scope skip_quote_of_attachfile=\"1\"/>"));
  EXPECT_TRUE(Find("> 添付します").attachment);
}

// A reply whose quote says 添付します goes without a question once the
// switch is on; the prompt of a keyword in the new text still comes.
TEST_F(ScopedSearchTest, TheCheckAsksOnlyAboutTheTextItSearches) {
  folder.WriteSettings(kKeywordsAndSignature + ScopeElement({true, true}, {true, true}));
  test::ScriptedPrompt prompt;
  SettingsStore store(folder.Path().c_str(), "mb/");
  Checker checker(store, prompt.Callable());
  checker.SetSource(PlainMessage("承知しました。\r\n\r\n> 資料を添付します。" + std::string(kSignature)));
  prompt.Answer({});
  EXPECT_EQ(checker.CheckFeeling(), 0);
  EXPECT_EQ(checker.CheckAttachment(), 0);
  EXPECT_TRUE(prompt.seen.empty());

  checker.SetSource(PlainMessage("見積書を添付します。\r\n> 資料を添付します。"));
  prompt.Answer({true, false});
  EXPECT_EQ(checker.CheckFeeling(), 0);
  EXPECT_EQ(checker.CheckAttachment(), -1);
  EXPECT_EQ(prompt.seen.size(), 2u);
}

// What was left out, for explain: the first place of the keyword in the whole
// body and the part it touches there.
TEST_F(ScopedSearchTest, LeftOutFindingsNameTheQuotedLineOrTheSignature) {
  folder.WriteSettings(kKeywordsAndSignature + ScopeElement({true, true}, {true, false}));
  SettingsStore store(folder.Path().c_str(), "mb/");
  Checker checker(store, ui::ShowPrompt);
  checker.SetSource(PlainMessage("了解です。\r\n\r\n>添付します" + std::string(kSignature)));

  const checks::AttachmentFindings attachment = checker.FindAttachment(KeywordDetail::WithLeftOut);
  EXPECT_TRUE(attachment.keywords.empty());
  ASSERT_EQ(attachment.leftOut.size(), 1u);
  EXPECT_EQ(attachment.leftOut[0].leftOut.why, LeftOut::Why::QuotedLine);
  EXPECT_EQ(attachment.leftOut[0].leftOut.line, 3u);
  EXPECT_EQ(attachment.leftOut[0].finding.position, 6u);

  checker.SetSource(PlainMessage("了解です。" + std::string(kSignature)));
  const checks::AttachmentFindings signature = checker.FindAttachment(KeywordDetail::WithLeftOut);
  ASSERT_EQ(signature.leftOut.size(), 1u);
  EXPECT_EQ(signature.leftOut[0].leftOut.why, LeftOut::Why::Signature);
  EXPECT_EQ(signature.leftOut[0].finding.position, 9u);
  // The feeling check keeps the signature: found there, nothing left out.
  const checks::FeelingFindings feeling = checker.FindFeeling(KeywordDetail::WithLeftOut);
  ASSERT_EQ(feeling.keywords.size(), 1u);
  EXPECT_EQ(feeling.keywords[0].position, 9u);
  EXPECT_TRUE(feeling.leftOut.empty());
  // The checks themselves do not look for what they left out.
  EXPECT_TRUE(checker.FindAttachment().leftOut.empty());
}

}  // namespace
}  // namespace pw
