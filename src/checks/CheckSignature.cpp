#include <algorithm>

#include "checks/SettingsDocument.h"
#include "checks/uPostwarden.h"
#include "platform/text.h"

namespace pw {

namespace {

std::string WithoutLineBreaks(std::string text) {
  std::erase_if(text, [](char c) { return c == '\r' || c == '\n'; });
  return text;
}

// The signature counts as used when it lies in the last n characters of the
// body, n being its length in ANSI bytes: a double-byte signature may thus be
// followed by a few characters and still count, an ASCII one must end the body.
bool EndsBody(const std::u16string& body, const std::string& ansiSignature) {
  const size_t n = ansiSignature.size();
  std::u16string_view window(body);
  if (n < window.size()) window.remove_prefix(window.size() - n);
  return checks::Contains(window, checks::SearchForm(ansiSignature));
}

}  // namespace

int TCheckSign::CheckSignature() {
  int verdict = 0;
  if (!message_) return verdict;
  auto document = checks::OpenSettingsDocument(SettingsFilePath());
  if (!document) return verdict;

  std::vector<std::string> heldBackDomains;
  for (const xml::NodePtr& sign : document->ElementsByTagName(u"sign")) {
    const std::string signature = WithoutLineBreaks(checks::LeadingTextAnsi(*sign));
    if (!EndsBody(message_->Body(), signature)) continue;
    std::vector<std::string> allowed;
    for (const xml::NodePtr& domain : sign->ChildElements(u"domain")) allowed.push_back(checks::LeadingTextAnsi(*domain));
    if (allowed.empty()) continue;
    for (const std::string& recipient : recipientDomains_.Items()) {
      if (std::find(allowed.begin(), allowed.end(), recipient) == allowed.end()) heldBackDomains.push_back(recipient);
    }
  }
  if (heldBackDomains.empty()) return verdict;

  std::string text = Utf8ToAnsi(
      "設定されている署名が適切でないようです。\r\nこのままでよろしいですか？\r\n\r\nひきとめられたドメイン ： ");
  for (const std::string& domain : heldBackDomains) text += domain + ' ';
  verdict = ShowWarning(prompt_, text, StandardYesCaption(), StandardNoCaption()) ? 0 : -1;
  return verdict;
}

}  // namespace pw
