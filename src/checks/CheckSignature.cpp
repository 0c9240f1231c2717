/*
 * Looks for each known signature near the end of the body and lists the recipient domains that a
 * used signature does not allow. The findings become the prompts.
 */
#include "checks/Checker.h"

#include <string_view>
#include <unordered_set>

#include "checks/ScopedSearch.h"

namespace pw {

checks::SignatureFindings Checker::FindSignatures(checks::SignatureDetail detail) {
  checks::SignatureFindings findings;
  if (!message_) return findings;
  checks::CheckSettings* settings = settings_.RunSettings();
  if (!settings) return findings;
  findings.settingsLoaded = true;
  findings.recipientDomains = recipientDomains_.Items();

  const std::u16string_view body = message_->Body();
  const checks::SignatureList& signatures = settings->Signatures();
  for (std::size_t i = 0; i < signatures.texts.size(); ++i) {
    // The size passed is in ANSI bytes while the body counts UTF-16 units: ten double-byte
    // characters give 20.
    const checks::TailMatch match = checks::FindInTail(body, signatures.texts[i].size(), signatures.searchForms[i]);
    const std::size_t windowStart = match.windowStart;
    const bool used = match.at != std::u16string_view::npos;
    // Skipping here also saves reading the name and domains of an unused signature.
    if (!used && detail == checks::SignatureDetail::UsedOnly) continue;

    checks::SignatureFinding& found = findings.signatures.emplace_back();
    found.element = i;
    found.name = settings->SignatureName(i);
    found.text = signatures.texts[i];
    found.windowStart = windowStart;
    found.windowLength = body.size() - windowStart;
    found.used = used;
    if (used) found.position = match.at;
    found.allowed = settings->AllowedDomains(i);
    // A used signature without allowed domains lets every recipient pass.
    if (!used || found.allowed.empty()) continue;
    // The set holds views into found.allowed, which must not change while the set is in use.
    const std::unordered_set<std::string_view> allowedSet(found.allowed.begin(), found.allowed.end());
    for (const std::string& recipient : recipientDomains_.Items()) {
      // Matches exact bytes: allowed A and B with recipients B and C holds back C.
      if (!allowedSet.contains(recipient)) found.heldBack.push_back(recipient);
    }
  }
  return findings;
}

int Checker::CheckSignature() { return Ask(checks::SignaturePrompts(FindSignatures())); }

}  // namespace pw
