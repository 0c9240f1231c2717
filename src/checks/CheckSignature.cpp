#include <string_view>
#include <unordered_set>

#include "checks/ScopedSearch.h"
#include "checks/SettingsDocument.h"
#include "checks/Checker.h"
#include "platform/text.h"

namespace pw {

checks::SignatureFindings Checker::FindSignatures(checks::SignatureDetail detail) {
  checks::SignatureFindings findings;
  if (!message_) return findings;
  checks::CheckSettings* settings = OpenSettings();
  if (!settings) return findings;
  findings.settingsLoaded = true;
  findings.recipientDomains = recipientDomains_.Items();

  const std::u16string_view body = message_->Body();
  const checks::SignatureList& signatures = settings->Signatures();
  for (std::size_t i = 0; i < signatures.elements.size(); ++i) {
    const checks::TailMatch match = checks::FindInTail(body, signatures.texts[i].size(), signatures.searchForms[i]);
    const std::size_t windowStart = match.windowStart;
    const bool used = match.at != std::u16string_view::npos;
    if (!used && detail == checks::SignatureDetail::UsedOnly) continue;

    checks::SignatureFinding& found = findings.signatures.emplace_back();
    found.element = i;
    const xml::Node& sign = *signatures.elements[i];
    if (std::optional<std::u16string> name = sign.Attribute(u"name")) found.name = Utf16ToAnsi(*name);
    found.text = signatures.texts[i];
    found.windowStart = windowStart;
    found.windowLength = body.size() - windowStart;
    found.used = used;
    if (used) found.position = match.at;
    for (const xml::NodePtr& domain : sign.ChildElements(u"domain")) {
      found.allowed.push_back(checks::LeadingTextAnsi(*domain));
    }
    // A used signature without allowed domains lets every recipient pass.
    if (!used || found.allowed.empty()) continue;
    const std::unordered_set<std::string_view> allowedSet(found.allowed.begin(), found.allowed.end());
    for (const std::string& recipient : recipientDomains_.Items()) {
      if (!allowedSet.contains(recipient)) found.heldBack.push_back(recipient);
    }
  }
  return findings;
}

int Checker::CheckSignature() { return Ask(checks::SignaturePrompts(FindSignatures())); }

}  // namespace pw
