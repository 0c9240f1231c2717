/*
 * Checks that Explain reports, without asking anything, what a real sending run would ask, and
 * that its findings and their text and JSON forms are right. Send runs the checks with a prompt
 * that answers Yes and records; Run explains the same message with a prompt that fails the test
 * when called. Both open a new store and checker on the shared temp folder, so a test writes its
 * settings first and then calls either. The Explanation is examined directly and through
 * RenderText and RenderJson, and a few tests without the fixture cover places in the body and the
 * escaping of control characters.
 */
#include "explain/Explain.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "checks/Checker.h"
#include "explain/Json.h"
#include "explain/Visible.h"
#include "platform/xml.h"
#include "settings/SettingsFile.h"
#include "unit/checks_fixture.h"

namespace pw::explain {
namespace {

using test::MessageWithPart;
using test::PlainMessage;

// Its text counts 13 bytes in Shift_JIS with the line breaks left out: 2 for the hyphens, 6 for
// 営業部, 1 for the space and 4 for 山田. The window tests below rest on that length.
const char* const kSalesSignature = "<sign name=\"営業部\">--\r\n営業部 山田\r\n"
                                    "<domain>zentreva.example</domain><domain>client-a.example</domain></sign>";

class ExplainTest : public ::testing::Test {
 protected:
  // Gives the mailbox one signature file whose display name, after the 8-byte prefix "$$$00001",
  // is 営業部. A sign element of that name counts as the mailbox's own; one of another name, such as
  // 旧署名, does not.
  ExplainTest() {
    std::filesystem::create_directories(test::FsPath(folder.Path() + "mb"));
    test::WriteBytes(folder.Path() + Utf8ToAnsi("mb/$$$00001営業部.txt"), Utf8ToAnsi("--\r\n営業部 山田\r\n"));
  }

  Explanation Run(const std::u16string& source, const char* to = "", const char* cc = "", const char* bcc = "") {
    SettingsStore store(folder.Path().c_str(), "mb/");
    // Explaining must work out the prompts without showing them, so a call to this one is a
    // failure in itself. Its false only satisfies the signature.
    Checker checker(store, [](const PromptRequest&) {
      ADD_FAILURE() << "explaining asked";
      return false;
    });
    // The source goes straight to Explain instead of through SetSource, and the recipients are
    // turned into ANSI, the form Send hands to the checker too.
    return Explain(checker, store, source, Utf8ToAnsi(to).c_str(), Utf8ToAnsi(cc).c_str(), Utf8ToAnsi(bcc).c_str());
  }

  // The prompts of a real outgoing run in which every prompt is answered Yes.
  std::vector<test::SeenPrompt> Send(const std::u16string& source, const char* to, const char* cc, const char* bcc) {
    // A No would make a check return something other than 0, so each prompt gets a Yes. 32 answers
    // are more than the cases here use; one prompt too many would fail in ScriptedPrompt.
    prompt.Answer(std::vector<bool>(32, true));
    SettingsStore store(folder.Path().c_str(), "mb/");
    Checker checker(store, prompt.Callable());
    checker.SetSource(source);
    EXPECT_EQ(checker.CheckFeeling(), 0);
    EXPECT_EQ(checker.CheckAttachment(), 0);
    // The domains have to be collected before CheckSignature, which holds back from what was
    // collected. The two checks before it work on the source alone, and the order of the calls is
    // the order of the prompts that the tests compare.
    checker.CollectRecipientDomains(Utf8ToAnsi(to).c_str(), Utf8ToAnsi(cc).c_str(), Utf8ToAnsi(bcc).c_str());
    EXPECT_EQ(checker.CheckSignature(), 0);
    return prompt.seen;
  }

  test::TempDataFolder folder;
  test::ScriptedPrompt prompt;
};

// What explain lists is what sending shows, in the same order and words,
// also where the one-pass search meets the keywords in another order than
// the file has them.
TEST_F(ExplainTest, ListsExactlyThePromptsThatSendingShows) {
  struct Case {
    const char* name;
    std::string settings;
    std::u16string source;
    const char* to;
    const char* cc = "";
    const char* bcc = "";
  };
  const Case cases[] = {
      {"feeling keywords in the body in reverse file order, one inside another",
       "<config_group_of_custmized>"
       "<keyword_of_custmized>結婚<message_of_custmized>一</message_of_custmized></keyword_of_custmized>"
       "<keyword_of_custmized>婚<message_of_custmized>二</message_of_custmized></keyword_of_custmized>"
       "<keyword_of_custmized>辞め<message_of_custmized>三</message_of_custmized></keyword_of_custmized>"
       "</config_group_of_custmized>",
       PlainMessage("辞めます。\r\nそして結\r\n婚します。"), "a@x.example"},
      {"a keyword without a message between two, and one registered twice",
       "<config_group_of_custmized>"
       "<keyword_of_custmized>b<message_of_custmized>first</message_of_custmized></keyword_of_custmized>"
       "<keyword_of_custmized>a</keyword_of_custmized>"
       "<keyword_of_custmized>b<message_of_custmized>again</message_of_custmized></keyword_of_custmized>"
       "</config_group_of_custmized>",
       PlainMessage("a b"), "a@x.example"},
      {"attachment keywords found anywhere in the file, in its order",
       "<keyword_of_attachfile>見積書</keyword_of_attachfile>"
       "<config_group_of_attachfile><keyword_of_attachfile>添付</keyword_of_attachfile></config_group_of_attachfile>",
       PlainMessage("添付します。\r\n見積書です。"), "a@x.example"},
      {"a file attached: no attachment warning",
       "<config_group_of_attachfile><keyword_of_attachfile>添付</keyword_of_attachfile></config_group_of_attachfile>",
       MessageWithPart("添付します。"), "a@x.example"},
      {"every check asks, in run order",
       "<config_group_of_sign>" + std::string(kSalesSignature) +
           "</config_group_of_sign><config_group_of_attachfile><keyword_of_attachfile>添付</keyword_of_attachfile>"
           "</config_group_of_attachfile><config_group_of_custmized><keyword_of_custmized>結婚"
           "<message_of_custmized>本当に？</message_of_custmized></keyword_of_custmized></config_group_of_custmized>",
       PlainMessage("結婚の件、添付します。\r\n--\r\n営業部 山田"), "a@rival.example", "b@client-a.example",
       "c@Zentreva.example"},
      {"two used signatures name a domain twice; an element of another mailbox holds back too",
       "<config_group_of_sign>" + std::string(kSalesSignature) +
           "<sign name=\"旧署名\">山田\r\n<domain>client-a.example</domain></sign></config_group_of_sign>",
       PlainMessage("本文\r\n--\r\n営業部 山田"), "a@rival.example, b@client-a.example", "", "c@"},
      {"a signature that does not end the body",
       "<config_group_of_sign>" + std::string(kSalesSignature) + "</config_group_of_sign>",
       PlainMessage("--\r\n営業部 山田\r\n> quoted reply with more than enough text"), "a@rival.example"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    folder.WriteSettings(c.settings);
    const std::vector<test::SeenPrompt> sent = Send(c.source, c.to, c.cc, c.bcc);
    const Explanation explained = Run(c.source, c.to, c.cc, c.bcc);
    // Explain keeps the prompts apart by check; joined as feeling, attachment, signature they
    // follow the order in which Send runs the checks, so they can be compared one by one.
    std::vector<PromptRequest> listed = explained.feelingPrompts;
    listed.insert(listed.end(), explained.attachmentPrompts.begin(), explained.attachmentPrompts.end());
    listed.insert(listed.end(), explained.signaturePrompts.begin(), explained.signaturePrompts.end());
    // Stops the case on a difference in number, since the loop below indexes both lists by the
    // same count.
    ASSERT_EQ(listed.size(), sent.size());
    for (size_t i = 0; i < sent.size(); ++i) {
      // The explained prompts are still in ANSI, whereas ScriptedPrompt has already turned the
      // recorded ones into UTF-8.
      EXPECT_EQ(AnsiToUtf8(listed[i].title), sent[i].title);
      EXPECT_EQ(AnsiToUtf8(listed[i].text), sent[i].text);
      EXPECT_EQ(AnsiToUtf8(listed[i].yesCaption), sent[i].yes);
      EXPECT_EQ(AnsiToUtf8(listed[i].noCaption), sent[i].no);
    }
    EXPECT_EQ(explained.WouldAsk(), !sent.empty());
  }
}

TEST_F(ExplainTest, NothingToFindMeansNoQuestionAndNoSettingsFileToo) {
  // Nothing has written a settings file yet at this point, so these two calls have to stay ahead
  // of WriteSettings.
  EXPECT_FALSE(Run(PlainMessage("結婚")).WouldAsk()) << "no settings file";
  EXPECT_FALSE(Run(PlainMessage("結婚")).feeling.settingsLoaded);
  folder.WriteSettings("<config_group_of_custmized><keyword_of_custmized>結婚<message_of_custmized>m"
                       "</message_of_custmized></keyword_of_custmized></config_group_of_custmized>");
  // 離婚 shares only its second character with the keyword 結婚, so the settings load and still
  // nothing is found.
  const Explanation explained = Run(PlainMessage("離婚"));
  EXPECT_TRUE(explained.feeling.settingsLoaded);
  EXPECT_FALSE(explained.WouldAsk());
  EXPECT_TRUE(explained.feelingKeywords.empty());
}

// A file refused for a text beyond the limit is refused as sending refuses
// it, and explain says why; a signature over 10 MB once hid the keyword after
// it under Wine alone.
TEST_F(ExplainTest, ASettingsFileWithATextBeyondTheLimitIsExplainedAsSendingReadsIt) {
  folder.WriteBytes(Utf8ToAnsi("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><config_root>\n<config_group_of_sign>"
                               "<sign name=\"営業部\">") +
                    std::string(10'000'001, 's') +
                    Utf8ToAnsi("</sign></config_group_of_sign><config_group_of_custmized><keyword_of_custmized>結婚"
                               "<message_of_custmized>m</message_of_custmized></keyword_of_custmized>"
                               "</config_group_of_custmized></config_root>"));
  // Sending asks nothing, although the body holds the keyword: a refused file yields no keywords
  // at all, not those that could still be read.
  EXPECT_TRUE(Send(PlainMessage("結婚"), "", "", "").empty());
  const Explanation explained = Run(PlainMessage("結婚"));
  EXPECT_FALSE(explained.WouldAsk());
  EXPECT_FALSE(explained.feeling.settingsLoaded);
  const std::string text = RenderText(explained);
  EXPECT_NE(text.find("the settings file does not load (line 2 begins a text longer than 1000000 characters"),
            std::string::npos)
      << text;
  const std::string json = RenderJson(explained);
  EXPECT_NE(json.find("\"settings_problem\":\"line 2 begins a text longer than 1000000 characters"),
            std::string::npos)
      << json;
}

// A file far beyond any real settings file is not read at all, however
// sound its start: a sparse gigabyte was read whole at every send.
TEST_F(ExplainTest, ASettingsFileOverTheSizeLimitIsNotReadAndExplainSaysSo) {
  folder.WriteSettings("<config_group_of_custmized><keyword_of_custmized>結婚<message_of_custmized>m"
                       "</message_of_custmized></keyword_of_custmized></config_group_of_custmized>");
  // Stretches a sound file to 1 GiB, sixteen times the limit. Its start still holds a keyword that
  // matches the body, so only the size can be the reason that nothing is asked.
  test::Lengthen(folder.Path() + "Postwarden.xml", std::uint64_t{1} << 30);
  EXPECT_TRUE(Send(PlainMessage("結婚"), "", "", "").empty());
  const Explanation explained = Run(PlainMessage("結婚"));
  EXPECT_FALSE(explained.feeling.settingsLoaded);
  const std::string text = RenderText(explained);
  EXPECT_NE(text.find("the settings file does not load (the file is larger than 64 MB"), std::string::npos) << text;
}

TEST_F(ExplainTest, UnreadableRecipientsAndDomainLiteralsAreMarkedAsOutside) {
  folder.WriteSettings("<config_of_recipient_check confirm_outside_recipients=\"1\">"
                       "<internal_domain>ok.example</internal_domain></config_of_recipient_check>");
  // Commas separate the recipients, so the first entry holds two addresses and cannot be read as
  // one. It counts as outside although one of the two is at ok.example, which alone, as the third
  // entry, is internal.
  const Explanation explained = Run(PlainMessage("本文"), "a@evil.example b@ok.example, x@[192.0.2.1], b@ok.example");
  const std::string text = RenderText(explained);
  EXPECT_NE(text.find("  To \"a@evil.example b@ok.example\": outside (unreadable: not exactly one address)\n"
                      "  To \"x@[192.0.2.1]\": outside (a domain literal, which no internal domain covers)\n"
                      "  To \"b@ok.example\": internal"),
            std::string::npos)
      << text;
  // Outside recipients are grouped by domain with a count behind each. The unreadable entry has no
  // domain and forms a group of its own.
  EXPECT_NE(text.find("  outside domains: (unreadable) (1) \"[192.0.2.1]\" (1)\n"), std::string::npos) << text;
  const std::string json = RenderJson(explained);
  // In JSON an unreadable entry carries a null domain beside its flag, so that a script cannot
  // take the marker text for a domain. The grouped list below does the same.
  EXPECT_NE(json.find("{\"header\":\"To\",\"address\":\"a@evil.example b@ok.example\",\"unreadable\":true,"
                      "\"domain\":null,\"outside\":true"),
            std::string::npos)
      << json;
  EXPECT_NE(json.find("{\"unreadable\":true,\"domain\":null,\"addresses\":[{\"header\":\"To\","
                      "\"address\":\"a@evil.example b@ok.example\"}]}"),
            std::string::npos)
      << json;
}

TEST(PlaceInBodyTest, CountsLinesOfTheBodyWhateverTheirBreaks) {
  struct Case {
    const char* name;
    std::u16string source;
    // Counted from 0 in the body without its line breaks, while line and column are counted from
    // 1.
    size_t position;
    size_t line;
    size_t column;
  };
  const Case cases[] = {
      {"first character", u"H\r\n\r\nab\r\ncd", 0, 1, 1},
      {"after CR LF", u"H\r\n\r\nab\r\ncd", 3, 2, 2},
      {"after a lone LF and a lone CR", u"H\r\n\r\na\nb\rcd", 3, 3, 2},
      {"after an empty line", u"H\r\n\r\na\r\n\r\nb", 1, 3, 1},
      {"the end of the body", u"H\r\n\r\nab", 2, 1, 3},
      {"the end of a body that ends in a break", u"H\r\n\r\nab\r\n", 2, 2, 1},
      {"a source without a blank line", u"H\r\nab\ncd", 2, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DividedMessage message(c.source);
    const Place place = PlaceInBody(message.LineStarts(), c.position);
    EXPECT_EQ(place.line, c.line);
    EXPECT_EQ(place.column, c.column);
  }
}

TEST_F(ExplainTest, KeywordFindingsTellTheirPlaceAndExcerpt) {
  // The first keyword does not occur in the body, so the finding has to carry the index of its
  // element in the file and not its rank among the findings.
  folder.WriteSettings(
      "<config_group_of_attachfile><keyword_of_attachfile>none</keyword_of_attachfile>"
      "<keyword_of_attachfile>見積書</keyword_of_attachfile></config_group_of_attachfile>");
  const Explanation explained =
      Run(PlainMessage("こんにちは。\r\n本日、見積\r\n書をお送りします。よろしくお願いいたします。見積書"));
  ASSERT_EQ(explained.attachmentKeywords.size(), 1u);
  const KeywordExplained& found = explained.attachmentKeywords[0];
  EXPECT_EQ(found.finding.element, 1u);
  EXPECT_EQ(AnsiToUtf8(found.finding.keyword), "見積書");
  // The first occurrence, across the line break, is told by where it begins.
  EXPECT_EQ(found.excerpt.place.line, 2u);
  EXPECT_EQ(found.excerpt.place.column, 4u);
  EXPECT_EQ(found.excerpt.before, "こんにちは。本日、");
  EXPECT_EQ(found.excerpt.match, "見積書");
  EXPECT_EQ(found.excerpt.after, "をお送りします。よろしくお願いい");
}

TEST_F(ExplainTest, SignaturesShowTheirWindowDomainsAndWhetherTheMailboxHasThem) {
  folder.WriteSettings("<config_group_of_sign>" + std::string(kSalesSignature) +
                       "<sign name=\"旧署名\">山田\r\n<domain>client-a.example</domain></sign>"
                       "<sign>X<domain>x.example</domain></sign></config_group_of_sign>");
  // Without its breaks the body is 本文--営業部 山田, 10 characters. Both named signatures end it and are
  // used; neither allows rival.example.
  const Explanation explained = Run(PlainMessage("本文\r\n--\r\n営業部 山田"), "a@rival.example, b@client-a.example");
  ASSERT_EQ(explained.signatures.size(), 3u);

  const SignatureExplained& sales = explained.signatures[0];
  EXPECT_EQ(sales.inCatalogue, true);
  EXPECT_TRUE(sales.finding.used);
  EXPECT_EQ(sales.window, "本文--営業部 山田") << "13 bytes of signature: the last 13 characters, here the whole body";
  ASSERT_TRUE(sales.excerpt);
  EXPECT_EQ(sales.excerpt->place.line, 2u);
  EXPECT_EQ(sales.excerpt->place.column, 1u);
  ASSERT_EQ(sales.finding.heldBack.size(), 1u);
  EXPECT_EQ(sales.finding.heldBack[0], "rival.example");

  const SignatureExplained& old = explained.signatures[1];
  EXPECT_EQ(old.inCatalogue, false) << "kept from another mailbox, it still holds domains back";
  EXPECT_TRUE(old.finding.used);
  EXPECT_EQ(old.window, "部 山田") << "4 bytes of signature, 4 characters of body";
  EXPECT_EQ(old.finding.heldBack, std::vector<std::string>{"rival.example"});

  // Without a name attribute there is no signature file to match it with. X does not end the body,
  // so nothing is held back for it, although rival.example is not among its allowed domains.
  const SignatureExplained& unnamed = explained.signatures[2];
  EXPECT_FALSE(unnamed.finding.name);
  EXPECT_EQ(unnamed.inCatalogue, false);
  EXPECT_FALSE(unnamed.finding.used);
  EXPECT_EQ(unnamed.finding.allowed, std::vector<std::string>{"x.example"});
  EXPECT_TRUE(unnamed.finding.heldBack.empty());

  const std::string text = RenderText(explained);
  EXPECT_NE(text.find("\"旧署名\" -- no signature file of this mailbox has this name"), std::string::npos) << text;
  // The domain appears twice in the one prompt, once for each used signature.
  EXPECT_NE(text.find("ひきとめられたドメイン ： rival.example rival.example "), std::string::npos) << text;
}

// A display name that the 8-byte prefix cuts inside a double-byte character
// ("$$$1234" and 亜) is stored under what it becomes through UTF-16: the saved
// element is the file's, as the settings dialog finds it again.
TEST_F(ExplainTest, ANameCutInsideACharacterIsInTheMailboxAsTheSaveFindsIt) {
  // The seven characters of "$$$1234" and the first byte of 亜 fill the prefix, so the display name
  // begins with the second byte of that character.
  test::WriteBytes(folder.Path() + Utf8ToAnsi("mb/$$$1234亜1.txt"), "cut\r\n");
  SettingsStore store(folder.Path().c_str(), "mb/");
  SettingsLists lists;
  test::SaveWithADomainForEverySignature(store, lists);

  const Explanation explained = Run(PlainMessage("本文\r\ncut"), "b@other.example");
  // One is the file written by the constructor, the other the file with the cut name; both have to
  // be recognized as belonging to the mailbox.
  ASSERT_EQ(explained.signatures.size(), 2u);
  for (const SignatureExplained& signature : explained.signatures) {
    EXPECT_EQ(signature.inCatalogue, true) << AnsiToUtf8(signature.finding.name.value_or(""));
  }
  EXPECT_EQ(RenderText(explained).find("no signature file of this mailbox"), std::string::npos);
}

// A keyword found only where the switches leave out is listed with why, at
// its place in the real body: the quoted line's number is the line the
// excerpt names.
TEST_F(ExplainTest, LeftOutKeywordsTellTheQuotedLineOrTheSignature) {
  // Both switches belong to the attachment check alone. 見積書 is a keyword of both checks, so the
  // same quoted occurrence shows the difference between them.
  folder.WriteSettings(
      "<config_group_of_sign>" + std::string(kSalesSignature) + "</config_group_of_sign>"
      "<config_group_of_attachfile><keyword_of_attachfile>見積書</keyword_of_attachfile>"
      "<keyword_of_attachfile>営業部</keyword_of_attachfile></config_group_of_attachfile>"
      "<config_group_of_custmized><keyword_of_custmized>見積書<message_of_custmized>本当？</message_of_custmized>"
      "</keyword_of_custmized></config_group_of_custmized>"
      "<config_of_keyword_scope skip_quote_of_attachfile=\"1\" skip_sign_of_attachfile=\"1\"/>");
  const std::u16string source = PlainMessage("承知しました。\r\n\r\n　＞見積書を\r\n＞お送りします。\r\n--\r\n営業部 山田");
  // No recipients are given: leaving out the signature depends on its being at the end of the
  // body, not on held-back domains.
  const Explanation explained = Run(source);

  EXPECT_TRUE(explained.attachmentKeywords.empty());
  EXPECT_TRUE(explained.attachmentPrompts.empty());
  ASSERT_EQ(explained.attachmentLeftOut.size(), 2u);
  const LeftOutExplained& quoted = explained.attachmentLeftOut[0];
  EXPECT_EQ(quoted.finding.leftOut.why, checks::LeftOut::Why::QuotedLine);
  EXPECT_EQ(quoted.finding.leftOut.line, 3u);
  EXPECT_EQ(quoted.excerpt.place.line, 3u);
  EXPECT_EQ(quoted.excerpt.place.column, 3u);
  EXPECT_EQ(quoted.excerpt.match, "見積書");
  const LeftOutExplained& signature = explained.attachmentLeftOut[1];
  EXPECT_EQ(signature.finding.leftOut.why, checks::LeftOut::Why::Signature);
  EXPECT_EQ(signature.excerpt.place.line, 6u);
  EXPECT_EQ(signature.excerpt.match, "営業部");
  // The feeling check's switches are off: it finds the quoted keyword and asks.
  ASSERT_EQ(explained.feelingKeywords.size(), 1u);
  EXPECT_TRUE(explained.feelingLeftOut.empty());
  EXPECT_EQ(explained.feelingPrompts.size(), 1u);

  const std::string text = RenderText(explained);
  // The text counts keywords from 1, whereas finding.element counts from 0.
  EXPECT_NE(text.find("left out of the search: quoted lines and the signature at the end of the body\n"
                      "  keyword #1 \"見積書\" left out (quoted line 3) at line 3, column 3:"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("keyword #2 \"営業部\" left out (signature) at line 6, column 1:"), std::string::npos) << text;
  // A missing text would give npos and pass this comparison too; that it is there at all is
  // checked above.
  EXPECT_GT(text.find("left out of the search"), text.find("2. attachment check")) << "nothing left out of the feeling check";
  const std::string json = RenderJson(explained);
  EXPECT_NE(json.find("\"reason\":\"quoted_line\",\"quoted_line\":3,\"line\":3"), std::string::npos) << json;
}

// Controls, DEL, C1 controls and the bidirectional marks, overrides and
// isolates never reach a terminal or a script as themselves.
TEST(VisibleTextTest, ControlAndBidiCharactersAreEscapedInTextAndJson) {
  struct Case {
    const char* name;
    std::string utf8;
    std::string text;
    std::string json;
  };
  // A literal is split after a hex escape where the next character is itself a hex digit and would
  // be drawn into the escape. The NUL case gives its length, since the text would otherwise end at
  // the NUL. A stray byte keeps its value as \x9b in text but becomes U+FFFD in JSON, and a plain
  // backslash is doubled only in JSON.
  const Case cases[] = {
      {"plain text and backslashes stay", "日本 a\\b", "日本 a\\b", "\"日本 a\\\\b\""},
      {"line breaks and a tab", "a\r\nb\tc", "a\\r\\nb\\tc", "\"a\\r\\nb\\tc\""},
      {"a title sequence and a screen clear", "\x1b]2;x\x07\x1b[2J", "\\x1b]2;x\\x07\\x1b[2J",
       "\"\\u001b]2;x\\u0007\\u001b[2J\""},
      {"NUL and DEL", std::string("a\0b\x7f", 4), "a\\x00b\\x7f", "\"a\\u0000b\\u007f\""},
      {"8-bit CSI and another C1 control", "\xC2\x9B" "2J\xC2\x80", "\\u009b2J\\u0080", "\"\\u009b2J\\u0080\""},
      {"bidirectional overrides, isolates and marks",
       "\xE2\x80\xAE" "txt.exe\xE2\x81\xA6\xE2\x81\xA9\xE2\x80\x8E\xE2\x80\x8F\xD8\x9C",
       "\\u202etxt.exe\\u2066\\u2069\\u200e\\u200f\\u061c",
       "\"\\u202etxt.exe\\u2066\\u2069\\u200e\\u200f\\u061c\""},
      {"line and paragraph separators", "a\xE2\x80\xA8" "b\xE2\x80\xA9", "a\\u2028b\\u2029", "\"a\\u2028b\\u2029\""},
      {"a byte that begins no character", "a\x9B" "b", "a\\x9bb", "\"a\\ufffdb\""},
      {"a quote", "\"", "\"", "\"\\\"\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(VisibleText(c.utf8), c.text);
    EXPECT_EQ(JsonString(c.utf8), c.json);
  }
}

// Whatever the message and the settings file hold, each line of the text
// output is one line on the terminal and acts on nothing.
TEST_F(ExplainTest, NoControlCharacterReachesTheOutput) {
  // Character references carry the line break into the name, where XML would turn a literal one
  // into a space. U+202E has no Shift_JIS form and arrives as a question mark, hence "a\nb?c"
  // below.
  folder.WriteSettings(
      "<config_group_of_sign><sign name=\"a&#10;b&#x202E;c\">sig<domain>x.example</domain></sign>"
      "</config_group_of_sign><config_group_of_custmized><keyword_of_custmized>結婚<message_of_custmized>"
      "one&#13;&#10;two</message_of_custmized></keyword_of_custmized></config_group_of_custmized>");
  const Explanation explained =
      Run(PlainMessage("\x1b]2;title\x07結婚\x1b[2J\r\nsig\x07"), "a@y.example");
  const std::string text = RenderText(explained);
  for (const char c : text) {
    // The cast matters where char is signed: the bytes of Japanese UTF-8 text would be negative
    // and count as controls.
    EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << static_cast<int>(c) << "\n" << text;
  }
  EXPECT_EQ(text.find("\xE2\x80\xAE"), std::string::npos) << text;
  // The excerpt sets the match in brackets and joins the lines, so sig follows the screen clear
  // directly.
  EXPECT_NE(text.find("...\\x1b]2;title\\x07[結婚]\\x1b[2Jsig\\x07..."), std::string::npos) << text;
  EXPECT_NE(text.find("signature #1 \"a\\nb?c\""), std::string::npos) << text;
  // The signature has 3 bytes, so its window is the last 3 characters, and the BEL at the end
  // pushes the s out of it.
  EXPECT_NE(text.find("bytes of signature): \"ig\\x07\""), std::string::npos) << text;
  // A line break in a prompt's message is the one control taken over as such; each resulting line
  // gets its own bar in front, which sets it apart from the lines of the report.
  EXPECT_NE(text.find("    | one\n    | two\n"), std::string::npos) << "the message's own lines stay lines\n" << text;

  const std::string json = RenderJson(explained);
  // Line breaks between the JSON members are allowed; those inside strings have to be escaped.
  for (const char c : json) EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << static_cast<int>(c);
  EXPECT_NE(json.find("\"before\":\"\\u001b]2;title\\u0007\""), std::string::npos) << json;
}

}  // namespace
}  // namespace pw::explain
