// Each allocation of an outgoing run and of the settings dialog's load and
// save fails in turn. The run must end as it would have, or in the question
// whether to send unchecked; the load in what it would have shown, or in the
// error box with nothing the next save could lose; the save in the file
// written whole, or in the error box with the old file as it was. Nothing
// may escape the export.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "alloc/failing_allocations.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/text.h"
#include "plugin/Plugin.h"
#include "dialogs/SettingsDialog.h"
#include "dialogs/SettingsDialogModel.h"
#include "fakehost/FakeHost.h"
#include "unit/checks_fixture.h"

#ifdef _WIN32
#define PW_CALL __stdcall
#else
#define PW_CALL
#endif

extern "C" int PW_CALL BKC_OnOutgoing(void* window, int mode);

namespace pw {
namespace {

namespace alloc = pw::test::alloc;
using pw::test::ReadBytes;
using pw::test::WriteBytes;

const std::string kFailureHead = "送信前のチェックができませんでした。";

// What one run showed: each prompt's text (UTF-8) and the hook's result.
struct Outcome {
  std::vector<std::string> prompts;
  int result = 0;
  bool operator==(const Outcome&) const = default;
};

std::string Describe(const Outcome& run) {
  std::string text = "result " + std::to_string(run.result);
  for (const std::string& prompt : run.prompts) text += "\n  prompt: " + prompt.substr(0, prompt.find('\n'));
  return text;
}

class OutgoingAllocationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_.dataFolder = "";
    host_.mailBox = "";
    host_.recording = false;
    ASSERT_TRUE(InitializePlugin(host_.Lookup()));
    // Every question of the checks is answered Yes; the one after a failure No.
    prompt_ = [this](const PromptRequest& request) {
      const alloc::Uncounted uncounted;
      run_.prompts.push_back(AnsiToUtf8(request.text));
      return run_.prompts.back().rfind(kFailureHead, 0) != 0;
    };
    StartChecking(folder_.Path().c_str(), "mb/", prompt_);
    folder_.WriteSettings(
        "<config_group_of_sign><sign name=\"s\">Taro<domain>example.co.jp</domain></sign></config_group_of_sign>"
        "<config_group_of_attachfile><keyword_of_attachfile>添付</keyword_of_attachfile></config_group_of_attachfile>"
        "<config_group_of_custmized><keyword_of_custmized>結婚<message_of_custmized>本当に送りますか？"
        "</message_of_custmized></keyword_of_custmized></config_group_of_custmized>");
  }
  void TearDown() override {
    OnExit();
    FinalizePlugin();
  }

  Outcome Send(std::size_t failAt) {
    run_ = Outcome{};
    alloc::FailNth(failAt);
    run_.result = BKC_OnOutgoing(test::FakeHost::kWindow, 0);
    alloc::Disarm();
    return run_;
  }

  // Every allocation of the run fails once, each in its own run.
  void FailEachAllocation() {
    // What the first run alone sets up is not counted: the process's tables,
    // and the settings file's reading, which later sends reuse (a send that
    // reads it is failed in ASendCutShortWhileReadingTheFileLeavesTheNextWhole).
    Send(0);
    const Outcome expected = Send(0);
    const std::size_t total = alloc::Counted();
    ASSERT_GT(total, 30u);
    std::size_t failedRuns = 0;
    for (std::size_t n = 1; n <= total; ++n) {
      const Outcome run = Send(n);
      if (!alloc::Failed()) continue;
      ++failedRuns;
      if (run == expected) continue;
      // The questions asked before the failure, then the one about it.
      const bool asked = !run.prompts.empty() && run.prompts.back().rfind(kFailureHead, 0) == 0;
      const std::vector<std::string> before(run.prompts.begin(), run.prompts.end() - (asked ? 1 : 0));
      const bool prefix = before.size() <= expected.prompts.size() &&
                          std::equal(before.begin(), before.end(), expected.prompts.begin());
      EXPECT_TRUE(asked && prefix && run.result == -1)
          << "allocation " << n << " of " << total << ":\n" << Describe(run) << "\nexpected\n" << Describe(expected);
      // The user reads why in words, not the name of a C++ exception.
      if (asked) {
        EXPECT_EQ(run.prompts.back().find("bad_alloc"), std::string::npos) << run.prompts.back();
      }
      if (::testing::Test::HasFailure()) return;
    }
    EXPECT_GT(failedRuns, total / 2);
  }

  pw::test::FakeHost host_;
  pw::test::FakeHost::Compose& compose = host_.compose;
  pw::test::TempDataFolder folder_;
  Outcome run_;
  Prompt prompt_;
};

TEST_F(OutgoingAllocationTest, AMessageThatAsksNothing) {
  compose.headers = {{"To", "Jiro <jiro@example.co.jp>"}};
  compose.source = Utf8ToAnsi("To: jiro@example.co.jp\r\nSubject: s\r\n\r\nこんにちは\r\nTaro\r\n");
  FailEachAllocation();
}

TEST_F(OutgoingAllocationTest, AMessageThatAsksEveryQuestion) {
  compose.headers = {{"To", "Jiro <jiro@example.co.jp>"}, {"Cc", "other@rival.example"}};
  compose.source = Utf8ToAnsi("To: jiro@example.co.jp\r\nSubject: s\r\n\r\n結婚してください\r\n添付します\r\nTaro\r\n");
  FailEachAllocation();
}

// What a send parses of the settings file is kept for the next one, so a
// send that reads the file for the first time and fails half-way must keep
// nothing half-read: the next send answers as if nothing had failed.
TEST_F(OutgoingAllocationTest, ASendCutShortWhileReadingTheFileLeavesTheNextWhole) {
  // The quoted line is left out only while the scope switch is read.
  folder_.WriteSettings(
      "<config_of_keyword_scope skip_quote_of_custmized=\"1\"/>"
      "<config_group_of_sign><sign name=\"s\">Taro<domain>example.co.jp</domain></sign></config_group_of_sign>"
      "<config_group_of_attachfile><keyword_of_attachfile>添付</keyword_of_attachfile></config_group_of_attachfile>"
      "<config_group_of_custmized><keyword_of_custmized>結婚<message_of_custmized>本当に送りますか？"
      "</message_of_custmized></keyword_of_custmized></config_group_of_custmized>");
  compose.headers = {{"To", "Jiro <jiro@example.co.jp>"}, {"Cc", "other@rival.example"}};
  compose.source =
      Utf8ToAnsi("To: jiro@example.co.jp\r\nSubject: s\r\n\r\n> 結婚してください\r\n添付します\r\nTaro\r\n");
  Send(0);
  const Outcome expected = Send(0);
  StartChecking(folder_.Path().c_str(), "mb/", prompt_);
  Send(0);
  const std::size_t total = alloc::Counted();
  ASSERT_GT(total, 50u);
  for (std::size_t n = 1; n <= total; ++n) {
    StartChecking(folder_.Path().c_str(), "mb/", prompt_);
    Send(n);
    const Outcome next = Send(0);
    EXPECT_EQ(next, expected) << "after allocation " << n << " of " << total << " failed:\n"
                              << Describe(next) << "\nexpected\n" << Describe(expected);
    if (::testing::Test::HasFailure()) return;
  }
}

// The demo's data folder: a mailbox of three signature files and a settings
// file for them.
class SettingsDialogAllocationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy(POSTWARDEN_DEMO_DATA, temp_.Path(), std::filesystem::copy_options::recursive);
    mailBox_ = std::string("Demo.mb") + files::kPathDelimiter;
    store_ = std::make_unique<SettingsStore>(temp_.Ansi().c_str(), mailBox_.c_str());
    original_ = ReadBytes(SettingsPath());
  }

  std::string SettingsPath() const { return temp_.Ansi() + "Postwarden.xml"; }

  SettingsDialogServices Services() {
    SettingsDialogServices services;
    services.inputKeyword = [](const std::string&, const std::string&, std::string&) { return false; };
    services.confirm = [](const PromptRequest&) { return false; };
    services.errorBox = [this](const std::string& text) {
      const alloc::Uncounted uncounted;
      errors_.push_back(text);
    };
    return services;
  }

  // The dialog's showing; what escapes it the view reports in the error box.
  std::unique_ptr<SettingsDialogModel> Show(std::size_t failAt) {
    errors_.clear();
    auto model = std::make_unique<SettingsDialogModel>(*store_, Services());
    alloc::FailNth(failAt);
    try {
      model->Open();
    } catch (const std::exception& e) {
      alloc::Disarm();
      errors_.push_back(pw::ErrorText(e));
    }
    alloc::Disarm();
    return model;
  }

  pw::test::TempFolder temp_;
  std::string mailBox_;
  std::unique_ptr<SettingsStore> store_;
  std::string original_;
  std::vector<std::string> errors_;
};

TEST_F(SettingsDialogAllocationTest, EndsInTheListsOrInTheErrorBoxWithNothingToLose) {
  Show(0);
  const std::string expected = SettingsListing(*Show(0));
  const std::size_t total = alloc::Counted();
  ASSERT_TRUE(errors_.empty());
  ASSERT_GT(total, 50u);
  const std::string backup = SettingsPath() + ".bak";
  for (std::size_t n = 1; n <= total; ++n) {
    SCOPED_TRACE("allocation " + std::to_string(n) + " of " + std::to_string(total));
    std::unique_ptr<SettingsDialogModel> model = Show(n);
    if (!alloc::Failed()) continue;
    for (const std::string& error : errors_) EXPECT_EQ(error.find("bad_alloc"), std::string::npos) << error;
    if (errors_.empty()) {
      EXPECT_EQ(SettingsListing(*model), expected);
    } else {
      // OK on what was shown: the old file is kept beside, or the new one
      // holds everything the old one did.
      EXPECT_TRUE(model->Close(true));
      if (ReadBytes(backup) != original_) {
        const std::string reloaded = SettingsListing(*Show(0));
        EXPECT_EQ(reloaded, expected);
      }
      std::filesystem::remove(pw::test::FsPath(backup));
      WriteBytes(SettingsPath(), original_);
    }
    if (::testing::Test::HasFailure()) return;
  }
}

TEST_F(SettingsDialogAllocationTest, ASaveCutShortKeepsTheOldFileWholeAndSaysSo) {
  const auto entries = [this] {
    std::vector<std::filesystem::path> names;
    for (const auto& entry : std::filesystem::directory_iterator(temp_.Path())) names.push_back(entry.path());
    std::sort(names.begin(), names.end());
    return names;
  };
  std::unique_ptr<SettingsDialogModel> model = Show(0);
  alloc::FailNth(0);
  ASSERT_TRUE(model->Close(true));
  alloc::Disarm();
  const std::size_t total = alloc::Counted();
  ASSERT_TRUE(errors_.empty());
  ASSERT_GT(total, 50u);
  const std::string saved = ReadBytes(SettingsPath());
  const std::vector<std::filesystem::path> before = entries();
  for (std::size_t n = 1; n <= total; ++n) {
    SCOPED_TRACE("allocation " + std::to_string(n) + " of " + std::to_string(total));
    WriteBytes(SettingsPath(), original_);
    model = Show(0);
    alloc::FailNth(n);
    const bool closed = model->Close(true);
    alloc::Disarm();
    if (!alloc::Failed()) continue;
    if (closed) {
      EXPECT_EQ(ReadBytes(SettingsPath()), saved);
    } else {
      // The dialog stays open over the error box; the file is as it was.
      EXPECT_EQ(errors_.size(), 1u);
      EXPECT_EQ(ReadBytes(SettingsPath()), original_);
    }
    EXPECT_EQ(entries(), before);
    if (::testing::Test::HasFailure()) return;
  }
}

}  // namespace
}  // namespace pw
