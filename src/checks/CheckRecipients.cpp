#include <algorithm>
#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>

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
  // A long To line holds thousands of addresses: each finds its group by its
  // folded domain at once, not by folding every group met so far.
  std::unordered_map<std::string, std::size_t> groupOfDomain;
  // Unreadable entries have no domain: they make one group of their own.
  std::optional<std::size_t> unreadableGroup;
  for (const RecipientAddress& recipient : recipientAddresses_) {
    checks::RecipientFinding& found = findings.recipients.emplace_back();
    found.recipient = recipient;
    // An address without '@', an unreadable entry or a domain literal has no
    // domain name to vouch for it.
    if (recipient.MayBeInternal()) {
      found.internalEntry = checks::MatchingInternalDomain(rules.internalDomains, recipient.domain);
    }
    if (!found.Outside()) continue;

    std::size_t group = findings.outsideDomains.size();
    if (recipient.unreadable) {
      if (!unreadableGroup) {
        unreadableGroup = group;
        findings.outsideDomains.push_back({"", {}, true});
      }
      group = *unreadableGroup;
    } else {
      const auto [at, isNew] = groupOfDomain.try_emplace(checks::FoldedDomain(recipient.domain), group);
      if (isNew) findings.outsideDomains.push_back({recipient.domain, {}});
      group = at->second;
    }
    findings.outsideDomains[group].recipients.push_back(recipient);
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
