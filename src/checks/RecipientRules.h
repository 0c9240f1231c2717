#pragma once

// What the user asked of the recipient check: which domains count as the
// company's own, and which warnings about the others to give. Everything is
// off unless the settings file holds the recipient element.

#include <memory>
#include <string>
#include <vector>

namespace pw::checks {

class InternalDomainIndex;

struct RecipientRules {
  static constexpr int kDefaultBccThreshold = 10;
  static constexpr int kMinimumBccThreshold = 1;
  static constexpr int kMaximumBccThreshold = 999;

  // "example.co.jp" is that domain; "*.example.co.jp" any domain below it.
  std::vector<std::string> internalDomains;
  // The same entries indexed, made once for each reading of the settings
  // and shared by every send while it serves; null where nobody made one.
  std::shared_ptr<const InternalDomainIndex> internalIndex;
  bool confirmOutside = false;
  // With confirmOutside: only when the outside recipients span two or more
  // domains.
  bool onlySeveralDomains = false;
  bool bccGuard = false;
  // Outside addresses in To and Cc together from which the Bcc guard warns.
  int bccThreshold = kDefaultBccThreshold;

  bool AnyOn() const { return confirmOutside || bccGuard; }
};

}  // namespace pw::checks
