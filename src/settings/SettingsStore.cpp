/*
 * Passes the dialog's loads and saves on to the file functions with the stored folder and mailbox,
 * and keeps the last parse for the checks. RunSettings hands out that parse while the file's bytes
 * still match; EndRun trims or drops it, and SaveSettings drops it. keptBytes_ and kept_ describe
 * the same file state and must be set and cleared together.
 */
#include "settings/SettingsStore.h"

#include <optional>

#include "platform/files.h"
#include "settings/RunSettingsFile.h"

namespace pw {

std::string SettingsFilePath(const std::string& dataFolder) {
  return files::IncludeTrailingDelimiter(dataFolder) + kSettingsFileName;
}

SettingsStore::SettingsStore(const char* dataFolder, const char* mailBox)
    : dataFolder_(dataFolder ? dataFolder : ""), mailBox_(mailBox ? mailBox : "") {}

SettingsStore::~SettingsStore() = default;

std::string SettingsStore::SettingsFilePath() const { return pw::SettingsFilePath(dataFolder_); }

SettingsLoadResult SettingsStore::LoadSettings(SettingsLists& lists, SettingsSession& session) const {
  return LoadSettingsFile(dataFolder_, mailBox_, SettingsFilePath(), lists, session);
}

SettingsSaveResult SettingsStore::SaveSettings(const SettingsLists& lists, SettingsSession& session) const {
  // Dropped before the write, so a save that throws also leaves nothing kept.
  ForgetRunSettings();
  return SaveSettingsFile(SettingsFilePath(), lists, session);
}

SettingsLoadResult SettingsStore::LoadSignatureFiles(SettingsLists& lists) const {
  return pw::LoadSignatureFiles(dataFolder_, mailBox_, lists);
}

checks::CheckSettings* SettingsStore::RunSettings() {
  const std::string path = SettingsFilePath();
  // What was parsed is exactly the bytes read, so it serves every later
  // check for which the file still holds them.
  if (kept_ && files::HasContent(path, keptBytes_)) return kept_.get();
  ForgetRunSettings();
  std::optional<std::string> bytes = files::ReadWholeFileIfReadable(path, xml::kMaxFileBytes);
  // A failed read or parse is not remembered; the next call tries again.
  if (!bytes) return nullptr;
  std::optional<xml::Selection> selection = SelectSettingsIn(*bytes);
  if (!selection) return nullptr;
  kept_ = std::make_unique<RunSettingsFile>(std::move(*selection));
  keptBytes_ = std::move(*bytes);
  // The store keeps ownership: the pointer ends with the next ForgetRunSettings.
  return kept_.get();
}

void SettingsStore::EndRun() {
  if (!kept_) return;
  // A file of exactly 4,194,304 bytes is still kept.
  if (keptBytes_.size() > kKeptFileLimit) {
    ForgetRunSettings();
    return;
  }
  kept_->ForgetBody();
}

void SettingsStore::ForgetRunSettings() const {
  kept_.reset();
  keptBytes_.clear();
  keptBytes_.shrink_to_fit();
}

}  // namespace pw
