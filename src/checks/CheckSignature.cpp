#include <string_view>
#include <unordered_set>

#include "checks/SettingsDocument.h"
#include "checks/uPostwarden.h"
#include "platform/text.h"

namespace pw {

namespace {

// The signature counts as used when it lies in the last n characters of the
// body, n being its length in ANSI bytes: a double-byte signature may thus be
// followed by a few characters and still count, an ASCII one must end the body.
bool EndsBody(std::u16string_view body, const std::string& ansiSignature, std::u16string_view searchForm) {
  const size_t n = ansiSignature.size();
  std::u16string_view window(body);
  if (n < window.size()) window.remove_prefix(window.size() - n);
  return checks::Contains(window, searchForm);
}

}  // namespace

int TCheckSign::CheckSignature() {
  int verdict = 0;
  if (!message_) return verdict;
  checks::CheckSettings* settings = OpenSettings();
  if (!settings) return verdict;

  std::vector<std::string> heldBackDomains;
  const checks::SignatureList& signatures = settings->Signatures();
  for (size_t i = 0; i < signatures.elements.size(); ++i) {
    if (!EndsBody(message_->Body(), signatures.texts[i], signatures.searchForms[i])) continue;
    std::unordered_set<std::string_view> allowedSet;
    std::vector<std::string> allowed;
    for (const xml::NodePtr& domain : signatures.elements[i]->ChildElements(u"domain")) {
      allowed.push_back(checks::LeadingTextAnsi(*domain));
    }
    if (allowed.empty()) continue;
    allowedSet.insert(allowed.begin(), allowed.end());
    for (const std::string& recipient : recipientDomains_.Items()) {
      if (!allowedSet.contains(recipient)) heldBackDomains.push_back(recipient);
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
