#pragma once

// The settings file "Postwarden.xml" and the signature catalogue, on the
// settings lists of one showing of the settings dialog. TCheckSign's
// LoadSettings, SaveSettings and LoadSignatureFiles call these with its
// folders.

#include <string>
#include <vector>

#include "settings/SettingsModel.h"

namespace pw {

struct SettingsLoadResult {
  // Errors met on the way, ANSI, in order; the loading went on after each.
  std::vector<std::string> errors;
};

struct SettingsSaveResult {
  // A notice for the user (ANSI), or empty.
  std::string notice;
};

// Appends one signature node per signature file of the mailbox to
// lists.trvDomain and selects the first node. A file that cannot be read is
// reported and left out.
SettingsLoadResult LoadSignatureFiles(const std::string& dataFolder, const std::string& mailBox,
                                      SettingsLists& lists);

// The text of a signature file's content: cut at the first NUL, each line
// followed by CR LF whatever its break was.
std::string SignatureText(const std::string& content);

// The display name of a signature file: its name without the first 8 and the
// last 4 bytes.
std::string SignatureDisplayName(const std::string& fileName);

// Empties the lists and refills them from the signature files and the file at
// `settingsPath`. A missing or unparseable file gives no domains and no
// keywords and is not reported.
SettingsLoadResult LoadSettingsFile(const std::string& dataFolder, const std::string& mailBox,
                                    const std::string& settingsPath, SettingsLists& lists);

// Writes the file at `settingsPath` anew from the lists, replacing it
// atomically. Throws pw::Error when it cannot; the previous file is then as it
// was. A file whose content the loading could not take is first kept beside
// it as `settingsPath` + ".bak", and the notice says so once.
SettingsSaveResult SaveSettingsFile(const std::string& settingsPath, SettingsLists& lists);

}  // namespace pw
