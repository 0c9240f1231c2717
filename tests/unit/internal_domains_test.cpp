#include <gtest/gtest.h>

#include "checks/InternalDomains.h"

namespace pw::checks {
namespace {

struct MatchCase {
  const char* entry;
  const char* domain;
  bool matches;
};

TEST(InternalDomains, MatchesExactlyOrStrictSubdomainsIgnoringCase) {
  const MatchCase cases[] = {
      {"example.co.jp", "example.co.jp", true},
      {"example.co.jp", "EXAMPLE.Co.JP", true},
      {"Example.CO.jp", "example.co.jp", true},
      {"example.co.jp", "sub.example.co.jp", false},
      {"example.co.jp", "badexample.co.jp", false},
      {"*.example.co.jp", "sub.example.co.jp", true},
      {"*.example.co.jp", "a.b.Example.co.jp", true},
      {"*.example.co.jp", "example.co.jp", false},
      {"*.example.co.jp", "badexample.co.jp", false},
      {"*.example.co.jp", ".example.co.jp", false},
      {" example.co.jp ", "example.co.jp", true},
      {"", "", false},
      {"exa mple.co.jp", "exa mple.co.jp", false},
      {"@example.co.jp", "example.co.jp", false},
      {"ex*.co.jp", "ex*.co.jp", false},
      {"*", "example.co.jp", false},
      {"*.", "example.co.jp", false},
  };
  for (const MatchCase& c : cases) {
    SCOPED_TRACE(std::string(c.entry) + " / " + c.domain);
    EXPECT_EQ(InternalDomainMatches(c.entry, c.domain), c.matches);
  }
}

TEST(InternalDomains, NamesWhyAnEntryCanNeverMatch) {
  EXPECT_EQ(FlawOf("example.jp"), InternalDomainFlaw::None);
  EXPECT_EQ(FlawOf("*.example.jp"), InternalDomainFlaw::None);
  EXPECT_EQ(FlawOf("  "), InternalDomainFlaw::Empty);
  EXPECT_EQ(FlawOf("example .jp"), InternalDomainFlaw::BlankInside);
  EXPECT_EQ(FlawOf("user@example.jp"), InternalDomainFlaw::AtSign);
  EXPECT_EQ(FlawOf("@"), InternalDomainFlaw::AtSign);
  EXPECT_EQ(FlawOf("a.*.example.jp"), InternalDomainFlaw::MisplacedWildcard);
  EXPECT_EQ(FlawOf("*example.jp"), InternalDomainFlaw::MisplacedWildcard);
  EXPECT_EQ(FlawOf("*.*.example.jp"), InternalDomainFlaw::MisplacedWildcard);
}

TEST(InternalDomains, FirstCoveringEntryWins) {
  const std::vector<std::string> entries = {"bad entry", "*.example.jp", "mail.example.jp"};
  EXPECT_EQ(MatchingInternalDomain(entries, "mail.example.jp"), 1u);
  EXPECT_EQ(MatchingInternalDomain(entries, "example.jp"), std::nullopt);
  EXPECT_TRUE(SameInternalDomain(" Example.JP", "example.jp"));
  EXPECT_FALSE(SameInternalDomain("*.example.jp", "example.jp"));
}

}  // namespace
}  // namespace pw::checks
