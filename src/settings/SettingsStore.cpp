#include "checks/Checker.h"
#include "settings/SettingsFile.h"

namespace pw {

SettingsLoadResult Checker::LoadSettings(SettingsLists& lists) const {
  return LoadSettingsFile(DataFolder(), MailBox(), SettingsFilePath(), lists);
}

SettingsSaveResult Checker::SaveSettings(SettingsLists& lists) const {
  return SaveSettingsFile(SettingsFilePath(), lists);
}

SettingsLoadResult Checker::LoadSignatureFiles(SettingsLists& lists) const {
  return pw::LoadSignatureFiles(DataFolder(), MailBox(), lists);
}

}  // namespace pw
