/*
 * Runs the terminal form on standard input and standard error, ignoring the owner window.
 */
#include <iostream>

#include "dialogs/InputKeyDialog.h"

namespace pw {

bool InputKeyword(void*, const std::string& caption, const std::string& prompt, std::string& text) {
  return AskKeywordInTerminal(caption, prompt, text, std::cin, std::cerr);
}

}  // namespace pw
