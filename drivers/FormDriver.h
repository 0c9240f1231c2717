#pragma once

// Drives the plug-in's forms that code under test shows on this thread.
//
//   FormDriver driver({
//       [](HWND form) { TypeText(L"abc"); return true; },
//       [](HWND form) { Click(Child(form, kOkId)); return true; },
//   });
//   bool ok = pw::InputKeyword(...);
//   EXPECT_TRUE(driver.Done());
//
// The tick loop runs inside the forms' modal loops. On each tick the next
// step runs with the form that takes input now (the last shown, enabled form
// of the thread, or null when none does, as while an error box is up); a
// step that returns false runs again on a later tick. Keys are posted, so the
// form's own loop and keyboard handling see them as real ones before the next
// step runs. When the steps are used up, or a step has waited too long, a form
// still open is closed with its close box and the driver reports that it was
// left open.

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <windows.h>

#include "drivers/Controls.h"
#include "drivers/TickLoop.h"
#include "ui/Form_win.h"
#endif

namespace pw::drivers {

#ifdef _WIN32

using FormStep = std::function<bool(HWND form)>;

// A step that runs `body` once a form takes input.
inline FormStep OnForm(std::function<void(HWND form)> body) {
  return [body = std::move(body)](HWND form) {
    if (form == nullptr) return false;
    body(form);
    return true;
  };
}

class FormDriver {
 public:
  // `deadline`: how long one step may wait before the driver gives up.
  explicit FormDriver(std::vector<FormStep> steps, std::chrono::milliseconds deadline = TickLoop::kDeadline)
      : steps_(std::move(steps)),
        loop_(20, [this] { return Step(); }, [this](const std::string& text) { GiveUp(text); }, deadline) {}
  FormDriver(const FormDriver&) = delete;
  FormDriver& operator=(const FormDriver&) = delete;

  // Every step ran and no form had to be closed by the driver.
  bool Done() const { return next_ == steps_.size() && !leftOpen_ && failure_.empty(); }
  bool LeftOpen() const { return leftOpen_; }
  std::size_t StepsRun() const { return ran_; }
  // What went wrong: what a step waited for too long, or how it failed.
  const std::string& Failure() const { return failure_; }

  // The form that takes input now.
  static HWND CurrentForm() {
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), &FormDriver::MatchForm, reinterpret_cast<LPARAM>(&found));
    return found;
  }

 private:
  static BOOL CALLBACK MatchForm(HWND window, LPARAM param) {
    if (GetPropW(window, pw::ui::kFormProperty) != nullptr && IsWindowVisible(window) &&
        IsWindowEnabled(window)) {
      *reinterpret_cast<HWND*>(param) = window;
      return FALSE;
    }
    return TRUE;
  }

  // What the driver still waits for; empty when it moved on.
  std::string Step() {
    HWND form = CurrentForm();
    if (next_ < steps_.size()) {
      if (steps_[next_](form)) {
        ran_ = ++next_;
        return {};
      }
      return "step " + std::to_string(next_ + 1) + " of " + std::to_string(steps_.size()) +
             (form != nullptr ? " on a form" : " with no form taking input");
    }
    if (HWND box = FindErrorBox()) {
      leftOpen_ = true;
      PostMessageW(box, WM_COMMAND, IDOK, 0);
      return "an error box to close after the last step";
    }
    if (form != nullptr) {
      leftOpen_ = true;
      PressCloseBox(form);
      return "a form to close after the last step";
    }
    return {};
  }

  // The steps left are dropped, so the forms close and the run goes on.
  void GiveUp(const std::string& text) {
    if (failure_.empty()) failure_ = text;
    next_ = steps_.size();
  }

  std::vector<FormStep> steps_;
  std::size_t next_ = 0;
  std::size_t ran_ = 0;
  bool leftOpen_ = false;
  std::string failure_;
  TickLoop loop_;
};

#endif  // _WIN32

}  // namespace pw::drivers
