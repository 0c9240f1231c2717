/*
 * Asks for one line of text over two streams, showing the proposal in brackets. An empty line
 * gives an empty text, not the proposal.
 */
#include "dialogs/InputKeyDialog.h"

#include <istream>
#include <ostream>

#include "ui/ByteLimit.h"
#include "platform/text.h"

namespace pw {

bool AskKeywordInTerminal(const std::string& caption, const std::string& prompt, std::string& text,
                          std::istream& in, std::ostream& out) {
  out << AnsiToUtf8(caption) << "\n" << AnsiToUtf8(prompt) << "\n[" << AnsiToUtf8(text) << "] > " << std::flush;
  std::string line;
  if (!std::getline(in, line)) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  // Bytes that are not valid UTF-8 are taken to be ANSI already.
  std::string typed = IsValidUtf8(line) ? Utf8ToAnsi(line) : line;
  text = ui::FittingPart(typed, 0, 0, kKeywordMaxBytes);
  return true;
}

}  // namespace pw
