/*
 * Pins down two separate readings of the To, Cc and Bcc values. pw::CollectRecipientDomains scans
 * for at signs and gives a sorted list of domains without duplicates, while pw::ParseRecipients
 * splits the values into addresses, each with its header, its domain and flags for what could not
 * be read. A pw::Checker keeps the result of its latest domain scan and its latest message, both
 * replaced by the next call. Further tests cover the folders a pw::SettingsStore copies and the
 * path it builds from them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "checks/Checker.h"
#include "settings/SettingsStore.h"
#include "platform/files.h"

namespace {

// A checker needs a prompt to be built, but no test here runs a check that could ask.
bool NeverYes(const pw::PromptRequest&) { return false; }

using Domains = std::vector<std::string>;

struct Case {
  const char* name;
  const char* to;
  const char* cc;
  const char* bcc;
  Domains domains;
};

const Case kCases[] = {
    {"display names and angle brackets", "Taro <taro@example.co.jp>, hanako@example.com", "", "",
     {"example.co.jp", "example.com"}},
    // 0x83 0x40 is one character whose trail byte is an at sign.
    {"Shift_JIS display name with trail byte 0x40", "\"\x83\x40\x83\x8B\" <a@example.com>", "", "",
     {"example.com"}},
    {"case-different duplicates across To, Cc and Bcc keep the first spelling", "a@Example.COM",
     "b@example.com, c@other.org", "d@EXAMPLE.com", {"Example.COM", "other.org"}},
    {"value ending in an at sign gives an empty domain", "user@", "", "", {""}},
    {"comment after an address belongs to the domain", "a@example.com (Work)", "", "", {"example.com (Work)"}},
    {"semicolon does not separate", "a@x.example; b@y.example", "", "", {"x.example; b@y.example"}},
    {"control character ends a domain", "a@x.example\tb@y.example", "", "", {"x.example", "y.example"}},
    {"sorted without regard to case", "a@zeta.org, b@Alpha.com", "c@beta.net", "", {"Alpha.com", "beta.net", "zeta.org"}},
    {"empty and absent values give nothing", "", nullptr, "", {}},
    {"lone lead byte at the end does not run past the terminator", "a@x\x83", "", "", {"x\x83"}},
};

TEST(RecipientDomains, CollectsDomainsFromToCcAndBcc) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(pw::CollectRecipientDomains(c.to, c.cc, c.bcc).Items(), c.domains);
  }
}

TEST(RecipientDomains, EachCollectionStartsAfresh) {
  pw::SettingsStore store("data", "box");
  pw::Checker checker(store, NeverYes);
  checker.CollectRecipientDomains("a@one.example", "", "");
  checker.CollectRecipientDomains("b@two.example", "", "");
  // The domain of the first call must be gone rather than merged with the second.
  EXPECT_EQ(checker.RecipientDomains().Items(), Domains{"two.example"});
}

TEST(RecipientDomains, ListAddsInOrderAndDropsCaseInsensitiveDuplicates) {
  pw::RecipientDomainList list;
  for (const char* domain : {"b.example", "A.example", "c.example", "a.EXAMPLE", "B.EXAMPLE", ""}) list.Add(domain);
  // Items come out sorted without regard to case, not in the order they were added. The last two
  // spellings of a and b match entries already present and are dropped; the empty domain is kept
  // and sorts first.
  EXPECT_EQ(list.Items(), (Domains{"", "A.example", "b.example", "c.example"}));
}

TEST(SettingsStore, CopiesItsFoldersAndNullCountsAsEmpty) {
  std::string data = "D";
  pw::SettingsStore store(data.c_str(), nullptr);
  pw::Checker checker(store, NeverYes);
  // Changes the caller's buffer to show that the store holds its own copy.
  data[0] = 'X';
  EXPECT_EQ(store.DataFolder(), "D");
  EXPECT_EQ(store.MailBox(), "");
  EXPECT_EQ(checker.Message(), nullptr);
  EXPECT_TRUE(checker.RecipientDomains().Items().empty());
}

TEST(SettingsStore, SettingsFileLiesInTheDataFolder) {
  const std::string d(1, pw::files::kPathDelimiter);
  // A delimiter at the end of the folder is not doubled, and a missing one is added, so both
  // spellings lead to the same path.
  EXPECT_EQ(pw::SettingsStore(("data" + d).c_str(), "").SettingsFilePath(), "data" + d + "Postwarden.xml");
  EXPECT_EQ(pw::SettingsStore("data", "").SettingsFilePath(), "data" + d + "Postwarden.xml");
}

TEST(ActiveChecker, EachSourceReplacesTheMessage) {
  pw::SettingsStore store("data", "box");
  pw::Checker checker(store, NeverYes);
  checker.SetSource(u"Subject: one\r\n\r\nfirst\r\n");
  ASSERT_NE(checker.Message(), nullptr);
  // The line break that ends the source is not part of the body: "first\r\n" reads as "first".
  EXPECT_EQ(checker.Message()->Body(), u"first");
  checker.SetSource(u"Subject: two\r\n\r\nsecond\r\n");
  EXPECT_EQ(checker.Message()->Body(), u"second");
}


struct AddressCase {
  const char* name;
  const char* to;
  const char* cc;
  const char* bcc;
  std::vector<std::string> addresses;  // "header address"
};

const AddressCase kAddressCases[] = {
    {"display names, quoted commas and at signs", "\"Tanaka, Taro\" <taro@example.co.jp>, \"a@b, c\" <c@x.example>",
     "", "", {"To taro@example.co.jp", "To c@x.example"}},
    {"bare addresses, comments and blanks", " a@x.example (Work, home) ,b@Y.example", "", "",
     {"To a@x.example", "To b@Y.example"}},
    {"every header in order", "a@x.example", "b@y.example, c@z.example", "d@w.example",
     {"To a@x.example", "Cc b@y.example", "Cc c@z.example", "Bcc d@w.example"}},
    {"an address without an at sign", "tanaka", "", "", {"To tanaka"}},
    {"empty entries and headers give nothing", ", ,", nullptr, "", {}},
    {"groups and semicolons", "undisclosed-recipients:;", "Team: a@x.example, b@y.example; c@z.example", "",
     {"Cc a@x.example", "Cc b@y.example", "Cc c@z.example"}},
    {"escaped quote inside a display name", "\"say \\\"hi, there\\\"\" <a@x.example>", "", "", {"To a@x.example"}},
    // 0x83 0x5C is one character whose trail byte is a backslash.
    {"Shift_JIS display name with a backslash trail byte", "\"\x83\x5C\" <a@x.example>, b@y.example", "", "",
     {"To a@x.example", "To b@y.example"}},
};

TEST(RecipientDomains, GivesEachAddressWithItsHeader) {
  for (const AddressCase& c : kAddressCases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> seen;
    // The loop binds to a data member of the returned temporary, which keeps the whole result
    // alive. An accessor returning a reference would not do so before C++23.
    for (const pw::RecipientAddress& a : pw::ParseRecipients(c.to, c.cc, c.bcc).addresses) {
      seen.push_back(std::string(pw::HeaderName(a.header)) + " " + a.address);
    }
    EXPECT_EQ(seen, c.addresses);
  }
}

TEST(RecipientDomains, AddressDomainIsAfterItsAtSign) {
  struct Row {
    const char* value;
    std::string address;
    std::string domain;
    bool hasAtSign;
    bool unreadable;
    bool mayBeInternal;
  };
  // An at sign inside quotes does not count, so "a@b"@c.example has the domain c.example. Two
  // outside quotes make the entry unreadable and leave the domain empty. Only a readable, named
  // domain may be internal: a bracketed address literal may not.
  const Row rows[] = {
      {"\"x@y\" <user@Host.example>", "user@Host.example", "Host.example", true, false, true},
      {"plain", "plain", "", false, false, false},
      // 0x8B 0x40 (機) ends in an at sign: the domain is the whole of 機械.jp.
      {"tanaka@\x8B\x40\x8A\x42.jp", "tanaka@\x8B\x40\x8A\x42.jp", "\x8B\x40\x8A\x42.jp", true, false, true},
      {"\"a@b\"@c.example", "\"a@b\"@c.example", "c.example", true, false, true},
      {"x@ok.example.", "x@ok.example.", "ok.example.", true, false, true},
      {"x@[192.0.2.1]", "x@[192.0.2.1]", "[192.0.2.1]", true, false, false},
      {" a@b c@d ", "a@b c@d", "", false, true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.value);
    const auto addresses = pw::ParseRecipients(row.value, "", "").addresses;
    ASSERT_EQ(addresses.size(), 1u);
    EXPECT_EQ(addresses[0].address, row.address);
    EXPECT_EQ(addresses[0].domain, row.domain);
    EXPECT_EQ(addresses[0].hasAtSign, row.hasAtSign);
    EXPECT_EQ(addresses[0].unreadable, row.unreadable);
    EXPECT_EQ(addresses[0].MayBeInternal(), row.mayBeInternal);
  }
}

TEST(RecipientDomains, ColonAfterAnAddressStartsNoGroup) {
  const auto addresses = pw::ParseRecipients("a@evil.example: b@ok.example:", "", "").addresses;
  ASSERT_EQ(addresses.size(), 1u);
  EXPECT_TRUE(addresses[0].unreadable);
  EXPECT_EQ(addresses[0].address, "a@evil.example: b@ok.example:");
}

TEST(RecipientDomains, QuotesDoNotChangeTheSignatureChecksDomains) {
  // The domain scan ignores quotes, so a quoted at sign still starts one.
  EXPECT_EQ(pw::CollectRecipientDomains("\"a\\@b\" <c@d>", "", "").Items(), (Domains{"b\" <c@d"}));
  // The quoted at sign starts b, the comma inside the quotes ends it, and the real address adds x.
  EXPECT_EQ(pw::CollectRecipientDomains("\"a@b, c\" <t@x>", "", "").Items(), (Domains{"b", "x"}));
}

}  // namespace
