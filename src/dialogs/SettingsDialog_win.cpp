/*
 * Shows the settings dialog as a modal form over a model that is given the prompts and the keyword
 * input as callbacks.
 */
#include "dialogs/SettingsDialog.h"

#include <windows.h>

#include "dialogs/AboutBox.h"
#include "settings/SettingsStore.h"
#include "ui/Prompt.h"
#include "dialogs/SettingsDialogView_win.h"
#include "dialogs/InputKeyDialog.h"

namespace pw {

SettingsDialogServices PlatformSettingsDialogServices() {
  SettingsDialogServices services;
  services.inputKeyword = [](const std::string& caption, const std::string& prompt, std::string& text) {
    return InputKeyword(nullptr, caption, prompt, text);
  };
  services.confirm = ui::ShowPrompt;
  services.errorBox = ui::ShowErrorBox;
  return services;
}

void ShowSettingsDialog(const SettingsStore& store) {
  // Declared before the form, which keeps a reference to it: locals go in reverse order, so the
  // model outlives the form.
  SettingsDialogModel model(store, PlatformSettingsDialogServices());
  // The form goes with this scope, also when an error escapes the showing.
  SettingsDialogView form(nullptr, model, [](HWND owner) { ShowAboutBox(owner); });
  form.ShowModal();
}

}  // namespace pw
