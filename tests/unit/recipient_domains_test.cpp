#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "checks/Checker.h"
#include "settings/SettingsStore.h"
#include "platform/files.h"

namespace {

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
  EXPECT_EQ(checker.RecipientDomains().Items(), Domains{"two.example"});
}

TEST(RecipientDomains, ListAddsInOrderAndDropsCaseInsensitiveDuplicates) {
  pw::RecipientDomainList list;
  for (const char* domain : {"b.example", "A.example", "c.example", "a.EXAMPLE", "B.EXAMPLE", ""}) list.Add(domain);
  EXPECT_EQ(list.Items(), (Domains{"", "A.example", "b.example", "c.example"}));
}

TEST(SettingsStore, CopiesItsFoldersAndNullCountsAsEmpty) {
  std::string data = "D";
  pw::SettingsStore store(data.c_str(), nullptr);
  pw::Checker checker(store, NeverYes);
  data[0] = 'X';
  EXPECT_EQ(store.DataFolder(), "D");
  EXPECT_EQ(store.MailBox(), "");
  EXPECT_EQ(checker.Message(), nullptr);
  EXPECT_TRUE(checker.RecipientDomains().Items().empty());
}

TEST(SettingsStore, SettingsFileLiesInTheDataFolder) {
  const std::string d(1, pw::files::kPathDelimiter);
  EXPECT_EQ(pw::SettingsStore(("data" + d).c_str(), "").SettingsFilePath(), "data" + d + "Postwarden.xml");
  EXPECT_EQ(pw::SettingsStore("data", "").SettingsFilePath(), "data" + d + "Postwarden.xml");
}

TEST(ActiveChecker, EachSourceReplacesTheMessage) {
  pw::SettingsStore store("data", "box");
  pw::Checker checker(store, NeverYes);
  checker.SetSource(u"Subject: one\r\n\r\nfirst\r\n");
  ASSERT_NE(checker.Message(), nullptr);
  EXPECT_EQ(checker.Message()->Body(), u"first");
  checker.SetSource(u"Subject: two\r\n\r\nsecond\r\n");
  EXPECT_EQ(checker.Message()->Body(), u"second");
}

}  // namespace
