/*
 * Turns a prompt request into terminal text and a typed line into a bool, and passes warnings to
 * the caller's prompt or, when that is empty, to the built-in one. Request strings arrive in ANSI
 * and are converted to UTF-8 before they are written. The question is flushed before the read, so
 * it is visible while the input blocks.
 */
#include "ui/Prompt.h"

#include <istream>
#include <ostream>

#include "platform/text.h"
#include "ui/Caption.h"

namespace pw::ui {

bool ShowWarning(const Prompt& prompt, const std::string& text, const std::string& yesCaption,
                 const std::string& noCaption) {
  const PromptRequest request = WarningRequest(text, yesCaption, noCaption);
  return prompt ? prompt(request) : ShowPrompt(request);
}

namespace {

// Line breaks as the terminal wants them: CR LF and a lone CR become LF.
std::string TerminalText(const std::string& ansi) {
  std::string utf8 = AnsiToUtf8(ansi);
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size(); ++i) {
    if (utf8[i] == '\r') {
      out += '\n';
      if (i + 1 < utf8.size() && utf8[i + 1] == '\n') ++i;
    } else {
      out += utf8[i];
    }
  }
  return out;
}

bool IsYes(std::string line) {
  const char* blanks = " \t\r\n\f\v";
  // On a line of blanks the search gives npos, so this erases everything; below, npos + 1 wraps to
  // 0 and erases nothing more.
  line.erase(0, line.find_first_not_of(blanks));
  line.erase(line.find_last_not_of(blanks) + 1);
  for (char& c : line) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return line == "y" || line == "yes";
}

}  // namespace

bool AskInTerminal(const PromptRequest& request, std::istream& in, std::ostream& out) {
  out << "[" << TerminalText(request.title) << "]\n"
      << TerminalText(request.text) << "\n"
      << "  y: " << PlainCaption(AnsiToUtf8(request.yesCaption)) << "  /  n: " << PlainCaption(AnsiToUtf8(request.noCaption)) << " [y/N] "
      << std::flush;
  std::string line;
  if (!std::getline(in, line)) {
    // No typed Enter has ended the question's line here, so this does.
    out << "\n" << std::flush;
    return false;
  }
  return IsYes(line);
}

}  // namespace pw::ui
