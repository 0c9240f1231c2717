#include "checks/Findings.h"

#include "checks/Checker.h"
#include "platform/text.h"

namespace pw::checks {

std::vector<PromptRequest> FeelingPrompts(const FeelingFindings& findings) {
  std::vector<PromptRequest> prompts;
  const std::string sendCaption = Utf8ToAnsi("送信する");
  const std::string reconsiderCaption = Utf8ToAnsi("考え直す");
  // A keyword without a confirmation message passes silently.
  for (const KeywordFinding& found : findings.keywords) {
    if (found.message) prompts.push_back(WarningRequest(*found.message, sendCaption, reconsiderCaption));
  }
  return prompts;
}

std::vector<PromptRequest> AttachmentPrompts(const AttachmentFindings& findings) {
  std::vector<PromptRequest> prompts;
  const std::string lead = Utf8ToAnsi("メール本文に添付確認キーワード\"");
  const std::string tail = Utf8ToAnsi("\"がありますが\r\nファイルが添付されていないようです。\r\n無視して送信しますか？");
  const std::string sendCaption = Utf8ToAnsi("送信");
  const std::string stopCaption = Utf8ToAnsi("中止");
  for (const KeywordFinding& found : findings.keywords) {
    prompts.push_back(WarningRequest(lead + found.keyword + tail, sendCaption, stopCaption));
  }
  return prompts;
}

std::vector<PromptRequest> SignaturePrompts(const SignatureFindings& findings) {
  std::string domains;
  for (const SignatureFinding& signature : findings.signatures) {
    for (const std::string& domain : signature.heldBack) domains += domain + ' ';
  }
  if (domains.empty()) return {};
  std::string text = Utf8ToAnsi(
      "設定されている署名が適切でないようです。\r\nこのままでよろしいですか？\r\n\r\nひきとめられたドメイン ： ");
  return {WarningRequest(text + domains, StandardYesCaption(), StandardNoCaption())};
}

}  // namespace pw::checks

namespace pw {

int Checker::Ask(const std::vector<PromptRequest>& prompts) const {
  for (const PromptRequest& request : prompts) {
    if (!prompt_ || !prompt_(request)) return -1;
  }
  return 0;
}

}  // namespace pw
