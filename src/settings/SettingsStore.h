#pragma once

// The settings store: where the settings file of a data folder lies, and all
// reading and writing of it: the checks' reading for an outgoing run, and
// the settings dialog's loading and saving of its lists with the signature
// catalogue of the mailbox.

#include <cstddef>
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

  // The checks' side. Each check opens the file anew, but a file whose bytes
  // are the same as at the last parse is not parsed again, in this run or a
  // later one: the plug-in lives for the mail client's whole session, and a
  // user with long keyword lists would otherwise pay for them on every send.
  // A changed file is parsed again; a time stamp alone proves nothing. Null
  // when the file does not load; throws pw::Error when no XML engine can be
  // created.
  checks::CheckSettings* RunSettings() override;
  // What belongs to the message of the run goes; what was parsed of the
  // file stays for the next send unless the file is too large to keep.
  void EndRun() override;

  // A file of more bytes than this is parsed for one run and not kept past
  // it, so what stays between sends is bounded: what is kept comes to about
  // six to eight times the file (12 MB for 10,000 keywords a check in a
  // 2.1 MB file).
  static constexpr std::size_t kKeptFileLimit = 4u << 20;

 private:
  // Drops what was parsed, so that the next check reads the file again.
  void ForgetRunSettings() const;

  std::string dataFolder_;
  std::string mailBox_;
  // The file's bytes as parsed and what was parsed of them. A cache: a save
  // through this store, which is const to the dialog, drops it.
  mutable std::string keptBytes_;
  mutable std::unique_ptr<RunSettingsFile> kept_;
};

}  // namespace pw
