#include "checks/SettingsDocument.h"
#include "checks/uPostwarden.h"
#include "platform/text.h"

namespace pw {

int TCheckSign::CheckAttachment() {
  int verdict = 0;
  if (!message_ || !message_->HasNoFile()) return verdict;
  checks::CheckSettings* settings = OpenSettings();
  if (!settings) return verdict;

  const std::string lead = Utf8ToAnsi("メール本文に添付確認キーワード\"");
  const std::string tail = Utf8ToAnsi("\"がありますが\r\nファイルが添付されていないようです。\r\n無視して送信しますか？");
  const std::string sendCaption = Utf8ToAnsi("送信");
  const std::string stopCaption = Utf8ToAnsi("中止");
  // One pass finds every keyword; the warnings then follow the file's order.
  const checks::KeywordList& keywords = settings->AttachmentKeywords();
  const std::vector<bool> found = keywords.search->Occurring(message_->Body());
  for (size_t i = 0; i < found.size(); ++i) {
    if (!found[i]) continue;
    if (!ShowWarning(prompt_, lead + keywords.keywords[i] + tail, sendCaption, stopCaption)) {
      verdict = -1;
      break;
    }
    verdict = 0;
  }
  return verdict;
}

}  // namespace pw
