#include <algorithm>
#include <iterator>
#include <set>
#include <string>

#include "checks/Checker.h"
#include "checks/InternalDomains.h"

namespace pw {

checks::RecipientFindings Checker::FindRecipients() {
  checks::RecipientFindings findings;
  if (!message_) return findings;
  checks::CheckSettings* settings = settings_.RunSettings();
  if (!settings) return findings;
  findings.settingsLoaded = true;
  findings.rules = settings->Recipients();
  const checks::RecipientRules& rules = findings.rules;

  std::set<std::string> outsideToCc;
  for (const RecipientAddress& recipient : recipientAddresses_) {
    checks::RecipientFinding& found = findings.recipients.emplace_back();
    found.recipient = recipient;
    // An address without '@' has no domain to vouch for it.
    if (recipient.hasAtSign) found.internalEntry = checks::MatchingInternalDomain(rules.internalDomains, recipient.domain);
    if (!found.Outside()) continue;

    const std::string key = checks::FoldedDomain(recipient.domain);
    auto group = std::find_if(findings.outsideDomains.begin(), findings.outsideDomains.end(),
                              [&](const checks::OutsideDomain& d) { return checks::FoldedDomain(d.domain) == key; });
    if (group == findings.outsideDomains.end()) {
      findings.outsideDomains.push_back({recipient.domain, {}});
      group = std::prev(findings.outsideDomains.end());
    }
    group->recipients.push_back(recipient);
    if (recipient.header != RecipientHeader::Bcc) outsideToCc.insert(checks::FoldedDomain(recipient.address));
  }
  findings.outsideInToCc = outsideToCc.size();
  findings.attachmentNames = attachmentNames_;

  const std::size_t domains = findings.outsideDomains.size();
  findings.confirmationDue = rules.confirmOutside && domains >= (rules.onlySeveralDomains ? 2u : 1u);
  findings.bccGuardDue =
      rules.bccGuard && findings.outsideInToCc >= static_cast<std::size_t>(std::max(rules.bccThreshold, 1));
  return findings;
}

int Checker::CheckRecipients() { return Ask(checks::RecipientPrompts(FindRecipients())); }

}  // namespace pw
