#pragma once

// Scripted presses for the plug-in's forms shown on their own (the show
// command). Windows: a thread timer that runs inside the form's modal loop
// presses the next word on each tick and replaces the shell's opening of web
// addresses by a line in Shown(). POSIX shows no forms: nothing to press.
//
// Words: ok, cancel, contact (the buttons of that name), close (the close
// box), enter, escape, tab, space, delete (keys), alt+X (Alt with the letter
// X), type:TEXT (TEXT typed, UTF-8), shot:FILE.png (a screenshot of the form).

#include <memory>
#include <string>
#include <vector>

namespace pwhost {

bool IsFormPress(const std::string& word);

class FormPresser {
 public:
  // Null, with the reason in `error`, when forms cannot be pressed here.
  static std::unique_ptr<FormPresser> Start(const std::vector<std::string>& presses, std::string& error);
  virtual ~FormPresser() = default;
  // Empty when every press found a form and no form stayed open beyond them
  // (those are closed); else what went differently.
  virtual std::string Mismatch() const = 0;
  // What the form asked of the system on the way, in UTF-8.
  virtual std::vector<std::string> Shown() const = 0;
};

}  // namespace pwhost
