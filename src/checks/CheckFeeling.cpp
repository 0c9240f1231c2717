#include "checks/SettingsDocument.h"
#include "checks/uPostwarden.h"
#include "platform/text.h"

namespace pw {

int TCheckSign::CheckFeeling() {
  int verdict = 0;
  if (!message_) return verdict;
  checks::CheckSettings* settings = OpenSettings();
  if (!settings) return verdict;

  const std::string sendCaption = Utf8ToAnsi("送信する");
  const std::string reconsiderCaption = Utf8ToAnsi("考え直す");
  // One pass finds every keyword; the prompts then follow the file's order.
  const checks::KeywordList& keywords = settings->FeelingKeywords();
  const std::vector<bool> found = keywords.search->Occurring(message_->Body());
  for (size_t i = 0; i < found.size(); ++i) {
    if (!found[i]) continue;
    std::string confirmation;
    if (!checks::FirstChildElementText(*keywords.elements[i], u"message_of_custmized", confirmation)) continue;
    if (!ShowWarning(prompt_, confirmation, sendCaption, reconsiderCaption)) {
      verdict = -1;
      break;
    }
    verdict = 0;
  }
  return verdict;
}

}  // namespace pw
