// Loads a settings file as the checks of one send do, and reads every keyword
// and signature from it, with the searches built: the settings side of one
// send, as a whole process.
#include <iostream>
#include <optional>

#include "settings/RunSettingsFile.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: postwarden-load-settings FILE\n";
    return 2;
  }
  std::optional<pw::xml::Selection> selection = pw::SelectSettings(argv[1]);
  if (!selection) return 1;
  pw::RunSettingsFile file(std::move(*selection));
  pw::checks::CheckSettings* settings = &file;
  const size_t entries = settings->FeelingKeywords().keywords.size() + settings->AttachmentKeywords().keywords.size() +
                         settings->Signatures().texts.size();
  return entries > 0 ? 0 : 1;
}
