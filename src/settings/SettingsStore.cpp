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
  return SaveSettingsFile(SettingsFilePath(), lists, session);
}

SettingsLoadResult SettingsStore::LoadSignatureFiles(SettingsLists& lists) const {
  return pw::LoadSignatureFiles(dataFolder_, mailBox_, lists);
}

checks::CheckSettings* SettingsStore::RunSettings() {
  const std::string path = SettingsFilePath();
  // What was parsed is exactly the bytes read, so it serves every later
  // check for which the file still holds them.
  if (runReusable_ && files::HasContent(path, runBytes_)) return runSettings_.get();
  EndRun();
  std::optional<std::string> bytes = files::ReadWholeFileIfReadable(path);
  if (!bytes) return nullptr;
  std::optional<xml::Selection> selection = SelectSettingsIn(*bytes);
  if (!selection) return nullptr;
  runSettings_ = std::make_unique<RunSettingsFile>(std::move(*selection));
  runBytes_ = std::move(*bytes);
  runReusable_ = true;
  return runSettings_.get();
}

void SettingsStore::EndRun() {
  runSettings_.reset();
  runBytes_.clear();
  runReusable_ = false;
}

}  // namespace pw
