#include "checks/SettingsDocument.h"
#include "checks/uPostwarden.h"
#include "platform/text.h"

namespace pw {

int TCheckSign::CheckAttachment() {
  int verdict = 0;
  if (!message_ || message_->AttachmentPart() != "NO FILE") return verdict;
  auto document = checks::OpenSettingsDocument(SettingsFilePath());
  if (!document) return verdict;

  const std::string lead = Utf8ToAnsi("メール本文に添付確認キーワード\"");
  const std::string tail = Utf8ToAnsi("\"がありますが\r\nファイルが添付されていないようです。\r\n無視して送信しますか？");
  const std::string sendCaption = Utf8ToAnsi("送信");
  const std::string stopCaption = Utf8ToAnsi("中止");
  for (const xml::NodePtr& element : document->ElementsByTagName(u"keyword_of_attachfile")) {
    const std::string keyword = checks::LeadingTextAnsi(*element);
    if (!checks::Contains(message_->Body(), checks::SearchForm(keyword))) continue;
    if (!ShowWarning(prompt_, lead + keyword + tail, sendCaption, stopCaption)) {
      verdict = -1;
      break;
    }
    verdict = 0;
  }
  return verdict;
}

}  // namespace pw
