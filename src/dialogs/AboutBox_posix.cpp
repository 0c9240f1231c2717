/*
 * Writes the plug-in's about texts and the inquiry address to standard error, one a line,
 * converting the design's ANSI texts to UTF-8 and ignoring the owner window.
 */
#include <iostream>

#include "dialogs/AboutDesign.h"
#include "dialogs/AboutBox.h"
#include "platform/text.h"

namespace pw {

void ShowAboutBox(void*) {
  const AboutDesign d = PostwardenAboutDesign();
  std::cerr << AnsiToUtf8(d.caption) << "\n"
            << AnsiToUtf8(d.productNameText) << "\n"
            << AnsiToUtf8(d.productVersionText) << "\n"
            << AnsiToUtf8(d.companyNameText) << "\n"
            << AnsiToUtf8(d.copyrightText) << "\n"
            << InquiryAddress() << "\n";
}

}  // namespace pw
