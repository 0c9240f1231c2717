/*
 * Turns captions with accelerator marks into plain text.
 */
#include "ui/Caption.h"

namespace pw::ui {

std::string PlainCaption(const std::string& caption) {
  std::string out;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    // "A&&B" gives "A&B"; a final "&" marks nothing and is dropped.
    if (caption[i] == '&' && i + 1 < caption.size()) ++i;
    else if (caption[i] == '&') continue;
    out += caption[i];
  }
  return out;
}

std::string CaptionWithoutMnemonic(const std::string& caption) {
  const std::size_t mark = caption.rfind("(&");
  // Four bytes from the mark to the end: "(&Q)", but not "(&Quit)".
  if (mark != std::string::npos && caption.size() - mark == 4 && caption.back() == ')') {
    return PlainCaption(caption.substr(0, mark));
  }
  return PlainCaption(caption);
}

}  // namespace pw::ui
