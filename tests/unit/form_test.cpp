/*
 * Tests modal forms by playing a user while ShowModal blocks. Each FormDriver is built first with
 * a list of steps; a step gets the form's window, or null when there is none, and returns false to
 * be tried again or true to let the next one run. SampleForm counts clicks, idle calls and
 * closings, which the tests compare once ShowModal has returned. The forms exist on Windows only,
 * so elsewhere the tests are skipped.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/text.h"
#include "drivers/FormDriver.h"

namespace pw {
namespace {

#ifdef _WIN32

using drivers::Child;
using drivers::Click;
using drivers::FormDriver;
using drivers::PressKey;
using drivers::TextOf;

constexpr int kFailId = 100;
constexpr int kCountId = 101;
constexpr int kEditId = 102;
constexpr int kDoneId = 103;

// A form with a handler that fails, one that counts, an edit box and a button
// that ends the showing.
class SampleForm : public ui::Form {
 public:
  // The parameter refusals is the number of closing attempts that OnClosing turns down before it
  // lets one through.
  explicit SampleForm(HWND owner, bool withDefault = false, int refusals = 0)
      : Form(owner, nullptr, {.clientWidth = 300, .clientHeight = 120}), refusals_(refusals) {
    edit = AddEdit(kEditId, {10, 10, 200, 20});
    // The ampersands set the mnemonics F, U and D; the tests press U and D, so these letters must
    // stay distinct.
    fail = AddButton(kFailId, {10, 40, 80, 25}, "&Fail");
    count = AddButton(kCountId, {100, 40, 80, 25}, "Co&unt");
    done = AddButton(kDoneId, {190, 40, 80, 25}, "&Done");
    OnClick(fail, [] { throw Error(Utf8ToAnsi("設定ファイルを書けません")); });
    OnClick(count, [this] { ++clicks; });
    OnClick(done, [this] { SetModalResult(ui::kResultOk); });
    if (withDefault) SetDefaultButton(done);
  }
  HWND edit, fail, count, done;
  int clicks = 0;
  int idles = 0;
  int closings = 0;

 protected:
  void OnIdle() override { ++idles; }
  // The counter rises before the comparison: with refusals_ at 1 the first attempt gives 1 > 1 and
  // is refused, the second 2 > 1 and is allowed.
  bool OnClosing(int) override {
    ++closings;
    return closings > refusals_;
  }

 private:
  int refusals_;
};

#endif

TEST(FormUiTest, AnErrorInAHandlerIsShownAndTheFormGoesOn) {
#ifndef _WIN32
  GTEST_SKIP() << "Windows form";
#else
  HWND owner = CreateWindowExW(0, L"STATIC", L"owner", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                               nullptr, nullptr);
  SampleForm form(owner);
  std::wstring errorText;
  bool ownerHeld = false;
  FormDriver driver({
      [&](HWND f) {
        if (f == nullptr) return false;
        // Has to be sampled here, while the form is showing, because the owner is enabled again by
        // the time ShowModal returns.
        ownerHeld = !IsWindowEnabled(owner);
        Click(Child(f, kFailId));
        return true;
      },
      [&](HWND) {
        // Looks for the message box itself instead of using the window passed in, and is tried
        // again until the box has appeared.
        HWND box = drivers::FindErrorBox();
        if (box == nullptr) return false;
        errorText = drivers::MessageBoxText(box);
        // Posted, not sent, so the step returns at once and the box handles the button in its own
        // message loop.
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        return true;
      },
      [](HWND f) {
        if (f == nullptr) return false;
        Click(Child(f, kCountId));
        return true;
      },
      // On a loaded machine the driver's timer can be due at every look at
      // the queue for a while; the form must still find it empty before it ends.
      [&](HWND f) {
        if (f == nullptr || form.idles == 0) return false;
        Click(Child(f, kDoneId));
        return true;
      },
  });
  EXPECT_EQ(form.ShowModal(), ui::kResultOk);
  EXPECT_TRUE(driver.Done());
  // The same text that the handler threw, written as UTF-16 escapes, so the match shows that the
  // ANSI message was converted properly for display.
  EXPECT_EQ(errorText, L"\u8A2D\u5B9A\u30D5\u30A1\u30A4\u30EB\u3092\u66F8\u3051\u307E\u305B\u3093");
  EXPECT_EQ(form.clicks, 1);
  EXPECT_TRUE(ownerHeld);
  // Enabled again while the form's window still exists.
  EXPECT_TRUE(IsWindow(form.Handle()));
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_FALSE(IsWindowVisible(form.Handle()));
  EXPECT_GT(form.idles, 0);
  DestroyWindow(owner);
#endif
}

TEST(FormUiTest, EnterAndEscapeEndNothingUnlessTheFormHasADefaultButton) {
#ifndef _WIN32
  GTEST_SKIP() << "Windows form";
#else
  for (bool withDefault : {false, true}) {
    SampleForm form(nullptr, withDefault);
    bool openAfterKeys = false;
    FormDriver driver({
        [](HWND f) {
          if (f == nullptr) return false;
          PressKey(VK_ESCAPE);
          return true;
        },
        [](HWND f) {
          if (f == nullptr) return false;
          PressKey(VK_RETURN);
          return true;
        },
        [&](HWND f) {
          // Accepts a null window, since Enter may already have ended the form through its default
          // button. If the form ends before this step runs, openAfterKeys keeps its initial false,
          // which is also what the run with a default button expects.
          openAfterKeys = f != nullptr && form.ModalResult() == ui::kResultNone;
          if (f != nullptr) Click(Child(f, kDoneId));
          return true;
        },
    });
    EXPECT_EQ(form.ShowModal(), ui::kResultOk);
    EXPECT_EQ(openAfterKeys, !withDefault) << withDefault;
  }
#endif
}

TEST(FormUiTest, AClosingRefusedKeepsTheFormOpenAndMnemonicsPressButtons) {
#ifndef _WIN32
  GTEST_SKIP() << "Windows form";
#else
  // One refusal: the close box is turned down, and the later press of Done is the second closing,
  // which goes through.
  SampleForm form(nullptr, false, 1);
  bool openAfterRefusal = false;
  FormDriver driver({
      [](HWND f) {
        if (f == nullptr) return false;
        drivers::PressCloseBox(f);
        return true;
      },
      [&](HWND f) {
        openAfterRefusal = f != nullptr;
        // Presses the mnemonic of "Co&unt", which also proves that the form still reacts after the
        // refusal.
        if (f != nullptr) PressKey('U', true);
        return true;
      },
      [](HWND f) {
        if (f == nullptr) return false;
        PressKey('D', true);
        return true;
      },
  });
  EXPECT_EQ(form.ShowModal(), ui::kResultOk);
  EXPECT_TRUE(driver.Done());
  EXPECT_TRUE(openAfterRefusal);
  EXPECT_EQ(form.closings, 2);
  EXPECT_EQ(form.clicks, 1);
#endif
}

// A step that never succeeds must end the showing with what it waited for,
// not hang the test program.
TEST(FormUiTest, AStepThatNeverSucceedsGivesUpWithWhatItWaitedForAndClosesTheForm) {
#ifndef _WIN32
  GTEST_SKIP() << "Windows form";
#else
  SampleForm form(nullptr);
  std::vector<std::string> reported;
  auto& reporter = drivers::FailureReporter();
  // A copy is needed because reporter refers to the shared function object, which the next line
  // overwrites.
  const auto saved = reporter;
  reporter = [&](const std::string& text) { reported.push_back(text); };
  int result = ui::kResultNone;
  std::string failure;
  bool leftOpen = false;
  {
    // The only step never succeeds, so the driver gives up after 300 milliseconds and closes the
    // form, which makes ShowModal return the cancel result.
    FormDriver driver({[](HWND) { return false; }}, std::chrono::milliseconds(300));
    result = form.ShowModal();
    failure = driver.Failure();
    leftOpen = driver.LeftOpen();
  }
  // Restored only after the inner block has destroyed the driver, so a report made during its
  // destruction would also land in the list, where exactly one is expected.
  reporter = saved;
  EXPECT_EQ(result, ui::kResultCancel);
  EXPECT_TRUE(leftOpen);
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(reported[0], failure);
  EXPECT_NE(failure.find("for step 1 of 1 on a form"), std::string::npos) << failure;
#endif
}

}  // namespace
}  // namespace pw
