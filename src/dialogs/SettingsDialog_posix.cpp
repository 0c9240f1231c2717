/*
 * Where there is no window to show, the settings dialog opens its model, writes the model's
 * listing to standard output and returns; the keyword input answers false at once, so no keyword
 * can be entered.
 */
#include "dialogs/SettingsDialog.h"

#include <cstdio>

#include "settings/SettingsStore.h"
#include "ui/Prompt.h"

namespace pw {

SettingsDialogServices PlatformSettingsDialogServices() {
  SettingsDialogServices services;
  services.inputKeyword = [](const std::string&, const std::string&, std::string&) { return false; };
  services.confirm = ui::ShowPrompt;
  services.errorBox = ui::ShowErrorBox;
  return services;
}

void ShowSettingsDialog(const SettingsStore& store) {
  SettingsDialogModel model(store, PlatformSettingsDialogServices());
  model.Open();
  const std::string listing = SettingsListing(model);
  std::fwrite(listing.data(), 1, listing.size(), stdout);
  std::fflush(stdout);
}

}  // namespace pw
