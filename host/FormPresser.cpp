/*
 * Decides which words a press list may hold, so that a list can be refused before a form is
 * opened.
 */
#include "FormPresser.h"

namespace pwhost {

bool IsFormPress(const std::string& word) {
  static const char* const words[] = {"ok", "cancel", "contact", "close", "enter", "escape", "tab", "space", "delete"};
  for (const char* w : words) {
    if (word == w) return true;
  }
  // Exactly one ASCII letter may follow "alt+". Further down, "type:" may stand alone and types
  // nothing, but "shot:" needs a file name.
  if (word.size() == 5 && word.rfind("alt+", 0) == 0) {
    const char c = word[4];
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  }
  return word.rfind("type:", 0) == 0 || (word.rfind("shot:", 0) == 0 && word.size() > 5);
}

}  // namespace pwhost
