/*
 * Turns press words into steps for a FormDriver, which carries them out on the plug-in's forms
 * while those are open. For as long as the presser lives, it also stands in for the shell opener,
 * so that a request to open something is noted as text instead of carried out. Create it before
 * the form is shown, read Mismatch and Shown after the form has closed, then let it go to put the
 * old opener back.
 */
#include <windows.h>

#include "FormPresser.h"
#include "dialogs/AboutForm_win.h"
#include "dialogs/AboutBox.h"
#include "dialogs/SettingsDialog.h"
#include "dialogs/InputKeyDialog.h"
#include "drivers/FormDriver.h"
#include "drivers/Screenshot.h"

namespace pwhost {

namespace {

using pw::drivers::FormStep;
using pw::drivers::OnForm;

// The first call measures and the second fills. The length is passed explicitly, so no terminator
// is counted, and an empty text gives n = 0 and an empty result.
std::wstring Wide(const std::string& utf8) {
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

// The first of the IDs that the form has: the same word serves both forms.
void ClickFirst(HWND form, std::initializer_list<int> ids) {
  for (int id : ids) {
    if (HWND button = GetDlgItem(form, id)) {
      pw::drivers::Click(button);
      return;
    }
  }
}

// Expects a word that IsFormPress has accepted: whatever matches no earlier test is taken as
// "shot:" and its first five characters are cut off. The steps run later, so the lambdas hold
// their key, text or path by value.
FormStep StepOf(const std::string& word) {
  if (word == "ok") return OnForm([](HWND f) { ClickFirst(f, {pw::kInputKeyOkId, pw::kOkButtonId}); });
  if (word == "cancel") return OnForm([](HWND f) { ClickFirst(f, {pw::kInputKeyCancelId, pw::kAboutCloseId, pw::kCancelButtonId}); });
  if (word == "contact") return OnForm([](HWND f) { ClickFirst(f, {pw::kAboutContactSiteId}); });
  if (word == "close") return OnForm([](HWND f) { pw::drivers::PressCloseBox(f); });
  if (word == "enter") return OnForm([](HWND) { pw::drivers::PressKey(VK_RETURN); });
  if (word == "escape") return OnForm([](HWND) { pw::drivers::PressKey(VK_ESCAPE); });
  if (word == "tab") return OnForm([](HWND) { pw::drivers::PressKey(VK_TAB); });
  if (word == "space") return OnForm([](HWND) { pw::drivers::PressKey(VK_SPACE); });
  if (word == "delete") return OnForm([](HWND) { pw::drivers::PressKey(VK_DELETE); });
  if (word.rfind("alt+", 0) == 0) {
    const char letter = word[4];
    // Virtual-key codes of letters are those of the capitals, so 'a' (97) becomes 97 - 97 + 65 =
    // 65, the same key as for 'A'.
    const WPARAM key = static_cast<WPARAM>(letter >= 'a' && letter <= 'z' ? letter - 'a' + 'A' : letter);
    return OnForm([key](HWND) { pw::drivers::PressKey(key, true); });
  }
  if (word.rfind("type:", 0) == 0) {
    const std::wstring text = Wide(word.substr(5));
    return OnForm([text](HWND) { pw::drivers::TypeText(text); });
  }
  const std::wstring path = Wide(word.substr(5));
  return OnForm([path](HWND f) { pw::drivers::SaveScreenshotPng(f, path); });
}

class ScriptedForms : public FormPresser {
 public:
  explicit ScriptedForms(const std::vector<std::string>& presses)
      : count_(presses.size()), driver_(Steps(presses)), savedOpener_(pw::CurrentShellOpener()) {
    // The replacement captures this, so the object must stay at its address while it is installed;
    // Start keeps it on the heap. The old opener was already saved in the initializer list.
    pw::CurrentShellOpener() = [this](const pw::ShellOpenRequest& r) {
      shown_.push_back("shell: open " + r.file + (r.verb == nullptr ? " (default action" : " (verb") +
                       ", show " + std::to_string(r.show) + ")");
    };
  }
  // Restoring comes before the members are destroyed, so the opener is not left pointing at a
  // shown_ that is gone.
  ~ScriptedForms() override { pw::CurrentShellOpener() = savedOpener_; }

  std::string Mismatch() const override {
    std::string text;
    // With three presses and one step run, this reads "2 press(es) found no form". A form left
    // open adds its own part after "; ".
    if (driver_.StepsRun() < count_) text = std::to_string(count_ - driver_.StepsRun()) + " press(es) found no form";
    if (driver_.LeftOpen()) text += (text.empty() ? "" : "; ") + std::string("a form left open was closed");
    return text;
  }

  std::vector<std::string> Shown() const override { return shown_; }

 private:
  static std::vector<FormStep> Steps(const std::vector<std::string>& presses) {
    std::vector<FormStep> steps;
    for (const std::string& press : presses) steps.push_back(StepOf(press));
    return steps;
  }

  size_t count_;
  pw::drivers::FormDriver driver_;
  pw::ShellOpener savedOpener_;
  std::vector<std::string> shown_;
};

}  // namespace

// Does not fail for want of a platform, so error is left untouched.
std::unique_ptr<FormPresser> FormPresser::Start(const std::vector<std::string>& presses, std::string&) {
  return std::make_unique<ScriptedForms>(presses);
}

}  // namespace pwhost
