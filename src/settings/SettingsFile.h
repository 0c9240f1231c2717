#pragma once

// The settings file "Postwarden.xml" and the signature catalogue, on the
// settings lists of one showing of the settings dialog. SettingsStore's
// LoadSettings, SaveSettings and LoadSignatureFiles call these with its
// folders.

#include <string>
#include <vector>

#include "settings/SettingsModel.h"

namespace pw {

namespace xml {
class Node;
class Document;
}  // namespace xml

struct SettingsLoadResult {
  // Errors met on the way, ANSI, in order; the loading went on after each.
  std::vector<std::string> errors;
  // What the user should know about a file that did load (ANSI): that it had
  // bytes that are no Shift_JIS character, read as '?'.
  std::vector<std::string> warnings;
};

struct SettingsSaveResult {
  // A notice for the user (ANSI), or empty.
  std::string notice;
};

// Appends one signature node per signature file of the mailbox to
// lists.signatures and selects the first node. A file that cannot be read is
// reported and left out, and so is one whose text is longer than
// xml::kMaxTextLength: a save would write a file that no reader takes.
SettingsLoadResult LoadSignatureFiles(const std::string& dataFolder, const std::string& mailBox,
                                      SettingsLists& lists);

// The text of a signature file's content: cut at the first NUL, each line
// followed by CR LF whatever its break was.
std::string SignatureText(const std::string& content);

// The text limit as the user reads it, such as "1,000,000" (ANSI).
std::string TextLimitForUser();

// The display name of a signature file: its name without the first 8 and the
// last 4 bytes.
std::string SignatureDisplayName(const std::string& fileName);

// The name under which a save stores a signature's display name, and by which
// a load finds its element again: the display name's way through UTF-16, on
// which a double-byte character that the prefix cut becomes '?'. Everything
// that tells whether an element belongs to a signature file compares in this
// form.
std::string SavedSignatureName(const std::string& displayName);

// Empties the lists and refills them from the signature files and the file at
// `settingsPath`, and starts `session` anew with what the saves of this
// showing must know of the file. A missing or unparseable file gives no domains and no
// keywords and is not reported; one refused for a text longer than
// xml::kMaxTextLength is reported with the limit and where the text begins.
SettingsLoadResult LoadSettingsFile(const std::string& dataFolder, const std::string& mailBox,
                                    const std::string& settingsPath, SettingsLists& lists,
                                    SettingsSession& session);

// Writes the file at `settingsPath` anew from the lists, replacing it
// atomically. Throws pw::Error when it cannot; the previous file is then as it
// was. A loaded file that the save would not reproduce (unreadable, with bad
// bytes, or with elements the checks read but the lists do not hold) is first
// kept beside it under the first free name of `settingsPath` + ".bak",
// `settingsPath` + ".1.bak", ..., never over an existing one, and the notice
// names it once; `session`, from the load, tells whether and remembers that it
// was kept.
SettingsSaveResult SaveSettingsFile(const std::string& settingsPath, const SettingsLists& lists,
                                    SettingsSession& session);

// An element with everything below it kept to be written back unchanged, and
// the writing back under `parent`: elements, attributes and texts, at any
// depth. An element or attribute whose name Shift_JIS cannot hold is left
// out (an element with everything below it), and `dropped` tells so.
// Exposed for tests.
KeptXml KeepElement(const xml::Node& element, bool* dropped = nullptr);
void AppendKept(xml::Document& document, xml::Node& parent, const KeptXml& kept);

}  // namespace pw
