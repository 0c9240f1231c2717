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
// A thread timer runs inside the forms' modal loops. On each tick the next
// step runs with the form that takes input now (the last shown, enabled form
// of the thread, or null when none does, as while an error box is up); a
// step that returns false runs again on a later tick. Keys are posted, so the
// form's own loop and keyboard handling see them as real ones before the next
// step runs. When the steps are used up, a form still open is closed with its
// close box and the driver reports that it was left open.

#include <functional>
#include <iterator>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>

#include "ui/Form_win.h"
#include "ui/screenshot.h"
#endif

namespace pw::test {

#ifdef _WIN32

using FormStep = std::function<bool(HWND form)>;

inline std::wstring TextOf(HWND window) {
  int n = GetWindowTextLengthW(window);
  std::wstring text(static_cast<size_t>(n) + 1, L'\0');
  n = GetWindowTextW(window, text.data(), n + 1);
  text.resize(static_cast<size_t>(n > 0 ? n : 0));
  return text;
}

inline HWND Child(HWND form, int id) { return form != nullptr ? GetDlgItem(form, id) : nullptr; }

// Posted, so what the click starts (an error box, another form) runs in the
// form's own loop and not inside the driver.
inline void Click(HWND button) { PostMessageW(button, BM_CLICK, 0, 0); }

// A key pressed and released on the focused control; with `alt`, as Alt+key.
inline void PressKey(WPARAM key, bool alt = false) {
  HWND focus = GetFocus();
  const UINT scan = MapVirtualKeyW(static_cast<UINT>(key), MAPVK_VK_TO_VSC);
  const LPARAM down = 1 | (static_cast<LPARAM>(scan) << 16) | (alt ? (1LL << 29) : 0);
  const LPARAM up = down | (1LL << 30) | (1LL << 31);
  PostMessageW(focus, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, key, down);
  PostMessageW(focus, alt ? WM_SYSKEYUP : WM_KEYUP, key, up);
}

// A key pressed as a person presses it, through the system's input queue:
// the keys in `held` (Ctrl, Shift) go down before it and up after it, so the
// form and the dialog manager see their state as with a real keyboard.
inline void PressChord(const std::vector<WORD>& held, WORD key) {
  std::vector<INPUT> inputs;
  const auto add = [&](WORD vk, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    if (vk == VK_PRIOR || vk == VK_NEXT || vk == VK_LEFT || vk == VK_RIGHT || vk == VK_UP || vk == VK_DOWN) {
      input.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
    }
    inputs.push_back(input);
  };
  for (WORD modifier : held) add(modifier, false);
  add(key, false);
  add(key, true);
  for (auto it = std::rbegin(held); it != std::rend(held); ++it) add(*it, true);
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// Characters typed into the focused control, as an input method delivers them.
inline void TypeText(const std::wstring& text) {
  HWND focus = GetFocus();
  for (wchar_t c : text) PostMessageW(focus, WM_CHAR, c, 1);
}

inline void PressCloseBox(HWND form) { PostMessageW(form, WM_SYSCOMMAND, SC_CLOSE, 0); }

inline BOOL CALLBACK MatchErrorBox(HWND window, LPARAM param) {
  wchar_t cls[16] = {};
  GetClassNameW(window, cls, 16);
  if (IsWindowVisible(window) && lstrcmpW(cls, L"#32770") == 0 &&
      GetPropW(window, pw::ui::kFormProperty) == nullptr &&
      TextOf(window) == L"\u30A8\u30E9\u30FC") {  // エラー
    *reinterpret_cast<HWND*>(param) = window;
    return FALSE;
  }
  return TRUE;
}

// The error box shown on this thread, if any.
inline HWND FindErrorBox() {
  HWND found = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), &MatchErrorBox, reinterpret_cast<LPARAM>(&found));
  return found;
}

// The text of a message box: its static control that is no icon.
inline std::wstring MessageBoxText(HWND box) {
  std::wstring text;
  for (HWND c = GetWindow(box, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
    wchar_t cls[16] = {};
    GetClassNameW(c, cls, 16);
    if (lstrcmpiW(cls, L"Static") == 0 && (GetWindowLongPtrW(c, GWL_STYLE) & SS_TYPEMASK) != SS_ICON) {
      std::wstring t = TextOf(c);
      if (!t.empty()) text = t;
    }
  }
  return text;
}

inline RECT ClientRectOnScreen(HWND window) {
  RECT r{};
  GetClientRect(window, &r);
  MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

class FormDriver {
 public:
  explicit FormDriver(std::vector<FormStep> steps) : steps_(std::move(steps)) {
    active_ = this;
    timer_ = SetTimer(nullptr, 0, 20, &FormDriver::Tick);
  }
  ~FormDriver() {
    if (timer_ != 0) KillTimer(nullptr, timer_);
    active_ = nullptr;
  }
  FormDriver(const FormDriver&) = delete;
  FormDriver& operator=(const FormDriver&) = delete;

  // Every step ran and no form had to be closed by the driver.
  bool Done() const { return next_ == steps_.size() && !leftOpen_; }
  bool LeftOpen() const { return leftOpen_; }
  size_t StepsRun() const { return next_; }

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

  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    FormDriver* self = active_;
    if (self == nullptr || self->busy_) return;
    self->busy_ = true;
    try {
      self->Step();
    } catch (...) {
    }
    self->busy_ = false;
  }

  void Step() {
    HWND form = CurrentForm();
    if (next_ < steps_.size()) {
      if (steps_[next_](form)) ++next_;
      return;
    }
    if (HWND box = FindErrorBox()) {
      leftOpen_ = true;
      PostMessageW(box, WM_COMMAND, IDOK, 0);
    } else if (form != nullptr) {
      leftOpen_ = true;
      PressCloseBox(form);
    }
  }

  static inline FormDriver* active_ = nullptr;
  std::vector<FormStep> steps_;
  size_t next_ = 0;
  bool leftOpen_ = false;
  bool busy_ = false;
  UINT_PTR timer_ = 0;
};

#endif  // _WIN32

}  // namespace pw::test
