#pragma once

// The settings store: where the settings file of a data folder lies, and all
// reading and writing of it: the checks' reading for an outgoing run, and
// the settings dialog's loading and saving of its lists with the signature
// catalogue of the mailbox.

#include <memory>
#include <string>

#include "checks/CheckSettings.h"
#include "settings/SettingsFile.h"

namespace pw {

class RunSettingsFile;

inline constexpr char kSettingsFileName[] = "Postwarden.xml";

// The settings file of a data folder: the folder with a delimiter, then
// "Postwarden.xml".
std::string SettingsFilePath(const std::string& dataFolder);

class SettingsStore : public checks::SettingsSource {
 public:
  // Copies both texts; a null text counts as empty.
  SettingsStore(const char* dataFolder, const char* mailBox);
  ~SettingsStore() override;
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  const std::string& DataFolder() const { return dataFolder_; }
  const std::string& MailBox() const { return mailBox_; }
  std::string SettingsFilePath() const;

  // The settings dialog's side (settings/SettingsFile.h), on the lists of one
  // showing of the dialog.
  // A load starts `session` anew; the saves of the same showing take it.
  SettingsLoadResult LoadSettings(SettingsLists& lists, SettingsSession& session) const;
  SettingsSaveResult SaveSettings(const SettingsLists& lists, SettingsSession& session) const;
  SettingsLoadResult LoadSignatureFiles(SettingsLists& lists) const;

  // The checks' side. Each check of a run opens the file anew, but a file
  // whose bytes are the same as at the last parse is not parsed again; a
  // changed file is. Null when the file does not load; throws pw::Error when
  // no XML engine can be created.
  checks::CheckSettings* RunSettings() override;
  void EndRun() override;

 private:
  std::string dataFolder_;
  std::string mailBox_;
  std::string runBytes_;
  bool runReusable_ = false;
  std::unique_ptr<RunSettingsFile> runSettings_;
};

}  // namespace pw
