/*
 * Hands the checker's own folder, mailbox and file path to the settings file functions.
 */
#include "checks/uPostwarden.h"
#include "settings/SettingsFile.h"

namespace pw {

SettingsLoadResult TCheckSign::LoadSettings(SettingsLists& lists) const {
  return LoadSettingsFile(DataFolder(), MailBox(), SettingsFilePath(), lists);
}

SettingsSaveResult TCheckSign::SaveSettings(SettingsLists& lists) const {
  return SaveSettingsFile(SettingsFilePath(), lists);
}

SettingsLoadResult TCheckSign::LoadSignatureFiles(SettingsLists& lists) const {
  // The qualifier is needed: the bare name would find this one-argument member instead.
  return pw::LoadSignatureFiles(DataFolder(), MailBox(), lists);
}

}  // namespace pw
