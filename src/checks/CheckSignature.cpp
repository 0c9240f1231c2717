#include <string_view>
#include <unordered_set>

#include "checks/SettingsDocument.h"
#include "checks/uPostwarden.h"
#include "platform/text.h"

namespace pw {

checks::SignatureFindings TCheckSign::FindSignatures(checks::SignatureDetail detail) {
  checks::SignatureFindings findings;
  if (!message_) return findings;
  checks::CheckSettings* settings = OpenSettings();
  if (!settings) return findings;
  findings.settingsLoaded = true;
  findings.recipientDomains = recipientDomains_.Items();

  const std::u16string_view body = message_->Body();
  const checks::SignatureList& signatures = settings->Signatures();
  for (std::size_t i = 0; i < signatures.elements.size(); ++i) {
    // The window is the last n characters of the body, n being the
    // signature's length in ANSI bytes: a double-byte signature may thus be
    // followed by a few characters and still count, an ASCII one must end
    // the body.
    const std::size_t n = signatures.texts[i].size();
    const std::size_t windowStart = n < body.size() ? body.size() - n : 0;
    const std::size_t at = checks::FindFirst(body.substr(windowStart), signatures.searchForms[i]);
    const bool used = at != std::u16string_view::npos;
    if (!used && detail == checks::SignatureDetail::UsedOnly) continue;

    checks::SignatureFinding& found = findings.signatures.emplace_back();
    found.element = i;
    const xml::Node& sign = *signatures.elements[i];
    if (std::optional<std::u16string> name = sign.Attribute(u"name")) found.name = Utf16ToAnsi(*name);
    found.text = signatures.texts[i];
    found.windowStart = windowStart;
    found.windowLength = body.size() - windowStart;
    found.used = used;
    if (used) found.position = windowStart + at;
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

int TCheckSign::CheckSignature() { return Ask(checks::SignaturePrompts(FindSignatures())); }

}  // namespace pw
