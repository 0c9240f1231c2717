/*
 * Checks that CheckFeeling asks once for each configured keyword it finds in the message body, in
 * the order of the settings, and stops at the first answer that is not yes. A helper builds a new
 * store and checker per call, so the settings a test has just written are the ones read. Most
 * tests use scripted answers and inspect the recorded prompts. The last one puts up the real
 * Windows dialog and lets a driver operate it. A verdict of 0 means send and -1 means do not send.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "checks/Checker.h"
#include "drivers/PromptDriver.h"
#include "unit/checks_fixture.h"

namespace pw {
namespace {

using test::MessageWithPart;
using test::PlainMessage;

class CheckFeelingTest : public ::testing::Test {
 protected:
  // The settings must be written before this is called. Afterwards prompt.seen holds just the
  // prompts of this call.
  int Check(const std::u16string& source, std::vector<bool> answers = {}) {
    prompt.Answer(std::move(answers));
    SettingsStore store(folder.Path().c_str(), "mb/");
    Checker checker(store, prompt.Callable());
    checker.SetSource(source);
    return checker.CheckFeeling();
  }

  test::TempDataFolder folder;
  test::ScriptedPrompt prompt;
};

TEST_F(CheckFeelingTest, OnePromptPerKeywordInFileOrderUntilAnswerIsNotYes) {
  folder.WriteSettings(
      "<config_group_of_custmized>"
      "<keyword_of_custmized>結婚<message_of_custmized>本当に結婚を申し込みますか？</message_of_custmized></keyword_of_custmized>"
      "<keyword_of_custmized>辞めます<message_of_custmized>退職の話です。</message_of_custmized></keyword_of_custmized>"
      "<keyword_of_custmized>お金<message_of_custmized>お金の話です。</message_of_custmized></keyword_of_custmized>"
      "</config_group_of_custmized>");
  // The body has 辞めます before 結婚, yet the 結婚 prompt comes first because its element does. With the
  // answers yes and no the check ends at the second prompt, so お金 is not asked about although the
  // body contains it.
  const std::u16string source = PlainMessage("会社を辞めます。\r\nそして結婚してください。\r\nお金も");

  EXPECT_EQ(Check(source, {true, false}), -1);
  ASSERT_EQ(prompt.seen.size(), 2u);
  EXPECT_EQ(prompt.seen[0].title, "警告");
  EXPECT_EQ(prompt.seen[0].text, "本当に結婚を申し込みますか？");
  EXPECT_EQ(prompt.seen[0].yes, "送信する");
  EXPECT_EQ(prompt.seen[0].no, "考え直す");
  EXPECT_EQ(prompt.seen[1].text, "退職の話です。");

  EXPECT_EQ(Check(source, {true, true, true}), 0);
  EXPECT_EQ(prompt.seen.size(), 3u);

  EXPECT_EQ(Check(source, {false}), -1) << "No on the first prompt ends the check";
  EXPECT_EQ(prompt.seen.size(), 1u);
}

// A long keyword against a multi-megabyte body of near misses: found only
// where it is whole, also at the very end.
TEST_F(CheckFeelingTest, ALongKeywordAgainstAMultiMegabyteBody) {
  // The keyword has 2000 characters, 1999 times あ and one い, at three bytes each in UTF-8. The
  // byte offsets used below are therefore multiples of three and never cut a character.
  std::string keyword;
  for (int i = 0; i < 1999; ++i) keyword += "あ";
  keyword += "い";
  folder.WriteSettings("<config_group_of_custmized><keyword_of_custmized>" + keyword +
                       "<message_of_custmized>M</message_of_custmized></keyword_of_custmized>"
                       "</config_group_of_custmized>");
  // A line repeats the keyword up to its last character and then has う: 5997 + 3 + 2 = 6002 bytes,
  // about a thousand lines for 6 MB. A search that starts again at each position compares nearly
  // 2000 characters again and again.
  std::string nearMisses;
  while (nearMisses.size() < (6u << 20)) nearMisses += keyword.substr(0, 3 * 1999) + "う\r\n";
  // The cut case splits the keyword after 1000 characters and still matches, as lines are joined
  // before the search. The short case drops the first あ. The う that ends the near misses keeps it
  // from borrowing an あ from the line before.
  const struct {
    const char* label;
    std::string body;
    std::size_t prompts;
  } cases[] = {
      {"near misses only", nearMisses, 0},
      {"at the very end", nearMisses + keyword, 1},
      {"cut by a line break", nearMisses + keyword.substr(0, 3 * 1000) + "\r\n" + keyword.substr(3 * 1000), 1},
      {"one character short", nearMisses + keyword.substr(3), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(Check(PlainMessage(c.body), {true}), 0);
    EXPECT_EQ(prompt.seen.size(), c.prompts);
  }
}

// Three occurrences give one prompt, and the second message element of the keyword is ignored.
TEST_F(CheckFeelingTest, OnlyTheFirstMessageIsShownOnceWhateverTheOccurrences) {
  folder.WriteSettings(
      "<config_group_of_custmized><keyword_of_custmized>結婚"
      "<message_of_custmized>一つ目</message_of_custmized><message_of_custmized>二つ目</message_of_custmized>"
      "</keyword_of_custmized></config_group_of_custmized>");
  EXPECT_EQ(Check(PlainMessage("結婚、結婚、結婚"), {true}), 0);
  ASSERT_EQ(prompt.seen.size(), 1u);
  EXPECT_EQ(prompt.seen[0].text, "一つ目");
}

TEST_F(CheckFeelingTest, KeywordIsSearchedInTheBodyAloneExactly) {
  struct Case {
    const char* name;
    const char* keyword;
    std::u16string source;
    bool prompts;
  };
  // Two cases show that lines are joined with nothing between them: "end." CR LF "Next" matches
  // "end.Next". The Shift_JIS case matches because the keyword itself turns into "x?y", which the
  // body has literally.
  const Case cases[] = {
      {"split by a line break", "プロポーズ", PlainMessage("これはプロ\r\nポーズです"), true},
      {"across the join of two lines", "end.Next", PlainMessage("the end.\r\nNext line"), true},
      {"other letter case", "URGENT", PlainMessage("this is urgent"), false},
      {"other width", "ＡＢＣ", PlainMessage("ABC"), false},
      {"only in the header part", "test", PlainMessage("nothing here"), false},
      {"only in the attached part", "secret", MessageWithPart("nothing here", "multipart/mixed;", "secret"), false},
      // On its way through Shift_JIS the Hangul syllable becomes '?'.
      {"character Shift_JIS lacks", "x한y", PlainMessage("x?y"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The settings are rewritten for each case, which works because Check opens a new store every
    // time.
    folder.WriteSettings(std::string("<config_group_of_custmized><keyword_of_custmized>") + c.keyword +
                         "<message_of_custmized>M</message_of_custmized></keyword_of_custmized></config_group_of_custmized>");
    EXPECT_EQ(Check(c.source, {true}), 0);
    EXPECT_EQ(prompt.seen.size(), c.prompts ? 1u : 0u);
  }
}

TEST_F(CheckFeelingTest, ElementsWithoutTextNeverMatchNorFail) {
  // An empty keyword saved with a message has the message element as its
  // first child: the message text must not be taken for the keyword.
  folder.WriteSettings(
      "<config_group_of_custmized>"
      "<keyword_of_custmized/>"
      "<keyword_of_custmized><message_of_custmized>message text</message_of_custmized></keyword_of_custmized>"
      "<keyword_of_custmized>silent</keyword_of_custmized>"
      "<keyword_of_custmized>hello<message_of_custmized/></keyword_of_custmized>"
      "</config_group_of_custmized>"
      "<keyword_of_custmized>outside the group<message_of_custmized>found anywhere</message_of_custmized></keyword_of_custmized>");
  // The body contains the text of all four non-empty candidates, but only two may prompt. "silent"
  // has no message element and is skipped, while "hello" has an empty one and prompts with empty
  // text. "message text" is no keyword.
  EXPECT_EQ(Check(PlainMessage("message text, silent, hello, outside the group"), {true, true}), 0);
  ASSERT_EQ(prompt.seen.size(), 2u);
  EXPECT_EQ(prompt.seen[0].text, "") << "a message saved empty is shown empty";
  // A keyword element outside the group element counts too, and comes after those inside it in
  // file order.
  EXPECT_EQ(prompt.seen[1].text, "found anywhere");
}

TEST_F(CheckFeelingTest, OnlyTheYesButtonOfTheRealPromptSends) {
#ifdef _WIN32
  using drivers::PromptAction;
  folder.WriteSettings(
      "<keyword_of_custmized>結婚<message_of_custmized>本当に送りますか？</message_of_custmized></keyword_of_custmized>");
  struct Case {
    PromptAction action;
    int verdict;
  };
  // Enter gives -1 because the No button has the focus when the dialog opens, which the noFocused
  // expectation below confirms. Only pressing Yes itself yields 0.
  const Case cases[] = {
      {PromptAction::No, -1}, {PromptAction::Escape, -1}, {PromptAction::Close, -1},
      {PromptAction::Enter, -1}, {PromptAction::Yes, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.action));
    // The driver has to exist before CheckFeeling runs, since the check waits inside the dialog
    // until something answers it. It holds one action because one keyword matches.
    drivers::PromptDriver driver({c.action});
    SettingsStore store(folder.Path().c_str(), "mb/");
    Checker checker(store, ui::ShowPrompt);
    checker.SetSource(test::PlainMessage("結婚してください"));
    EXPECT_EQ(checker.CheckFeeling(), c.verdict);
    ASSERT_EQ(driver.Seen().size(), 1u);
    const drivers::SeenPrompt& seen = driver.Seen()[0];
    EXPECT_EQ(seen.title, L"警告");
    EXPECT_EQ(seen.text, L"本当に送りますか？");
    EXPECT_EQ(seen.yesCaption, L"送信する");
    EXPECT_EQ(seen.noCaption, L"考え直す");
    EXPECT_TRUE(seen.noFocused);
  }
#else
  GTEST_SKIP() << "the prompt is a dialog on Windows only";
#endif
}

}  // namespace
}  // namespace pw
