/*
 * Pins when Checker::CheckSignature asks before a message goes out, what the prompt says and what
 * the answer leads to. Check scripts the answers, opens a store and a checker on the settings file
 * in the temp folder, hands over the message and the recipients, and returns 0 to go on or -1
 * after a No. Shown reads the prompt recorded by the latest Check, so it has to follow the call it
 * speaks of.
 */
#include <gtest/gtest.h>

#include "checks/Checker.h"
#include "unit/checks_fixture.h"

namespace pw {
namespace {

using test::PlainMessage;

const char kHeldBackLead[] =
    "設定されている署名が適切でないようです。\r\nこのままでよろしいですか？\r\n\r\nひきとめられたドメイン ： ";

class CheckSignatureTest : public ::testing::Test {
 protected:
  int Check(const std::string& bodyUtf8, const std::string& to, std::vector<bool> answers = {},
            const std::string& cc = "", const std::string& bcc = "") {
    // Answer also forgets the prompts of the call before, so prompt.seen holds this call's alone.
    // Without answers, a prompt fails the test and counts as No.
    prompt.Answer(std::move(answers));
    SettingsStore store(folder.Path().c_str(), "mb/");
    Checker checker(store, prompt.Callable());
    checker.SetSource(PlainMessage(bodyUtf8));
    checker.CollectRecipientDomains(to.c_str(), cc.c_str(), bcc.c_str());
    return checker.CheckSignature();
  }

  // The text of the one prompt shown, or "(none)".
  std::string Shown() const {
    if (prompt.seen.empty()) return "(none)";
    EXPECT_EQ(prompt.seen.size(), 1u);
    return prompt.seen[0].text;
  }

  test::TempDataFolder folder;
  test::ScriptedPrompt prompt;
};

TEST_F(CheckSignatureTest, NamesHeldBackDomainsInOnePrompt) {
  // The reference &#13; carries the CR into the stored text; under the XML rules for line ends a
  // literal CR LF would be read as a lone LF.
  folder.WriteSettings(
      "<config_group_of_sign><sign name=\"営業部\">山田 太郎&#13;\n営業部&#13;\n"
      "<domain>example.co.jp</domain><domain>partner.com</domain></sign></config_group_of_sign>");
  const std::string body = "お世話になります。\r\n\r\n山田 太郎\r\n営業部";

  EXPECT_EQ(Check(body, "a@example.co.jp", {}, "b <b@partner.com>"), 0);
  EXPECT_EQ(Shown(), "(none)");

  EXPECT_EQ(Check(body, "a@example.co.jp, c@other.com", {false}), -1);
  EXPECT_EQ(Shown(), std::string(kHeldBackLead) + "other.com ");
  EXPECT_EQ(prompt.seen[0].title, "警告");
  EXPECT_EQ(prompt.seen[0].yes, "はい(&Y)");
  EXPECT_EQ(prompt.seen[0].no, "いいえ(&N)");

  EXPECT_EQ(Check(body, "c@other.com", {true}), 0);

  struct Case {
    const char* to;
    const char* heldBack;
  };
  // Domains match whole and by letter case: example.co.jp covers neither EXAMPLE.co.jp nor a
  // subdomain. What follows the at sign counts in full, "(Taro)" included, and "someone@" gives an
  // empty domain that shows as a bare space. Two domains come out sorted, not in address order.
  const Case cases[] = {
      {"a@EXAMPLE.co.jp", "EXAMPLE.co.jp "},
      {"a@sales.example.co.jp", "sales.example.co.jp "},
      {"a@example.co.jp (Taro)", "example.co.jp (Taro) "},
      {"z@zeta.com, a@Alpha.com", "Alpha.com zeta.com "},
      {"someone@", " "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    EXPECT_EQ(Check(body, c.to, {true}), 0);
    EXPECT_EQ(Shown(), kHeldBackLead + std::string(c.heldBack));
  }
}

TEST_F(CheckSignatureTest, SignatureMustLieInTheTailWindow) {
  struct Case {
    const char* name;
    const char* signature;  // as stored in the file
    const char* body;
    bool used;
  };
  // The window is as many characters as the signature has bytes in Shift_JIS, line breaks left
  // out. 山田太郎 takes 8 bytes: the last 8 characters of 山田太郎ABCD hold it, while those of 山田太郎ABCDE
  // begin at 田 and do not.
  const Case cases[] = {
      {"ASCII at the very end", "Taro Yamada", "Hello\r\n-- \r\nTaro Yamada", true},
      {"ASCII followed by line breaks", "Taro Yamada", "Hello\r\nTaro Yamada\r\n\r\n", true},
      {"ASCII followed by one space", "Taro Yamada", "Hello\r\nTaro Yamada ", false},
      {"double-byte followed by as many characters", "山田太郎", "本文\r\n山田太郎ABCD", true},
      {"double-byte followed by one too many", "山田太郎", "本文\r\n山田太郎ABCDE", false},
      {"lines joined as in the body", "-- &#13;\n山田&#13;\n", "本文\r\n-- \r\n山田", true},
      {"above quoted text", "Taro Yamada", "Taro Yamada\r\n> the quoted text of the message before", false},
      {"longer than the body", "Taro Yamada, Sales", "Yamada, Sales", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    folder.WriteSettings(std::string("<config_group_of_sign><sign name=\"s\">") + c.signature +
                         "<domain>example.co.jp</domain></sign></config_group_of_sign>");
    // other.com is not allowed, so a used signature has to ask; the Yes makes the result 0 either
    // way and leaves the prompt count to tell.
    EXPECT_EQ(Check(c.body, "x@other.com", {true}), 0);
    EXPECT_EQ(prompt.seen.size(), c.used ? 1u : 0u);
  }
}

TEST_F(CheckSignatureTest, EveryUsedSignatureHoldsBackOnItsOwn) {
  // The same text under two names, and a shorter signature that ends the
  // longer one: all three are used.
  folder.WriteSettings(
      "<config_group_of_sign>"
      "<sign name=\"A\">Sales Dept.<domain>a.com</domain></sign>"
      "<sign name=\"B\">Sales Dept.<domain>b.com</domain><domain>other.com</domain></sign>"
      "<sign name=\"C\">Dept.<domain>c.com</domain></sign>"
      "<sign name=\"D\">Unused<domain>d.com</domain></sign>"
      "</config_group_of_sign>");
  // Domains are sorted within a signature but not merged across signatures: A holds back other.com
  // and zeta.com, B allows other.com and holds back zeta.com, C holds back both again.
  EXPECT_EQ(Check("Hi\r\nSales Dept.", "x@zeta.com, y@other.com", {true}), 0);
  EXPECT_EQ(Shown(), std::string(kHeldBackLead) + "other.com zeta.com zeta.com other.com zeta.com ");
}

TEST_F(CheckSignatureTest, NothingToHoldBackShowsNoPrompt) {
  struct Case {
    const char* name;
    const char* groups;
    const char* to;
  };
  const Case cases[] = {
      {"used signature without domains", "<sign name=\"s\">Taro</sign>", "x@other.com"},
      {"no recipient with an at sign", "<sign name=\"s\">Taro<domain>a.com</domain></sign>", "Taro Yamada"},
      {"empty signature", "<sign name=\"s\"/><sign name=\"t\"></sign>", "x@other.com"},
      // Saved with an empty text, the first child is the domain: its text is
      // not the signature.
      {"domain in first place", "<sign name=\"s\"><domain>Taro</domain></sign>", "x@other.com"},
      {"no signatures", "<config_group_of_sign/>", "x@other.com"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    folder.WriteSettings(c.groups);
    EXPECT_EQ(Check("Hello\r\nTaro", c.to), 0);
    EXPECT_EQ(Shown(), "(none)");
  }
}

}  // namespace
}  // namespace pw
