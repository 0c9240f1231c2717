#pragma once

// Prompts seam.
//   Windows: a Form of our own (MessageBox cannot rename its buttons nor
//            make Escape answer No), centred on the screen, modal over the
//            thread's windows, the No button focused; the error box is the
//            system's message box.
//   POSIX:   the title, the text and the captions on standard error in UTF-8,
//            one answer line from standard input; "y" or "yes" in any case is
//            Yes, anything else or the end of input is No.

#include <iosfwd>
#include <string>

#include "checks/PromptRequest.h"

namespace pw::ui {

bool ShowPrompt(const PromptRequest& request);

// A warning prompt with the given captions.
bool ShowWarning(const Prompt& prompt, const std::string& text,
                 const std::string& yesCaption, const std::string& noCaption);

// An error message box with one OK button, for errors reported to the user.
void ShowErrorBox(const std::string& text);

// The terminal form of the prompt that POSIX shows: the request on `out` in
// UTF-8, then one line read from `in`.
bool AskInTerminal(const PromptRequest& request, std::istream& in, std::ostream& out);

// How tests and the stand-in host find and drive the Windows prompt: a dialog
// whose title is the request's title and which carries the window property
// kPromptProperty; its Yes and No buttons have the control IDs IDYES and IDNO,
// the text and the icon are static controls with the IDs below.
inline constexpr int kPromptYesId = 6;  // IDYES
inline constexpr int kPromptNoId = 7;   // IDNO
inline constexpr int kPromptTextId = 1000;
inline constexpr int kPromptIconId = 1001;
inline constexpr wchar_t kPromptProperty[] = L"Postwarden.Prompt";

}  // namespace pw::ui
