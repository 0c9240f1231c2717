// Loads a settings file as the checks of one send do, and reads every keyword
// and signature from it, with the searches built: the settings side of one
// send, as a whole process.
#include <iostream>

#include "checks/SettingsDocument.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: postwarden-load-settings FILE\n";
    return 2;
  }
  pw::checks::SettingsCache cache;
  pw::checks::CheckSettings* settings = cache.Open(argv[1]);
  if (!settings) return 1;
  const size_t entries = settings->FeelingKeywords().keywords.size() + settings->AttachmentKeywords().keywords.size() +
                         settings->Signatures().texts.size();
  return entries > 0 ? 0 : 1;
}
