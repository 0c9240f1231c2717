// Loads a settings file as a check does and reads every keyword, signature
// and domain from it: the settings side of one send, as a whole process.
#include <iostream>

#include "checks/SettingsDocument.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: postwarden-load-settings FILE\n";
    return 2;
  }
  auto document = pw::checks::OpenSettingsDocument(argv[1]);
  if (!document) return 1;
  size_t texts = 0;
  for (const char16_t* name : {u"keyword_of_custmized", u"keyword_of_attachfile", u"sign"}) {
    for (const auto& element : document->ElementsByTagName(name)) {
      texts += pw::checks::LeadingTextAnsi(*element).size();
      for (const char16_t* child : {u"message_of_custmized", u"domain"}) {
        for (const auto& sub : element->ChildElements(child)) texts += pw::checks::LeadingTextAnsi(*sub).size();
      }
    }
  }
  return texts > 0 ? 0 : 1;
}
