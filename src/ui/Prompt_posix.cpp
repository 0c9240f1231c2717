/*
 * Writes prompts and errors to standard error and reads answers from standard input; an exception
 * while asking counts as No.
 */
#include <iostream>

#include "ui/Prompt.h"
#include "platform/text.h"

namespace pw::ui {

bool ShowPrompt(const PromptRequest& request) {
  try {
    return AskInTerminal(request, std::cin, std::cerr);
  } catch (...) {
    return false;
  }
}

void ShowErrorBox(const std::string& text) {
  try {
    std::string utf8 = AnsiToUtf8(text);
    std::erase(utf8, '\r');
    std::cerr << "[エラー]\n" << utf8 << std::endl;
  } catch (...) {
  }
}

}  // namespace pw::ui
