#pragma once

// Scripted answers to the plug-in's prompts where they are dialogs (Windows):
// a timer of the calling thread, which runs inside each prompt's modal loop,
// answers it with the next press. Where prompts read standard input (POSIX)
// there is nothing to press.

#include <memory>
#include <string>
#include <vector>

namespace pwhost {

// One press: "yes" and "no" click those buttons, "escape" and "enter" are the
// keys, "close" is the window's close box.
bool IsPress(const std::string& word);

class Presser {
 public:
  // Null, with the reason in `error`, when prompts cannot be pressed here.
  static std::unique_ptr<Presser> Start(std::vector<std::string> presses, std::string& error);
  virtual ~Presser() = default;
  // Empty when every press answered a prompt and no prompt came beyond them
  // (those are closed); else what went differently.
  virtual std::string Mismatch() const = 0;
  // Each prompt as it was shown, in UTF-8: title, text and button captions.
  virtual std::vector<std::string> Shown() const = 0;
};

}  // namespace pwhost
