/*
 * Checks when CheckAttachment asks about a message that mentions an attachment but has none. The
 * fixture writes keywords into a temporary settings folder, and its helper runs one check on a new
 * store and checker with scripted answers. The tests then read the verdict, 0 to send and -1 to
 * stop, and the prompts the script recorded. SetSource has to come before the check, which works
 * on the source set last.
 */
#include <gtest/gtest.h>

#include <thread>

#include "checks/Checker.h"
#include "platform/error.h"
#include "unit/checks_fixture.h"

namespace pw {
namespace {

using test::MessageWithPart;
using test::PlainMessage;

class CheckAttachmentTest : public ::testing::Test {
 protected:
  // The third keyword element is empty. It must match nothing: an empty string is found in any
  // text and would add a third prompt to the first test.
  void SetUp() override {
    folder.WriteSettings(
        "<config_group_of_attachfile>"
        "<keyword_of_attachfile>添付</keyword_of_attachfile>"
        "<keyword_of_attachfile>見積書</keyword_of_attachfile>"
        "<keyword_of_attachfile/>"
        "</config_group_of_attachfile>");
  }

  // After a call, prompt.seen holds the prompts of that call alone, so a test can call this
  // repeatedly and count from zero.
  int Check(const std::u16string& source, std::vector<bool> answers = {}) {
    prompt.Answer(std::move(answers));
    SettingsStore store(folder.Path().c_str(), "mb/");
    Checker checker(store, prompt.Callable());
    checker.SetSource(source);
    return checker.CheckAttachment();
  }

  static std::string Warning(const std::string& keyword) {
    return "メール本文に添付確認キーワード\"" + keyword +
           "\"がありますが\r\nファイルが添付されていないようです。\r\n無視して送信しますか？";
  }

  test::TempDataFolder folder;
  test::ScriptedPrompt prompt;
};

TEST_F(CheckAttachmentTest, WarnsPerKeywordInFileOrderUntilAnswerIsNotYes) {
  // The body has 見積書 before 添付, the settings have them the other way round. The prompts must
  // follow the settings.
  const std::u16string source = PlainMessage("見積書を添付します。");

  EXPECT_EQ(Check(source, {true, true}), 0);
  ASSERT_EQ(prompt.seen.size(), 2u);
  EXPECT_EQ(prompt.seen[0].title, "警告");
  EXPECT_EQ(prompt.seen[0].text, Warning("添付"));
  EXPECT_EQ(prompt.seen[0].yes, "送信");
  EXPECT_EQ(prompt.seen[0].no, "中止");
  EXPECT_EQ(prompt.seen[1].text, Warning("見積書"));

  EXPECT_EQ(Check(source, {false}), -1);
  EXPECT_EQ(prompt.seen.size(), 1u) << "the second keyword is never shown";
}

TEST_F(CheckAttachmentTest, OnlyAMessageWithoutAttachmentIsSearched) {
  struct Case {
    const char* name;
    std::u16string source;
    bool prompts;
  };
  // Line breaks are taken out before the search, so 添 CR LF 付 still matches. A content type
  // without the semicolon after multipart/mixed does not count as an attachment.
  const Case cases[] = {
      {"file attached", MessageWithPart("添付します"), false},
      {"multipart/mixed without its semicolon", MessageWithPart("添付します", "multipart/mixed"), true},
      {"split by a line break", PlainMessage("添\r\n付します"), true},
      {"no keyword", PlainMessage("こんにちは"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Check(c.source, {true}), 0);
    EXPECT_EQ(prompt.seen.size(), c.prompts ? 1u : 0u);
  }
}

TEST_F(CheckAttachmentTest, AnAttachedMessageNeverOpensTheSettings) {
#ifdef _WIN32
  // A thread without COM cannot create an XML document: only a check that
  // tries to open the settings fails there. The comment takes the file out
  // of the forms the checks read without the engine.
  folder.WriteSettings(
      "<!-- read by the engine --><config_group_of_attachfile>"
      "<keyword_of_attachfile>添付</keyword_of_attachfile></config_group_of_attachfile>");
  bool attachedThrew = false, plainThrew = false;
  // Starts at a value that is neither verdict, so a check that never returned cannot pass for a 0.
  int attachedVerdict = -2;
  // A new thread has not initialised COM, whatever the test's own thread has done. The exceptions
  // are caught inside it because one leaving a std::thread ends the process, and the join makes
  // the captured locals ready to read.
  std::thread([&] {
    SettingsStore store(folder.Path().c_str(), "mb/");
    Checker checker(store, prompt.Callable());
    checker.SetSource(MessageWithPart("添付します"));
    try {
      attachedVerdict = checker.CheckAttachment();
    } catch (const Error&) {
      attachedThrew = true;
    }
    // The counter-check: the same checker with a plain message needs the keywords and must fail
    // here. Without it the first half would prove nothing on a thread that can open the settings.
    checker.SetSource(PlainMessage("添付します"));
    try {
      checker.CheckAttachment();
    } catch (const Error&) {
      plainThrew = true;
    }
  }).join();
  EXPECT_FALSE(attachedThrew);
  EXPECT_EQ(attachedVerdict, 0);
  EXPECT_TRUE(plainThrew) << "the thread could create XML documents after all";
  EXPECT_TRUE(prompt.seen.empty());
#else
  GTEST_SKIP() << "needs a platform where a thread can be without an XML engine";
#endif
}

// The body has "attached" in lower case and PDF in full-width letters, so neither keyword matches
// and no answer is scripted.
TEST_F(CheckAttachmentTest, LetterCaseAndWidthCount) {
  folder.WriteSettings("<keyword_of_attachfile>Attached</keyword_of_attachfile><keyword_of_attachfile>PDF</keyword_of_attachfile>");
  EXPECT_EQ(Check(PlainMessage("see attached ＰＤＦ"), {}), 0);
  EXPECT_TRUE(prompt.seen.empty());
}

}  // namespace
}  // namespace pw
