#pragma once

// What a check asks the user: a request the window layer shows and answers.

#include <functional>
#include <string>

namespace pw {

// Texts are ANSI (Shift_JIS).
struct PromptRequest {
  std::string title;       // "警告" or "確認"
  std::string text;
  std::string yesCaption;
  std::string noCaption;
  bool question = false;   // question-mark icon instead of the warning icon
};

// True only when the user pressed Yes.
using Prompt = std::function<bool(const PromptRequest&)>;

// The standard captions and titles, in Shift_JIS.
std::string StandardYesCaption();   // "はい(&Y)"
std::string StandardNoCaption();    // "いいえ(&N)"
std::string WarningTitle();         // "警告"
std::string ConfirmTitle();         // "確認"

// A warning with the given text and captions.
PromptRequest WarningRequest(std::string text, std::string yesCaption, std::string noCaption);

}  // namespace pw
