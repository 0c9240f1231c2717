#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "platform/error.h"
#include "plugin/Plugin.h"
#include "fakehost/FakeHost.h"
#include "unit/checks_fixture.h"

namespace pw {
namespace {

void* const kWindow = test::FakeHost::kWindow;

class OutgoingHookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host.dataFolder = "";
    host.mailBox = "";
    ASSERT_TRUE(InitializePlugin(host.Lookup()));
    StartChecking(folder.Path().c_str(), "mb/", prompt.Callable());
    compose.headers["To"] = "Jiro <jiro@example.co.jp>";
    folder.WriteSettings(
        "<config_group_of_sign><sign name=\"s\">Taro<domain>example.co.jp</domain></sign></config_group_of_sign>"
        "<config_group_of_attachfile><keyword_of_attachfile>添付</keyword_of_attachfile></config_group_of_attachfile>"
        "<config_group_of_custmized><keyword_of_custmized>結婚<message_of_custmized>M</message_of_custmized>"
        "</keyword_of_custmized></config_group_of_custmized>");
  }
  void TearDown() override {
    OnExit();
    FinalizePlugin();
    NoCheckerPrompt = ui::ShowPrompt;
  }

  void Compose(const std::string& bodyUtf8) {
    compose.source = Utf8ToAnsi("To: x\r\nSubject: s\r\n\r\n" + bodyUtf8 + "\r\n");
  }

  int Send(std::vector<bool> answers, int mode = 0) {
    prompt.Answer(std::move(answers));
    return OnOutgoing(kWindow, mode);
  }

  std::vector<std::string> Domains() const { return ActiveChecker->RecipientDomains().Items(); }

  test::FakeHost host;
  test::FakeHost::Compose& compose = host.compose;
  test::TempDataFolder folder;
  test::ScriptedPrompt prompt;
};

const std::vector<std::string> kHostCalls = {"To 65535", "Cc 65535", "Bcc 65535", "source", "decode 0"};

TEST_F(OutgoingHookTest, OtherModesLetTheMessageGoUnasked) {
  Compose("結婚してください\r\n添付します\r\nTaro");
  for (int mode : {1, 2, -1}) {
    EXPECT_EQ(Send({}, mode), 0);
    EXPECT_TRUE(compose.calls.empty());
    EXPECT_TRUE(prompt.seen.empty());
  }
}

TEST_F(OutgoingHookTest, TheFirstStopEndsTheRun) {
  Compose("結婚してください\r\n添付します\r\nTaro");
  compose.headers["Cc"] = "x@other.com";

  EXPECT_EQ(Send({false}), -1);
  EXPECT_EQ(compose.calls, kHostCalls);
  EXPECT_EQ(prompt.seen.size(), 1u);
  EXPECT_TRUE(Domains().empty()) << "recipient domains are collected only after the first two checks";

  EXPECT_EQ(Send({true, false}), -1);
  ASSERT_EQ(prompt.seen.size(), 2u);
  EXPECT_EQ(prompt.seen[1].yes, "送信") << "the attachment check stopped it";
  EXPECT_TRUE(Domains().empty());
}

TEST_F(OutgoingHookTest, TheSignatureCheckGivesTheFinalVerdict) {
  Compose("ご確認ください。\r\nTaro");
  compose.headers["Cc"] = "x@other.com";
  compose.headers["Bcc"] = "y@example.co.jp, z@third.org";

  EXPECT_EQ(Send({false}), -1);
  ASSERT_EQ(prompt.seen.size(), 1u);
  EXPECT_NE(prompt.seen[0].text.find("other.com third.org "), std::string::npos) << prompt.seen[0].text;
  EXPECT_EQ(Domains(), (std::vector<std::string>{"example.co.jp", "other.com", "third.org"}));

  EXPECT_EQ(Send({true}), 0);

  compose.headers.erase("Cc");
  compose.headers.erase("Bcc");
  EXPECT_EQ(Send({}), 0) << "without Cc and Bcc only the allowed To domain is left";
  EXPECT_EQ(Domains(), (std::vector<std::string>{"example.co.jp"}));
}

TEST_F(OutgoingHookTest, EverySendAsksAgain) {
  Compose("結婚してください");
  EXPECT_EQ(Send({true}), 0);
  EXPECT_EQ(Send({false}), -1);
  EXPECT_EQ(prompt.seen.size(), 1u);
}

// The plug-in lives for the mail client's session: what it parsed of the
// settings file serves later sends while the file's bytes stay the same, and
// only the bytes decide, never the time stamp.
TEST_F(OutgoingHookTest, EachSendChecksAgainstTheFileAsItIsThen) {
  const std::string path = folder.Path() + "Postwarden.xml";
  auto settings = [](const std::string& keyword) {
    return "<config_group_of_attachfile><keyword_of_attachfile>" + keyword +
           "</keyword_of_attachfile></config_group_of_attachfile>";
  };
  auto keptSearch = [] { return ActiveStore->RunSettings()->AttachmentKeywords().search; };
  folder.WriteSettings(settings("draft1"));
  Compose("see draft2");
  EXPECT_EQ(Send({}), 0);
  const std::shared_ptr<const checks::KeywordSearch> first = keptSearch();
  const std::filesystem::file_time_type stamp = std::filesystem::last_write_time(test::FsPath(path));

  // One byte of the keyword changes under the old time stamp.
  folder.WriteSettings(settings("draft2"));
  std::filesystem::last_write_time(test::FsPath(path), stamp);
  EXPECT_EQ(Send({false}), -1);
  ASSERT_EQ(prompt.seen.size(), 1u);
  EXPECT_NE(prompt.seen[0].text.find("\"draft2\""), std::string::npos) << prompt.seen[0].text;
  const std::shared_ptr<const checks::KeywordSearch> second = keptSearch();
  EXPECT_NE(second, first);

  // The same bytes written again under a new time stamp: the same answer,
  // from what was kept.
  folder.WriteSettings(settings("draft2"));
  std::filesystem::last_write_time(test::FsPath(path), stamp + std::chrono::hours(1));
  EXPECT_EQ(Send({false}), -1);
  EXPECT_EQ(prompt.seen.size(), 1u);
  EXPECT_EQ(keptSearch(), second);

  std::filesystem::remove(test::FsPath(path));
  EXPECT_EQ(Send({}), 0);
}

// Where the last message held its keywords says nothing of the next one, even
// when the next lies where the last one lay.
TEST_F(OutgoingHookTest, ALaterMessageIsSearchedAnew) {
  const char* bodies[] = {"結婚してください", "ご確認ください。", "結婚してください", "ご確認ください。"};
  for (const char* body : bodies) {
    SCOPED_TRACE(body);
    Compose(body);
    const bool asks = std::string(body).find("結婚") != std::string::npos;
    EXPECT_EQ(Send(asks ? std::vector<bool>{true} : std::vector<bool>{}), 0);
    EXPECT_EQ(prompt.seen.size(), asks ? 1u : 0u);
  }
}

// A save from the settings dialog, and a file too large to keep, leave
// nothing parsed behind for the next send.
TEST_F(OutgoingHookTest, WhatIsKeptGoesWithASaveAndWithALargeFile) {
  const std::string path = folder.Path() + "Postwarden.xml";
  SettingsLists lists;
  SettingsSession session;
  ActiveStore->LoadSettings(lists, session);
  ActiveStore->SaveSettings(lists, session);
  const std::string saved = test::ReadBytes(path);
  Compose("ご確認ください。");
  EXPECT_EQ(Send({}), 0);
  std::shared_ptr<const checks::KeywordSearch> before = ActiveStore->RunSettings()->FeelingKeywords().search;
  ActiveChecker->EndRun();
  ActiveStore->SaveSettings(lists, session);
  ASSERT_EQ(test::ReadBytes(path), saved) << "a save that changed the bytes would prove nothing here";
  EXPECT_EQ(Send({}), 0);
  EXPECT_NE(ActiveStore->RunSettings()->FeelingKeywords().search, before);
  ActiveChecker->EndRun();

  std::string large = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><config_root>";
  const std::string comment = "<!--" + std::string(4089, 'x') + "-->\n";
  while (large.size() <= SettingsStore::kKeptFileLimit) large += comment;
  folder.WriteBytes(large + "<config_group_of_custmized><keyword_of_custmized>x</keyword_of_custmized>"
                            "</config_group_of_custmized></config_root>");
  EXPECT_EQ(Send({}), 0);
  checks::CheckSettings* settings = ActiveStore->RunSettings();
  ASSERT_NE(settings, nullptr);
  before = settings->FeelingKeywords().search;
  ActiveChecker->EndRun();
  settings = ActiveStore->RunSettings();
  ASSERT_NE(settings, nullptr);
  EXPECT_NE(settings->FeelingKeywords().search, before);
}

// A large message is widened in pieces: its body comes out as the whole text
// widens in one go, also with double-byte characters and malformed bytes
// around where the pieces meet, and a keyword at its very end is found.
TEST_F(OutgoingHookTest, ALargeMessageIsWidenedWhole) {
  std::string line;
  for (int i = 0; line.size() < 997; ++i) line += i % 3 == 0 ? "\x82\xA0" : i % 3 == 1 ? "\x83\x41" : "a";
  std::string body;
  for (int n = 0; body.size() < 700000; ++n) body += line + (n % 50 == 0 ? "\x81\r\n" : "\r\n");
  body += Utf8ToAnsi("結婚");
  compose.source = "To: x\r\nSubject: s\r\n\r\n" + body;
  EXPECT_EQ(Send({true}), 0);
  EXPECT_EQ(prompt.seen.size(), 1u);
  std::u16string expected = AnsiToUtf16(body);
  std::erase_if(expected, [](char16_t c) { return c == u'\r' || c == u'\n'; });
  ASSERT_NE(ActiveChecker->Message(), nullptr);
  EXPECT_TRUE(ActiveChecker->Message()->Body() == expected);
}

TEST_F(OutgoingHookTest, NullDecodedTextIsAnEmptyMessage) {
  Compose("結婚してください");
  compose.decodeGivesNull = true;
  EXPECT_EQ(Send({}), 0);
  EXPECT_EQ(compose.calls, kHostCalls);
  ASSERT_NE(ActiveChecker->Message(), nullptr);
  EXPECT_TRUE(ActiveChecker->Message()->Body().empty());
}

TEST_F(OutgoingHookTest, AnErrorDuringTheChecksLetsTheUserDecide) {
  Compose("結婚してください");
  // The prompt of a check fails, as a dialog that cannot be created would.
  int calls = 0;
  std::vector<std::string> texts;
  bool answer = false;
  ActiveChecker->SetPrompt([&](const PromptRequest& request) -> bool {
    texts.push_back(AnsiToUtf8(request.text));
    if (calls++ == 0) throw Error(Utf8ToAnsi("ダイアログを作成できません"));
    return answer;
  });

  for (bool yes : {true, false}) {
    calls = 0;
    texts.clear();
    answer = yes;
    EXPECT_EQ(OnOutgoing(kWindow, 0), yes ? 0 : -1);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NE(texts[1].find("チェックができませんでした"), std::string::npos) << texts[1];
    EXPECT_NE(texts[1].find("ダイアログを作成できません"), std::string::npos) << texts[1];
  }

  ActiveChecker->SetPrompt([](const PromptRequest&) -> bool { throw std::bad_alloc(); });
  EXPECT_EQ(OnOutgoing(kWindow, 0), -1) << "when not even the question can be asked, the message stays";
}

TEST_F(OutgoingHookTest, NoXmlEngineLetsTheUserDecide) {
#ifdef _WIN32
  // A thread without COM has no XML engine, as a host that never set up its
  // thread would leave the plug-in. A file as the dialog writes it is read
  // without one; a file with a comment needs it.
  Compose("Taro");
  int verdict = -2;
  std::thread([&] { verdict = OnOutgoing(kWindow, 0); }).join();
  EXPECT_EQ(verdict, 0);
  EXPECT_TRUE(prompt.seen.empty());

  folder.WriteSettings("<!-- read by the engine --><config_group_of_sign/>");
  prompt.Answer({false});
  std::thread([&] { verdict = OnOutgoing(kWindow, 0); }).join();
  EXPECT_EQ(verdict, -1);
  ASSERT_EQ(prompt.seen.size(), 1u);
  EXPECT_NE(prompt.seen[0].text.find("XML"), std::string::npos) << prompt.seen[0].text;
#else
  GTEST_SKIP() << "needs a platform where a thread can be without an XML engine";
#endif
}

TEST_F(OutgoingHookTest, AHeaderBufferIsNeverReadPastItsEnd) {
  Compose("Taro");
  compose.fillWithoutTerminator = true;
  EXPECT_EQ(Send({true}), 0);
  ASSERT_EQ(Domains().size(), 1u);
  EXPECT_EQ(Domains()[0], std::string(65533, 'x'));
}

// The host cuts a value to its buffer: 65,534 bytes arrive whole, a longer
// value loses its end, also inside a double-byte character.
TEST_F(OutgoingHookTest, HeaderValuesAtTheBufferEdge) {
  const struct {
    const char* label;
    std::string value;
    std::string domain;
  } cases[] = {
      {"65,534 bytes", "x@" + std::string(65532, 'd'), std::string(65532, 'd')},
      {"65,535 bytes", "x@" + std::string(65533, 'd'), std::string(65532, 'd')},
      {"a double-byte character cut in two", "x@" + std::string(65531, 'd') + "\x83\x41", std::string(65531, 'd') + "\x83"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Compose("Taro");
    compose.headers["To"] = c.value;
    compose.headers["Cc"] = c.value;
    compose.headers["Bcc"] = "b@" + c.value;
    EXPECT_EQ(Send({true}), 0);
    EXPECT_EQ(Domains(), (std::vector<std::string>{c.domain, "x@" + c.domain.substr(0, c.domain.size() - 2)}));
  }
}

TEST_F(OutgoingHookTest, AStartThatMadeNoCheckerLetsTheUserDecideUntilAStartSucceeds) {
  Compose("結婚してください");
  StopChecking();
  host.folderFailure = Utf8ToAnsi("起動できません");
  EXPECT_EQ(OnStart(), 0);
  ASSERT_EQ(ActiveChecker, nullptr);
  NoCheckerPrompt = prompt.Callable();
  for (bool yes : {true, false}) {
    EXPECT_EQ(Send({yes}), yes ? 0 : -1);
    ASSERT_EQ(prompt.seen.size(), 1u);
    EXPECT_NE(prompt.seen[0].text.find("チェックができませんでした"), std::string::npos) << prompt.seen[0].text;
    EXPECT_NE(prompt.seen[0].text.find("起動できません"), std::string::npos) << prompt.seen[0].text;
    EXPECT_TRUE(compose.calls.empty());
  }

  host.folderFailure.clear();
  EXPECT_EQ(OnStart(), 0);
  EXPECT_NE(ActiveChecker, nullptr) << "a later start tries again";
  OnExit();
  EXPECT_EQ(Send({}), 0) << "after BKC_OnExit the message goes unasked";
}

TEST_F(OutgoingHookTest, WithoutACheckerEveryMessageGoes) {
  Compose("結婚してください");
  StopChecking();
  EXPECT_EQ(Send({}), 0);
  EXPECT_TRUE(compose.calls.empty());
}

}  // namespace
}  // namespace pw
