#include "checks/Findings.h"

#include "checks/Checker.h"

#include "platform/text.h"

namespace pw::checks {

namespace {

PromptRequest Warning(std::string text, std::string yesCaption, std::string noCaption) {
  PromptRequest request;
  request.title = WarningTitle();
  request.text = std::move(text);
  request.yesCaption = std::move(yesCaption);
  request.noCaption = std::move(noCaption);
  return request;
}

}  // namespace

std::vector<PromptRequest> FeelingPrompts(const FeelingFindings& findings) {
  std::vector<PromptRequest> prompts;
  const std::string sendCaption = Utf8ToAnsi("送信する");
  const std::string reconsiderCaption = Utf8ToAnsi("考え直す");
  // A keyword without a confirmation message passes silently.
  for (const KeywordFinding& found : findings.keywords) {
    if (found.message) prompts.push_back(Warning(*found.message, sendCaption, reconsiderCaption));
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
    prompts.push_back(Warning(lead + found.keyword + tail, sendCaption, stopCaption));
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
  return {Warning(text + domains, StandardYesCaption(), StandardNoCaption())};
}

}  // namespace pw::checks

namespace pw {

int Checker::Ask(const std::vector<PromptRequest>& prompts) const {
  for (const PromptRequest& request : prompts) {
    if (!ui::ShowWarning(prompt_, request.text, request.yesCaption, request.noCaption)) return -1;
  }
  return 0;
}

}  // namespace pw
