#pragma once

// What the user asked of the recipient check: which domains count as the
// company's own, and which warnings about the others to give. Everything is
// off unless the settings file holds the recipient element.

#include <string>
#include <vector>

namespace pw::checks {

struct RecipientRules {
  static constexpr int kDefaultBccThreshold = 10;
  static constexpr int kMinimumBccThreshold = 1;
  static constexpr int kMaximumBccThreshold = 999;

  // "example.co.jp" is that domain; "*.example.co.jp" any domain below it.
  std::vector<std::string> internalDomains;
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
