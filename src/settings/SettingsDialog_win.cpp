/*
 * Connects the settings model to the Windows prompts and runs the modal settings form on it.
 */
#include "settings/SettingsDialog.h"

#include <windows.h>

#include "about/uPostwardenAboutForm.h"
#include "checks/uPostwarden.h"
#include "settings/frmCheckSign_win.h"
#include "settings/uInputKey.h"

namespace pw {

SettingsDialogServices PlatformSettingsDialogServices() {
  SettingsDialogServices services;
  services.inputKeyword = [](const std::string& caption, const std::string& prompt, std::string& text) {
    return InputKeyword(nullptr, caption, prompt, text);
  };
  services.confirm = ShowPrompt;
  services.errorBox = ShowErrorBox;
  return services;
}

void TCheckSign::ShowSettings() {
  // The model is declared before the form and so is destroyed after it, which keeps it alive for
  // as long as the form exists.
  SettingsDialogModel model(*this, PlatformSettingsDialogServices());
  // The form goes with this scope, also when an error escapes the showing.
  T_frmCheckSign form(nullptr, model, [](HWND owner) { ShowAboutBox(owner); });
  form.ShowModal();
}

}  // namespace pw
