#pragma once

// Answers the Windows prompts that code under test shows on this thread.
//
//   PromptDriver driver({PromptAction::Yes, PromptAction::Escape});
//   bool first = pw::ui::ShowPrompt(request);   // answered Yes
//   bool second = pw::ui::ShowPrompt(request);  // answered with Escape
//   driver.Seen()[0].text ...
//
// The tick loop runs inside the prompt's modal loop, finds the prompt by its
// window property, records what it shows and answers with the next scripted
// action. The keys go through the dialog's own keyboard handling. A prompt
// beyond the script is answered with the close box and recorded as unexpected.

#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>

#include "drivers/Controls.h"
#include "drivers/Screenshot.h"
#include "drivers/TickLoop.h"
#endif

#include "ui/Prompt.h"

namespace pw::drivers {

enum class PromptAction { Yes, No, Escape, Enter, Close };

struct SeenPrompt {
  std::wstring title;
  std::wstring text;
  std::wstring yesCaption;
  std::wstring noCaption;
  bool noFocused = false;
  bool unexpected = false;
#ifdef _WIN32
  HWND window = nullptr;
  HWND owner = nullptr;
  HICON icon = nullptr;
  RECT frame{};     // screen coordinates
  RECT textArea{};  // screen coordinates
  RECT yesArea{};
  RECT noArea{};
  LOGFONTW font{};  // the text's font, as it was while shown
  std::vector<HWND> disabledWindows;  // thread windows other than the prompt that were disabled
#endif
};

#ifdef _WIN32

class PromptDriver {
 public:
  explicit PromptDriver(std::vector<PromptAction> script)
      : script_(std::move(script)), loop_(30, [this] { return Step(); }, [](const std::string&) {}) {}
  PromptDriver(const PromptDriver&) = delete;
  PromptDriver& operator=(const PromptDriver&) = delete;

  const std::vector<SeenPrompt>& Seen() const { return seen_; }

  // Called once a prompt has been recorded and before it is answered.
  void OnShown(void (*hook)(HWND prompt)) { onShown_ = hook; }

  // Saves what the window shows, its title bar included, as a PNG file.
  static bool SaveScreenshot(HWND window, const std::wstring& path) { return SaveScreenshotPng(window, path); }

 private:
  static HWND FindPrompt() {
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), &PromptDriver::Match, reinterpret_cast<LPARAM>(&found));
    return found;
  }

  static BOOL CALLBACK Match(HWND window, LPARAM param) {
    if (GetPropW(window, ui::kPromptProperty) != nullptr && GetPropW(window, kAnswered) == nullptr &&
        IsWindowVisible(window) && IsWindowEnabled(window)) {
      *reinterpret_cast<HWND*>(param) = window;
      return FALSE;
    }
    return TRUE;
  }

  static BOOL CALLBACK CollectDisabled(HWND window, LPARAM param) {
    auto* seen = reinterpret_cast<SeenPrompt*>(param);
    if (window != seen->window && IsWindowVisible(window) && !IsWindowEnabled(window)) {
      seen->disabledWindows.push_back(window);
    }
    return TRUE;
  }

  static RECT ScreenRect(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return r;
  }

  // A prompt is answered as it comes: nothing is waited for.
  std::string Step() {
    HWND prompt = FindPrompt();
    if (prompt == nullptr) return {};
    SetPropW(prompt, kAnswered, reinterpret_cast<HANDLE>(1));

    SeenPrompt seen;
    seen.window = prompt;
    seen.owner = GetWindow(prompt, GW_OWNER);
    seen.title = TextOf(prompt);
    HWND text = GetDlgItem(prompt, ui::kPromptTextId);
    HWND yes = GetDlgItem(prompt, ui::kPromptYesId);
    HWND no = GetDlgItem(prompt, ui::kPromptNoId);
    seen.text = TextOf(text);
    seen.yesCaption = TextOf(yes);
    seen.noCaption = TextOf(no);
    seen.noFocused = GetFocus() == no;
    seen.icon = reinterpret_cast<HICON>(SendDlgItemMessageW(prompt, ui::kPromptIconId, STM_GETICON, 0, 0));
    seen.frame = ScreenRect(prompt);
    seen.textArea = ScreenRect(text);
    seen.yesArea = ScreenRect(yes);
    seen.noArea = ScreenRect(no);
    if (HFONT font = reinterpret_cast<HFONT>(SendMessageW(text, WM_GETFONT, 0, 0))) {
      GetObjectW(font, sizeof seen.font, &seen.font);
    }
    EnumThreadWindows(GetCurrentThreadId(), &PromptDriver::CollectDisabled, reinterpret_cast<LPARAM>(&seen));
    seen.unexpected = next_ >= script_.size();
    PromptAction action = seen.unexpected ? PromptAction::Close : script_[next_++];
    seen_.push_back(seen);
    if (onShown_ != nullptr) onShown_(prompt);

    // The prompt may still be on screen for a moment after being answered.
    switch (action) {
      case PromptAction::Yes:
        SendMessageW(yes, BM_CLICK, 0, 0);
        break;
      case PromptAction::No:
        SendMessageW(no, BM_CLICK, 0, 0);
        break;
      case PromptAction::Escape:
        PressKey(VK_ESCAPE);
        break;
      case PromptAction::Enter:
        PressKey(VK_RETURN);
        break;
      case PromptAction::Close:
        PressCloseBox(prompt);
        break;
    }
    return {};
  }

  static constexpr const wchar_t* kAnswered = L"PromptDriver.Answered";
  std::vector<PromptAction> script_;
  size_t next_ = 0;
  std::vector<SeenPrompt> seen_;
  void (*onShown_)(HWND) = nullptr;
  TickLoop loop_;
};

#endif  // _WIN32

}  // namespace pw::drivers
