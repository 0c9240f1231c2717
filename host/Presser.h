#pragma once

// Scripted answers to the plug-in's prompts where they are dialogs (Windows):
// a watcher thread waits for each prompt of the host's process to appear and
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
  // Presses still unused when the command ends (a prompt that never came).
  virtual size_t Unused() const = 0;
};

}  // namespace pwhost
