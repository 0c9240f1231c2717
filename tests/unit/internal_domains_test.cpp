/*
 * Checks how configured domain entries are compared with mail domains. InternalDomainMatches tries
 * one entry, MatchingInternalDomain finds the place of the first that covers a domain, and
 * InternalDomainIndex must give the same answer from a prepared form of the list. FlawOf tells why
 * an entry cannot match, and such an entry is passed over but keeps its place in the numbering.
 * The texts are Shift-JIS bytes, so letters, dots and '@' count only where they are whole
 * characters and not second bytes.
 */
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
  // A wildcard needs at least one label, and no empty one, in front: "*.example.co.jp" covers
  // "a.b.Example.co.jp" but neither "example.co.jp" nor ".example.co.jp". An entry without a
  // wildcard covers no subdomain. Blanks around an entry are dropped, while a flawed entry fails
  // even against the identical text, as "ex*.co.jp" does.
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
      // A byte inside a double-byte character is no letter, dot or '@':
      // 帰 8B 41 and 蟻 8B 61, 連 98 41 and 和 98 61, 機 8B 40.
      {"\x8B\x41.example", "\x8B\x61.example", false},
      {"\x8B\x41.example", "\x8B\x41.EXAMPLE", true},
      {"\x98\x41\x8D\x87.jp", "\x98\x61\x8D\x87.jp", false},
      {"*.\x8B\x41.example", "a.\x8B\x61.example", false},
      {"*.\x8B\x41.example", "A.\x8B\x41.example", true},
      {"\x8B\x40\x8A\x42.jp", "\x8B\x40\x8A\x42.jp", true},
      {"*.jp", "\x8B\x40\x8A\x42.jp", true},
      // A dot as the second byte of a character divides no labels.
      {"*.example", "\x81.example", false},
      // One final dot names the same domain, on either side.
      {"ok.example", "ok.example.", true},
      {"ok.example.", "ok.example", true},
      {"OK.example.", "ok.EXAMPLE.", true},
      {"*.ok.example", "a.ok.example.", true},
      {"*.ok.example.", "a.ok.example", true},
      {"ok.example", "ok.example..", false},
      {"ok.example.", "ok.example..", false},
      // A domain with an empty label is nobody's.
      {"a", "a..", false},
      {"*.a", "b..a", false},
      {"*.a", ".a", false},
      {"*.example", "x..example", false},
      {"example", ".example", false},
      {"a.", ".", false},
      {"ok.example", "", false},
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
  // A wildcard is allowed once, as the leading "*."; a second star is misplaced even when it is a
  // label of its own.
  EXPECT_EQ(FlawOf("*.*.example.jp"), InternalDomainFlaw::MisplacedWildcard);
  EXPECT_EQ(FlawOf("example.jp."), InternalDomainFlaw::None);
  EXPECT_EQ(FlawOf("a..jp"), InternalDomainFlaw::EmptyLabel);
  EXPECT_EQ(FlawOf(".jp"), InternalDomainFlaw::EmptyLabel);
  // One final dot is accepted, so "jp." has no flaw; the second dot leaves an empty label behind.
  EXPECT_EQ(FlawOf("jp.."), InternalDomainFlaw::EmptyLabel);
  EXPECT_EQ(FlawOf("*..jp"), InternalDomainFlaw::EmptyLabel);
  // Empty is kept for an entry of nothing but blanks; a lone dot counts as having an empty label.
  EXPECT_EQ(FlawOf("."), InternalDomainFlaw::EmptyLabel);
  // 機 (8B 40) holds no '@', and a blank-looking trail byte no blank.
  EXPECT_EQ(FlawOf("\x8B\x40\x8A\x42.jp"), InternalDomainFlaw::None);
  EXPECT_EQ(FlawOf(" \x8B\x40.jp\t"), InternalDomainFlaw::None);
}

TEST(InternalDomains, FirstCoveringEntryWins) {
  const std::vector<std::string> entries = {"bad entry", "*.example.jp", "mail.example.jp"};
  // The place in the list decides, not the closer match: the wildcard at 1 wins over the exact
  // entry at 2, and the flawed entry at 0 is skipped but counted.
  EXPECT_EQ(MatchingInternalDomain(entries, "mail.example.jp"), 1u);
  EXPECT_EQ(MatchingInternalDomain(entries, "example.jp"), std::nullopt);
  EXPECT_TRUE(SameInternalDomain(" Example.JP", "example.jp"));
  // Compares two entries as texts, so a wildcard is not the same as a domain next to it. Case,
  // outer blanks and one final dot make no difference.
  EXPECT_FALSE(SameInternalDomain("*.example.jp", "example.jp"));
  EXPECT_TRUE(SameInternalDomain("example.jp.", "EXAMPLE.jp"));
  EXPECT_FALSE(SameInternalDomain("\x8B\x41.jp", "\x8B\x61.jp"));
  // Flawed entries can still be the same as each other, but two empty ones are not, as the next
  // check shows.
  EXPECT_TRUE(SameInternalDomain("a b", "A B"));
  EXPECT_FALSE(SameInternalDomain("", " "));
}

TEST(InternalDomains, FoldsOnlyLettersThatAreCharacters) {
  // 41 after 8B is the second byte of a character and stays; folding it to 61 would turn one kanji
  // into another.
  EXPECT_EQ(FoldedDomain("Ab.\x8B\x41\x8B\x61.JP"), "ab.\x8B\x41\x8B\x61.jp");
  EXPECT_NE(FoldedDomain("t@\x98\x41\x8D\x87.jp"), FoldedDomain("t@\x98\x61\x8D\x87.jp"));
}

// The index answers as trying every entry in turn does, for the first
// covering entry by its place.
TEST(InternalDomains, TheIndexAgreesWithTryingEachEntry) {
  // Mixes overlapping wildcards, an entry repeated with a blank in front (2 and 5) and flawed
  // entries, so that an index which renumbers, or prefers the longest match, gives itself away.
  const std::vector<std::string> entries = {
      "bad entry", "*.example.jp", "mail.example.jp", "Example.JP.", "*.b.example.jp", " mail.example.jp",
      "*.\x8B\x41.jp", "\x8B\x61.jp", "a..jp", "*.jp.", "@x.jp", "*",
  };
  const char* domains[] = {
      "example.jp", "EXAMPLE.jp.", "mail.example.jp", "x.b.example.jp", "b.example.jp", "jp", "x.jp",
      "\x8B\x41.jp", "\x8B\x61.jp", "a.\x8B\x41.jp", "a.\x8B\x61.jp", "a..jp", "", ".", "x.jp.",
      "other.example", "bad entry", "x.example.jp..",
  };
  const InternalDomainIndex index(entries);
  for (const char* domain : domains) {
    SCOPED_TRACE(domain);
    EXPECT_EQ(index.Match(domain), MatchingInternalDomain(entries, domain));
  }
  // Fixed places guard against both ways being wrong alike. Here 1 wins over the narrower wildcard
  // at 4; "example.jp" passes 1, which needs a subdomain, and is taken by 3; the last domain has
  // only "*.jp." at 9.
  EXPECT_EQ(index.Match("x.b.example.jp"), 1u);
  EXPECT_EQ(index.Match("example.jp"), 3u);
  EXPECT_EQ(index.Match("a.\x8B\x61.jp"), 9u);
  EXPECT_EQ(InternalDomainIndex({}).Match("example.jp"), std::nullopt);
}

}  // namespace
}  // namespace pw::checks
