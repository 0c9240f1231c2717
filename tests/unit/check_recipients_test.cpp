/*
 * Checks which recipients count as outside the organisation and which prompts follow from that.
 * The fixture writes one rule element with its switches and internal domains, then either runs
 * CheckRecipients with scripted answers or asks FindRecipients for the findings without a prompt.
 * In both cases SetSource and CollectRecipientDomains come first. A run has up to two prompts, the
 * list of outside recipients and then the Bcc guard, and the first no ends it with -1. The last
 * tests pin down when the attached file names are read, because the list shows them while the
 * source buffer belongs to the caller.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "checks/Checker.h"
#include "platform/text.h"
#include "unit/checks_fixture.h"

namespace pw {
namespace {

using test::MessageWithPart;
using test::PlainMessage;

class CheckRecipientsTest : public ::testing::Test {
 protected:
  // The settings file with one recipient element of these attributes and
  // internal domains.
  void Rules(const std::string& attributes, const std::vector<std::string>& internal = {"example.co.jp"}) {
    // Attributes and domains go into the XML as they are. Callers must supply the quotes and any
    // escaping themselves, and one test uses this to put comments and CDATA inside a domain.
    std::string element = "<config_of_recipient_check " + attributes + ">";
    for (const std::string& domain : internal) element += "<internal_domain>" + domain + "</internal_domain>";
    folder.WriteSettings("<config_group_of_sign/><config_group_of_attachfile/><config_group_of_custmized/>" +
                         element + "</config_of_recipient_check>");
  }

  int Check(const std::string& to, const std::string& cc = "", const std::string& bcc = "",
            std::vector<bool> answers = {}, const std::u16string& message = PlainMessage("本文")) {
    prompt.Answer(std::move(answers));
    SettingsStore store(folder.Path().c_str(), "mb/");
    Checker checker(store, prompt.Callable());
    checker.SetSource(message);
    // The headers are taken as ANSI bytes. ASCII addresses can be passed directly, but a test with
    // Japanese domains has to convert them with Utf8ToAnsi first.
    checker.CollectRecipientDomains(to.c_str(), cc.c_str(), bcc.c_str());
    return checker.CheckRecipients();
  }

  // The outside recipients as the findings show them, "header: text", for a
  // To value written in UTF-8 where '\x01' stands for a lead byte 0x83 that
  // has no trail byte of its own.
  std::vector<std::string> Outside(const std::string& toUtf8) {
    SettingsStore store(folder.Path().c_str(), "mb/");
    Checker checker(store, prompt.Callable());
    checker.SetSource(PlainMessage("本文"));
    checker.CollectRecipientDomains(Ansi(toUtf8).c_str(), "", "");
    std::vector<std::string> outside;
    // The findings also contain the internal recipients, hence the filter. No answers are scripted
    // because finding the recipients asks nothing.
    for (const checks::RecipientFinding& found : checker.FindRecipients().recipients) {
      if (found.Outside()) outside.push_back(std::string(HeaderName(found.recipient.header)) + ": " + found.recipient.address);
    }
    return outside;
  }

  static std::string Ansi(const std::string& utf8) {
    // The placeholder is replaced after the conversion, because a lone lead byte cannot be written
    // in UTF-8. The control character 0x01 passes through the conversion unchanged and marks the
    // spot.
    std::string ansi = Utf8ToAnsi(utf8);
    std::replace(ansi.begin(), ansi.end(), '\x01', '\x83');
    return ansi;
  }

  test::TempDataFolder folder;
  test::ScriptedPrompt prompt;
};

struct HostileCase {
  const char* name;
  const char* to;
  // Some entries are domains that a wrong split would produce, so that such a split would make the
  // address internal. For the IPv6 literal "1]" is listed, which is what remains after the last
  // colon.
  std::vector<std::string> internal;
  std::vector<std::string> outside;  // as shown, "To: text"
};

// Whatever the reading cannot take apart exactly stays whole and outside;
// no outside address passes as internal, none vanishes.
const HostileCase kHostileCases[] = {
    // 機 is 8B 40: its trail byte is an at sign.
    {"domain cut at a trail byte 0x40", "tanaka@機械.jp", {"械.jp"}, {"To: tanaka@機械.jp"}},
    {"a trail byte 0x40 in the domain and in the entry", "tanaka@機械.jp", {"機械.jp"}, {}},
    {"blank between addresses", "a@evil.example b@ok.example", {"ok.example"}, {"To: a@evil.example b@ok.example"}},
    {"full-width comma", "a@evil.example，b@ok.example", {"ok.example"}, {"To: a@evil.example，b@ok.example"}},
    {"ideographic comma", "a@evil.example、b@ok.example", {"ok.example"}, {"To: a@evil.example、b@ok.example"}},
    {"lead byte takes the comma after it", "a@evil.example\x01, b@ok.example", {"ok.example"},
     {"To: a@evil.example\x01, b@ok.example"}},
    {"lead byte takes the closing angle bracket", "<a@evil.example\x01>, b@ok.example", {"ok.example"},
     {"To: <a@evil.example\x01>, b@ok.example"}},
    {"two at signs", "a@evil.example@ok.example", {"ok.example"}, {"To: a@evil.example@ok.example"}},
    {"unclosed quote", "b@ok.example, \"Taro <a@evil.example>, c@evil2.example", {"ok.example"},
     {"To: \"Taro <a@evil.example>, c@evil2.example"}},
    {"unclosed comment", "b@ok.example, (note a@evil.example, c@evil2.example", {"ok.example"},
     {"To: (note a@evil.example, c@evil2.example"}},
    {"nested unclosed comments", "(((a@evil.example, b@ok.example", {"ok.example"},
     {"To: (((a@evil.example, b@ok.example"}},
    {"unclosed angle bracket", "Taro <a@evil.example, b@ok.example", {"ok.example"},
     {"To: Taro <a@evil.example, b@ok.example"}},
    {"two angle addresses", "<a@evil.example> <b@ok.example>", {"ok.example"},
     {"To: <a@evil.example> <b@ok.example>"}},
    {"text after an angle address", "<b@ok.example> a@evil.example", {"ok.example"},
     {"To: <b@ok.example> a@evil.example"}},
    {"display name holding an address", "Taro a@evil.example <b@ok.example>", {"ok.example"},
     {"To: Taro a@evil.example <b@ok.example>"}},
    {"quoted angle bracket inside angle brackets", "<\">\"@evil.example>, c@evil2.example, d@ok.example", {"ok.example"},
     {"To: \">\"@evil.example", "To: c@evil2.example"}},
    {"quoted local part kept as written", "\"john.doe\"@evil.example, \"a@ok.example\"@evil.example", {"ok.example"},
     {"To: \"john.doe\"@evil.example", "To: \"a@ok.example\"@evil.example"}},
    {"domain literal", "x@[IPv6:2001:db8::1]", {"[IPv6:2001:db8::1]", "1]"}, {"To: x@[IPv6:2001:db8::1]"}},
    {"empty labels", "x@a.., y@.a, z@", {"a..", ".a", "a"}, {"To: x@a..", "To: y@.a", "To: z@"}},
    {"a group's name is no entry", "Team: a@evil.example, b@ok.example;", {"ok.example"}, {"To: a@evil.example"}},
    {"a colon inside a domain literal starts no group", "Team: x@[IPv6:2001:db8::1], b@ok.example;", {"ok.example"},
     {"To: x@[IPv6:2001:db8::1]"}},
    {"display names may hold the separators", "山田、太郎 <b@ok.example>, \"x, y\" (a@evil) <c@ok.example>",
     {"ok.example"}, {}},
};

TEST_F(CheckRecipientsTest, HostileRecipientsStayWholeAndOutside) {
  for (const HostileCase& c : kHostileCases) {
    SCOPED_TRACE(c.name);
    Rules("confirm_outside_recipients=\"1\"", c.internal);
    std::vector<std::string> expected;
    // The expected text takes the same conversion as the input, so the lone lead byte appears in
    // both.
    for (const std::string& shown : c.outside) expected.push_back(Ansi(shown));
    EXPECT_EQ(Outside(c.to), expected);
  }
}

TEST_F(CheckRecipientsTest, UnreadableEntriesMakeOneGroupAndCountForTheBccGuard) {
  Rules("confirm_outside_recipients=\"1\" bcc_guard=\"1\" bcc_guard_count=\"3\"", {"ok.example"});
  // Two texts that cannot be taken apart, one in To and one in Cc, share a group although their
  // contents differ. With tanaka, which has no domain, they make three outside entries and just
  // reach the guard's count of 3. The answers yes and no show that the -1 comes from the guard.
  EXPECT_EQ(Check("a@evil.example b@ok.example, tanaka", "c@x.example@ok.example", "", {true, false}), -1);
  ASSERT_EQ(prompt.seen.size(), 2u);
  EXPECT_EQ(prompt.seen[0].text,
            "社外の宛先が含まれています。\r\n"
            "\r\n（読み取れない宛先）（2件）\r\n    To: a@evil.example b@ok.example\r\n    Cc: c@x.example@ok.example\r\n"
            "\r\n（ドメインなし）（1件）\r\n    To: tanaka\r\n"
            "\r\nこのまま送信しますか？");
  EXPECT_NE(prompt.seen[1].text.find("To と Cc に社外のアドレスが 3 件あります。"), std::string::npos);
  // Quoted local parts are three addresses, not one domain's two.
  EXPECT_EQ(Check("\"a.b\"@evil.example, \"c.d\"@evil.example", "\"e\"@evil.example", "", {true, false}), -1);
  EXPECT_NE(prompt.seen[1].text.find("To と Cc に社外のアドレスが 3 件あります。"), std::string::npos);
}

TEST_F(CheckRecipientsTest, ListsOutsideRecipientsByDomainWithTheirHeaders) {
  Rules("confirm_outside_recipients=\"1\"", {"example.co.jp", "*.example.co.jp"});
  EXPECT_EQ(Check("a@client.example, b@Example.CO.jp", "c@Client.Example, d@sub.example.co.jp", "e@other.example",
                  {false}),
            -1);
  ASSERT_EQ(prompt.seen.size(), 1u);
  EXPECT_EQ(prompt.seen[0].title, "警告");
  EXPECT_EQ(prompt.seen[0].text,
            "社外の宛先が含まれています。\r\n"
            "\r\nclient.example（2件）\r\n    To: a@client.example\r\n    Cc: c@Client.Example\r\n"
            "\r\nother.example（1件）\r\n    Bcc: e@other.example\r\n"
            "\r\nこのまま送信しますか？");
  // The ampersand marks the letter that works as the button's access key in a Windows dialog, so
  // it is part of the expected caption.
  EXPECT_EQ(prompt.seen[0].yes, "はい(&Y)");
  EXPECT_EQ(prompt.seen[0].no, "いいえ(&N)");
  EXPECT_EQ(Check("a@client.example", "", "", {true}), 0);
}

TEST_F(CheckRecipientsTest, NamesTheAttachedFiles) {
  Rules("confirm_outside_recipients=\"1\"");
  EXPECT_EQ(Check("a@client.example", "", "", {true}, MessageWithPart("本文")), 0);
  ASSERT_EQ(prompt.seen.size(), 1u);
  // The file list stands between the recipients and the closing question, and the whole stretch is
  // matched to fix its place as well as its content.
  EXPECT_NE(prompt.seen[0].text.find("\r\n添付ファイル：\r\n    a.txt\r\n\r\nこのまま送信しますか？"), std::string::npos)
      << prompt.seen[0].text;
}

TEST_F(CheckRecipientsTest, SilentWhenEveryoneIsInternalOrTheSwitchesAreOff) {
  // A guard count of 1 would fire on a single outside address, so silence here means that none was
  // found.
  Rules("confirm_outside_recipients=\"1\" bcc_guard=\"1\" bcc_guard_count=\"1\"", {"*.example.co.jp", "example.co.jp"});
  EXPECT_EQ(Check("a@EXAMPLE.co.jp", "b@mail.example.co.jp"), 0);
  // Only the value "1" turns a switch on. If "yes" counted, the guard with its count of 1 would
  // ask about this one outside address.
  Rules("confirm_outside_recipients=\"0\" bcc_guard=\"yes\" bcc_guard_count=\"1\"");
  EXPECT_EQ(Check("a@client.example"), 0);
  folder.WriteSettings("<config_group_of_sign/>");
  EXPECT_EQ(Check("a@client.example"), 0);
  EXPECT_TRUE(prompt.seen.empty());
}

// 帰 (8B 41) and 蟻 (8B 61) differ only in a trail byte, as 連 (98 41) and
// 和 (98 61) do: no fold of letters may make one the other.
TEST_F(CheckRecipientsTest, DomainsAreComparedByCharactersAndWithoutAFinalDot) {
  Rules("confirm_outside_recipients=\"1\" bcc_guard=\"1\" bcc_guard_count=\"2\"",
        {"帰.example", "*.帰.example", "ok.example"});
  EXPECT_EQ(Check(Utf8ToAnsi("a@帰.EXAMPLE, b@x.帰.example, c@ok.example.")), 0);
  EXPECT_TRUE(prompt.seen.empty());
  // The first two have a different character that shares its lead byte with 帰. The last two
  // contain an empty label, which is neither skipped nor covered by the wildcard.
  for (const char* outside : {"a@蟻.example", "a@x.蟻.example", "a@ok..example", "a@x..帰.example"}) {
    SCOPED_TRACE(outside);
    EXPECT_EQ(Check(Utf8ToAnsi(outside), "", "", {false}), -1);
  }
  // Folding bytes would turn 98 41 into 98 61 and make the two addresses equal. There would then
  // be one group and one distinct address, and the guard set to 2 would stay silent.
  EXPECT_EQ(Check(Utf8ToAnsi("t@連合.jp, t@和合.jp"), "", "", {true, false}), -1);
  ASSERT_EQ(prompt.seen.size(), 2u);
  EXPECT_NE(prompt.seen[0].text.find("連合.jp（1件）"), std::string::npos);
  EXPECT_NE(prompt.seen[0].text.find("和合.jp（1件）"), std::string::npos);
  EXPECT_NE(prompt.seen[1].text.find("社外のアドレスが 2 件"), std::string::npos);
}

// An entry read whole: a comment before or inside its text is no part of it.
TEST_F(CheckRecipientsTest, AnInternalDomainWithACommentIsReadWhole) {
  // The second entry starts with a line break and blanks, then a comment and a processing
  // instruction, and has another comment in the middle of its text. It must still read as
  // branch.example. The third joins CDATA and plain text to cd.example.
  Rules("confirm_outside_recipients=\"1\"",
        {"<!-- HQ -->example.co.jp", "\n  <!-- branch --><?note x?>branch.<!-- - -->example", "<![CDATA[cd]]>.example"});
  EXPECT_EQ(Check("a@example.co.jp, b@branch.example, c@cd.example"), 0);
  EXPECT_TRUE(prompt.seen.empty());
  // The text of a comment must not become a domain, so HQ is outside.
  EXPECT_EQ(Check("a@HQ", "", "", {false}), -1);
}

TEST_F(CheckRecipientsTest, NarrowedToSeveralOutsideDomains) {
  // With this switch one outside domain stays silent, even in two spellings. A second one in Bcc
  // is enough to bring the prompt, so all three headers count here.
  Rules("confirm_outside_recipients=\"1\" only_several_outside_domains=\"1\"");
  EXPECT_EQ(Check("a@one.example, b@ONE.example"), 0);
  EXPECT_EQ(Check("a@one.example", "", "b@two.example", {false}), -1);
  EXPECT_EQ(prompt.seen.size(), 1u);
}

TEST_F(CheckRecipientsTest, AddressWithoutAtSignIsOutsideWithoutADomain) {
  Rules("confirm_outside_recipients=\"1\"");
  EXPECT_EQ(Check("tanaka", "", "", {false}), -1);
  ASSERT_EQ(prompt.seen.size(), 1u);
  EXPECT_NE(prompt.seen[0].text.find("（ドメインなし）（1件）\r\n    To: tanaka\r\n"), std::string::npos);
}

TEST_F(CheckRecipientsTest, BccGuardCountsDistinctOutsideAddressesInToAndCc) {
  Rules("bcc_guard=\"1\" bcc_guard_count=\"3\"");
  // Bcc, the same address twice and internal addresses do not count.
  EXPECT_EQ(Check("a@x.example, A@X.example, i@example.co.jp", "b@y.example", "c@z.example, d@z.example"), 0);
  EXPECT_EQ(Check("a@x.example", "b@y.example, c@z.example", "", {false}), -1);
  ASSERT_EQ(prompt.seen.size(), 1u);
  EXPECT_NE(prompt.seen[0].text.find("To と Cc に社外のアドレスが 3 件あります。"), std::string::npos);
  EXPECT_NE(prompt.seen[0].text.find("Bcc"), std::string::npos);
}

TEST_F(CheckRecipientsTest, CountOutOfRangeOrNotANumberIsTen) {
  const std::string nine = "a@1.ex, a@2.ex, a@3.ex, a@4.ex, a@5.ex, a@6.ex, a@7.ex, a@8.ex, a@9.ex";
  // Nine addresses must be silent and ten must prompt, which pins the value to 10 from both sides.
  // Reading "5x" or " 5" as 5 would prompt at nine, and accepting 1000 would stay silent at ten.
  for (const char* count : {"", "0", "1000", "abc", "5x", " 5", "-3"}) {
    SCOPED_TRACE(count);
    Rules(std::string("bcc_guard=\"1\" bcc_guard_count=\"") + count + "\"");
    EXPECT_EQ(Check(nine), 0);
    EXPECT_EQ(Check(nine, "a@10.ex", "", {false}), -1);
  }
}

TEST_F(CheckRecipientsTest, ConfirmationComesBeforeTheBccGuardAndTheFirstNoEndsTheRun) {
  Rules("confirm_outside_recipients=\"1\" bcc_guard=\"1\" bcc_guard_count=\"1\"");
  EXPECT_EQ(Check("a@x.example", "", "", {true, true}), 0);
  ASSERT_EQ(prompt.seen.size(), 2u);
  // Finding the text with rfind at position 0 tests how the prompt begins, which tells the two
  // prompts apart.
  EXPECT_EQ(prompt.seen[0].text.rfind("社外の宛先が含まれています。", 0), 0u);
  EXPECT_EQ(prompt.seen[1].text.rfind("To と Cc", 0), 0u);
  EXPECT_EQ(Check("a@x.example", "", "", {false}), -1);
  EXPECT_EQ(prompt.seen.size(), 1u);
}

// A send as the hook runs it, from the host's ANSI bytes: the attached names
// are read only when the confirmation that shows them is due.
TEST_F(CheckRecipientsTest, AttachedNamesAreReadOnlyWhenShown) {
  // The checker gets a view of this string, so it has to stay alive and unchanged through all the
  // checks in the loop.
  const std::string source = Utf16ToAnsi(MessageWithPart("本文"));
  // The Bcc guard case prompts too, but its text does not list files, so the names stay unread.
  // Only the last case has both the switch and an outside recipient.
  const struct {
    const char* name;
    std::string settings;  // the recipient element's attributes; none: no element
    const char* to;
    std::vector<bool> answers;
    bool read;
  } cases[] = {
      {"no recipient element", "", "a@client.example", {}, false},
      {"only the Bcc guard", "bcc_guard=\"1\" bcc_guard_count=\"1\"", "a@client.example", {true}, false},
      {"every recipient internal", "confirm_outside_recipients=\"1\"", "a@example.co.jp", {}, false},
      {"confirmation due", "confirm_outside_recipients=\"1\"", "a@client.example", {true}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.settings.empty()) {
      Rules(c.settings);
    } else {
      folder.WriteSettings("<config_group_of_sign/>");
    }
    // The answers are set directly because the fixture's helper would discard the checker, whose
    // AttachmentNamesRead is needed after the run.
    prompt.Answer(c.answers);
    SettingsStore store(folder.Path().c_str(), "mb/");
    Checker checker(store, prompt.Callable());
    checker.SetSource(std::string_view(source));
    // The recipients are handed over after the first two checks and before the last two. Each
    // check must return 0, as a stop would end a send before the recipients are looked at.
    EXPECT_EQ(checker.CheckFeeling(), 0);
    EXPECT_EQ(checker.CheckAttachment(), 0);
    checker.CollectRecipientDomains(c.to, "", "");
    EXPECT_EQ(checker.CheckSignature(), 0);
    EXPECT_EQ(checker.CheckRecipients(), 0);
    EXPECT_EQ(checker.AttachmentNamesRead(), c.read);
    if (c.read) {
      EXPECT_NE(prompt.seen.at(0).text.find("添付ファイル：\r\n    a.txt\r\n"), std::string::npos);
    }
  }
}

// The host's buffer may be reused while a prompt is up: the names are read
// before the first prompt of a run that may show them.
TEST_F(CheckRecipientsTest, AttachedNamesOutliveTheSourcesBytesAfterAPrompt) {
  // The keyword 本文 occurs in the body, so CheckFeeling prompts first. The recipient rule, which
  // will need the file names later, is already known at that point.
  folder.WriteSettings(
      "<config_group_of_sign/><config_group_of_attachfile/><config_group_of_custmized>"
      "<keyword_of_custmized>本文<message_of_custmized>本当に？</message_of_custmized></keyword_of_custmized>"
      "</config_group_of_custmized><config_of_recipient_check confirm_outside_recipients=\"1\">"
      "<internal_domain>example.co.jp</internal_domain></config_of_recipient_check>");
  std::string source = Utf16ToAnsi(MessageWithPart("本文"));
  std::vector<std::string> texts;
  SettingsStore store(folder.Path().c_str(), "mb/");
  Checker checker(store, [&](const PromptRequest& request) {
    texts.push_back(AnsiToUtf8(request.text));
    // Overwrites the bytes in place during the prompt. The size does not change, so the checker's
    // view remains valid but now sees only x. Names looked up after this point could not include
    // a.txt.
    std::fill(source.begin(), source.end(), 'x');
    return true;
  });
  checker.SetSource(std::string_view(source));
  EXPECT_EQ(checker.CheckFeeling(), 0);
  checker.CollectRecipientDomains("a@client.example", "", "");
  EXPECT_EQ(checker.CheckRecipients(), 0);
  // One prompt comes from the keyword and one from the recipients. The second still has to list
  // the file, although the source was overwritten during the first.
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_NE(texts[1].find("添付ファイル：\r\n    a.txt\r\n"), std::string::npos) << texts[1];
}

}  // namespace
}  // namespace pw
