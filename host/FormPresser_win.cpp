#include <windows.h>

#include "FormPresser.h"
#include "dialogs/AboutForm_win.h"
#include "dialogs/AboutBox.h"
#include "dialogs/SettingsDialog.h"
#include "dialogs/InputKeyDialog.h"
#include "ui/form_driver.h"

namespace pwhost {

namespace {

using pw::test::FormStep;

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
      pw::test::Click(button);
      return;
    }
  }
}

FormStep StepOf(const std::string& word) {
  auto onForm = [](std::function<void(HWND)> body) -> FormStep {
    return [body](HWND form) {
      if (form == nullptr) return false;
      body(form);
      return true;
    };
  };
  if (word == "ok") return onForm([](HWND f) { ClickFirst(f, {pw::kInputKeyOkId, pw::kOkButtonId}); });
  if (word == "cancel") return onForm([](HWND f) { ClickFirst(f, {pw::kInputKeyCancelId, pw::kAboutCloseId, pw::kCancelButtonId}); });
  if (word == "contact") return onForm([](HWND f) { ClickFirst(f, {pw::kAboutContactSiteId}); });
  if (word == "close") return onForm([](HWND f) { pw::test::PressCloseBox(f); });
  if (word == "enter") return onForm([](HWND) { pw::test::PressKey(VK_RETURN); });
  if (word == "escape") return onForm([](HWND) { pw::test::PressKey(VK_ESCAPE); });
  if (word == "tab") return onForm([](HWND) { pw::test::PressKey(VK_TAB); });
  if (word == "space") return onForm([](HWND) { pw::test::PressKey(VK_SPACE); });
  if (word == "delete") return onForm([](HWND) { pw::test::PressKey(VK_DELETE); });
  if (word.rfind("alt+", 0) == 0) {
    const char letter = word[4];
    const WPARAM key = static_cast<WPARAM>(letter >= 'a' && letter <= 'z' ? letter - 'a' + 'A' : letter);
    return onForm([key](HWND) { pw::test::PressKey(key, true); });
  }
  if (word.rfind("type:", 0) == 0) {
    const std::wstring text = Wide(word.substr(5));
    return onForm([text](HWND) { pw::test::TypeText(text); });
  }
  const std::wstring path = Wide(word.substr(5));
  return onForm([path](HWND f) { pw::test::SaveScreenshotPng(f, path); });
}

class ScriptedForms : public FormPresser {
 public:
  explicit ScriptedForms(const std::vector<std::string>& presses)
      : count_(presses.size()), driver_(Steps(presses)), savedOpener_(pw::CurrentShellOpener()) {
    pw::CurrentShellOpener() = [this](const pw::ShellOpenRequest& r) {
      shown_.push_back("shell: open " + r.file + (r.verb == nullptr ? " (default action" : " (verb") +
                       ", show " + std::to_string(r.show) + ")");
    };
  }
  ~ScriptedForms() override { pw::CurrentShellOpener() = savedOpener_; }

  std::string Mismatch() const override {
    std::string text;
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
  pw::test::FormDriver driver_;
  pw::ShellOpener savedOpener_;
  std::vector<std::string> shown_;
};

}  // namespace

std::unique_ptr<FormPresser> FormPresser::Start(const std::vector<std::string>& presses, std::string&) {
  return std::make_unique<ScriptedForms>(presses);
}

}  // namespace pwhost
