#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>

#include "checks/Checker.h"
#include "checks/InternalDomains.h"

namespace pw {

checks::RecipientFindings Checker::FindRecipients(checks::NamesDetail detail) {
  checks::RecipientFindings findings;
  if (!message_) return findings;
  checks::CheckSettings* settings = settings_.RunSettings();
  if (!settings) return findings;
  findings.settingsLoaded = true;
  findings.rules = settings->Recipients();
  const checks::RecipientRules& rules = findings.rules;

  const std::shared_ptr<const checks::InternalDomainIndex> index =
      rules.internalIndex ? rules.internalIndex : std::make_shared<const checks::InternalDomainIndex>(rules.internalDomains);
  // A long To line names a few domains many times.
  std::unordered_map<std::string, std::optional<std::size_t>> answers;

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
      const auto [answer, isNew] = answers.try_emplace(recipient.domain);
      if (isNew) answer->second = index->Match(recipient.domain);
      found.internalEntry = answer->second;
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

  const std::size_t domains = findings.outsideDomains.size();
  findings.confirmationDue = rules.confirmOutside && domains >= (rules.onlySeveralDomains ? 2u : 1u);
  // Only the confirmation shows them, and a forwarded message may carry
  // headers that take long to read.
  if (findings.confirmationDue || detail == checks::NamesDetail::Always) findings.attachmentNames = AttachmentNames();
  findings.bccGuardDue =
      rules.bccGuard && findings.outsideInToCc >= static_cast<std::size_t>(std::max(rules.bccThreshold, 1));
  return findings;
}

int Checker::CheckRecipients() { return Ask(checks::RecipientPrompts(FindRecipients())); }

}  // namespace pw
