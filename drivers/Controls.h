#pragma once

// What the drivers do to the plug-in's windows and read from them, as a
// person would: clicks and keys go through the windows' own message loops.

#include <iterator>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>

#include "platform/text.h"
#include "ui/Form_win.h"
#endif

namespace pw::drivers {

#ifdef _WIN32

inline std::wstring TextOf(HWND window) {
  int n = GetWindowTextLengthW(window);
  std::wstring text(static_cast<size_t>(n) + 1, L'\0');
  n = GetWindowTextW(window, text.data(), n + 1);
  text.resize(static_cast<size_t>(n > 0 ? n : 0));
  return text;
}

// ANSI (Shift_JIS) text as the windows show it.
inline std::wstring AnsiWide(const std::string& ansi) {
  const std::u16string text = AnsiToUtf16(ansi);
  return std::wstring(text.begin(), text.end());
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

#endif  // _WIN32

}  // namespace pw::drivers
