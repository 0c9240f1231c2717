/*
 * Turns press words into driver actions and afterwards reports how the prompts went. Starting
 * builds the driver with the whole script. Both reports are worked out afresh from the prompts the
 * driver has seen so far, so presses still waiting for a prompt count as a mismatch until then.
 */
#include <windows.h>

#include "Presser.h"
#include "drivers/PromptDriver.h"

namespace pwhost {

namespace {

using pw::drivers::PromptAction;

std::string Utf8(const std::wstring& text) {
  // The API fails on a zero length, so empty text returns early. Passing the length keeps a
  // terminator out of the result.
  if (text.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
  return out;
}

PromptAction ActionOf(const std::string& press) {
  if (press == "yes") return PromptAction::Yes;
  if (press == "escape") return PromptAction::Escape;
  if (press == "enter") return PromptAction::Enter;
  if (press == "close") return PromptAction::Close;
  // "no" lands here, and so would an unknown word, so words need checking with IsPress beforehand.
  return PromptAction::No;
}

// The driver's thread timer runs inside the prompt's modal loop on this
// thread, which is the one that calls the plug-in, as in the real host.
class DialogPresser : public Presser {
 public:
  explicit DialogPresser(const std::vector<std::string>& presses)
      : count_(presses.size()), driver_(Actions(presses)) {}

  std::string Mismatch() const override {
    size_t answered = 0, beyond = 0;
    for (const pw::drivers::SeenPrompt& seen : driver_.Seen()) (seen.unexpected ? beyond : answered) += 1;
    std::string text;
    // The comparison also guards the unsigned subtraction. With 3 presses and 2 answered prompts
    // this gives "1 press(es) found no prompt".
    if (answered < count_) text += std::to_string(count_ - answered) + " press(es) found no prompt";
    if (beyond > 0) text += (text.empty() ? "" : "; ") + std::to_string(beyond) + " prompt(s) beyond the presses were closed";
    return text;
  }

  std::vector<std::string> Shown() const override {
    std::vector<std::string> shown;
    for (const pw::drivers::SeenPrompt& seen : driver_.Seen()) {
      // One entry spans several lines: the title in brackets, the text, then both captions on an
      // indented line.
      std::string line = "[";
      line.append(Utf8(seen.title)).append("]\n").append(Utf8(seen.text));
      line.append("\n  ").append(Utf8(seen.yesCaption)).append(" / ").append(Utf8(seen.noCaption));
      shown.push_back(std::move(line));
    }
    return shown;
  }

 private:
  static std::vector<PromptAction> Actions(const std::vector<std::string>& presses) {
    std::vector<PromptAction> actions;
    for (const std::string& press : presses) actions.push_back(ActionOf(press));
    return actions;
  }

  size_t count_;
  pw::drivers::PromptDriver driver_;
};

}  // namespace

std::unique_ptr<Presser> Presser::Start(std::vector<std::string> presses, std::string&) {
  return std::make_unique<DialogPresser>(presses);
}

}  // namespace pwhost
