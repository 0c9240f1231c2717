#include "checks/SettingsDocument.h"
#include "checks/uPostwarden.h"
#include "platform/text.h"

namespace pw {

int TCheckSign::CheckFeeling() {
  int verdict = 0;
  if (!message_) return verdict;
  auto document = checks::OpenSettingsDocument(SettingsFilePath());
  if (!document) return verdict;

  const std::string sendCaption = Utf8ToAnsi("送信する");
  const std::string reconsiderCaption = Utf8ToAnsi("考え直す");
  for (const xml::NodePtr& element : document->ElementsByTagName(u"keyword_of_custmized")) {
    const std::u16string keyword = checks::SearchForm(checks::LeadingTextAnsi(*element));
    if (!checks::Contains(message_->Body(), keyword)) continue;
    std::string confirmation;
    if (!checks::FirstChildElementText(*element, u"message_of_custmized", confirmation)) continue;
    if (!ShowWarning(prompt_, confirmation, sendCaption, reconsiderCaption)) {
      verdict = -1;
      break;
    }
    verdict = 0;
  }
  return verdict;
}

}  // namespace pw
