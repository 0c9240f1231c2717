/*
 * Checks how a prompt's title, text and captions reach the user and how the answer comes back as a
 * bool, with anything but a clear yes counting as no. The terminal cases feed string streams to
 * ui::AskInTerminal or put one behind std::cin for ui::ShowPrompt. The Windows cases queue their
 * actions in a PromptDriver before the blocking ShowPrompt call and afterwards read what the
 * driver recorded. The recipient cases fill in findings by hand and let checks::RecipientPrompts
 * turn them into requests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "checks/Findings.h"
#include "ui/Prompt.h"
#include "platform/text.h"
#include "drivers/PromptDriver.h"

namespace pw {
namespace {

// Literals in this source are UTF-8 but prompts carry ANSI text, so Japanese text is converted
// before it goes into a request.
std::string Sj(const char* utf8) { return Utf8ToAnsi(utf8); }

// The text has quotes and two CRLF breaks, which the terminal test expects as plain line feeds.
// The question flag keeps its default, for which the dialog test expects the warning icon.
PromptRequest AttachmentRequest() {
  PromptRequest request;
  request.title = WarningTitle();
  request.text = Sj("メール本文に添付確認キーワード\"添付\"がありますが\r\nファイルが添付されていないようです。\r\n"
                    "無視して送信しますか？");
  request.yesCaption = Sj("送信");
  request.noCaption = Sj("中止");
  return request;
}

TEST(PromptsTest, StandardTextsAreShiftJis) {
  // The expected values are raw bytes rather than Sj() results, so an error in the conversion
  // cannot hide on both sides of the comparison.
  EXPECT_EQ(WarningTitle(), "\x8C\x78\x8D\x90");
  EXPECT_EQ(ConfirmTitle(), "\x8A\x6D\x94\x46");
  EXPECT_EQ(StandardYesCaption(), "\x82\xCD\x82\xA2(&Y)");
  EXPECT_EQ(StandardNoCaption(), "\x82\xA2\x82\xA2\x82\xA6(&N)");
}

TEST(PromptsTest, ShowWarningAsksTheGivenPromptWithTheWarningTitle) {
  std::vector<PromptRequest> asked;
  // Trying both answers shows that the prompt's result is passed on unchanged.
  for (bool answer : {true, false}) {
    Prompt prompt = [&](const PromptRequest& r) {
      // Stores a copy, because the reference need not outlive the call.
      asked.push_back(r);
      return answer;
    };
    EXPECT_EQ(ui::ShowWarning(prompt, "text", "yes", "no"), answer);
  }
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].title, WarningTitle());
  EXPECT_EQ(asked[0].text, "text");
  EXPECT_EQ(asked[0].yesCaption, "yes");
  EXPECT_EQ(asked[0].noCaption, "no");
  EXPECT_FALSE(asked[0].question);
}

TEST(PromptsTest, TerminalAnswerIsYesOnlyForYOrYes) {
  struct Case {
    const char* input;
    bool yes;
  };
  // Blanks around the answer, a carriage return and letter case do not matter, and a missing line
  // end is accepted. Only the first line counts, so "\ny\n" is a no: the empty line is the answer
  // and the y is left unread.
  const Case cases[] = {
      {"y\n", true},   {"Y\n", true},     {"yes\n", true},  {"YeS\r\n", true}, {"  yes \t\n", true},
      {"yes", true},   {"", false},       {"\n", false},    {"n\n", false},    {"no\n", false},
      {"ye\n", false}, {"yess\n", false}, {"y es\n", false}, {"\ny\n", false},  {"はい\n", false},
  };
  for (const Case& c : cases) {
    std::istringstream in(c.input);
    std::ostringstream out;
    EXPECT_EQ(ui::AskInTerminal(AttachmentRequest(), in, out), c.yes) << '"' << c.input << '"';
  }
}

TEST(PromptsTest, TerminalReadsOneLinePerPrompt) {
  std::istringstream in("y\nn\n");
  std::ostringstream out;
  EXPECT_TRUE(ui::AskInTerminal(AttachmentRequest(), in, out));
  EXPECT_FALSE(ui::AskInTerminal(AttachmentRequest(), in, out));
  // Both lines are used up by now, and end of input counts as no.
  EXPECT_FALSE(ui::AskInTerminal(AttachmentRequest(), in, out));
}

TEST(PromptsTest, TerminalShowsTitleTextAndCaptionsInUtf8) {
  PromptRequest request = AttachmentRequest();
  // A single ampersand marks an access key and is dropped for the terminal, while a doubled one
  // stands for a real ampersand: "(&N) && more" becomes "(N) & more".
  request.noCaption = Sj("いいえ(&N) && more");
  // Empty input ends the question at once; only the output matters here.
  std::istringstream in("");
  std::ostringstream out;
  ui::AskInTerminal(request, in, out);
  const std::string shown = out.str();
  for (const char* part : {"警告", "キーワード\"添付\"がありますが\nファイルが添付されていないようです。\n無視して送信しますか？",
                           "送信", "いいえ(N) & more"}) {
    EXPECT_NE(shown.find(part), std::string::npos) << part << "\nin:\n" << shown;
  }
  EXPECT_EQ(shown.find('\r'), std::string::npos);
}

TEST(PromptsTest, PosixPromptReadsStandardInput) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows shows a dialog";
#else
  std::istringstream in("yes\n");
  // ShowPrompt takes no stream on this platform either, so std::cin reads from the string until
  // its own buffer is put back.
  std::streambuf* saved = std::cin.rdbuf(in.rdbuf());
  bool first = ui::ShowPrompt(AttachmentRequest());
  bool second = ui::ShowPrompt(AttachmentRequest());  // end of input
  // Must happen before the local stream is destroyed, or std::cin would be left with a dangling
  // buffer.
  std::cin.rdbuf(saved);
  std::cin.clear();
  EXPECT_TRUE(first);
  EXPECT_FALSE(second);
#endif
}

#ifdef _WIN32

using namespace drivers;


// Keeps the trailing separator so that a file name can be appended directly: C:\t\a.exe gives
// C:\t\. If the call fails, the zeroed buffer gives an empty folder, since npos + 1 wraps to 0.
std::wstring ExeFolder() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path);
  return folder.substr(0, folder.find_last_of(L"\\/") + 1);
}

#endif  // _WIN32

// A long run of blanks could push the real extension out of view, so it is replaced by a note
// giving its length. The table puts the limit between three blanks, which stay, and four, which
// are replaced.
TEST(PromptsTest, PaddedFileNamesKeepTheirExtensionInSight) {
  const std::string ideographic = "\x81\x40";
  // The string constructor can repeat only a single char, and an ideographic space takes two
  // bytes. The notes count characters: 150 of these fill 300 bytes but are reported as 150.
  auto repeated = [](const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
  };
  const struct {
    const char* name;
    std::string fileName;
    std::string shown;
  } cases[] = {
      {"300 spaces", "invoice.pdf" + std::string(300, ' ') + ".exe", "invoice.pdf" + Sj("［空白300文字］") + ".exe"},
      {"150 ideographic spaces", "invoice.pdf" + repeated(ideographic, 150) + ".exe",
       "invoice.pdf" + Sj("［空白150文字］") + ".exe"},
      {"spaces, tabs and ideographic spaces in one run", "a" + repeated(" \t" + ideographic, 2) + ".exe",
       "a" + Sj("［空白6文字］") + ".exe"},
      {"a few blanks stay", "my report  " + ideographic + ".doc", "my report  " + ideographic + ".doc"},
      {"every long run, leading and trailing too", "    a    b    ",
       Sj("［空白4文字］") + "a" + Sj("［空白4文字］") + "b" + Sj("［空白4文字］")},
      // A trail byte 0x40 after another lead byte is no ideographic space.
      {"double-byte characters ending in 0x40", repeated("\x82\x81\x40", 5), repeated("\x82\x81\x40", 5)},
      {"no blanks", Sj("見積書.pdf"), Sj("見積書.pdf")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Compared as UTF-8 so that a failure message is readable.
    EXPECT_EQ(AnsiToUtf8(checks::FileNameAsShown(c.fileName)), AnsiToUtf8(c.shown));
  }

  // The shortened name must also be the one that reaches the prompt. A due confirmation is enough
  // for one prompt here, even with no outside domains listed.
  checks::RecipientFindings findings;
  findings.confirmationDue = true;
  findings.attachmentNames = {cases[0].fileName};
  const std::vector<PromptRequest> prompts = checks::RecipientPrompts(findings);
  ASSERT_EQ(prompts.size(), 1u);
  // The four spaces are the list's indent. They are as long as a run that would be replaced inside
  // a name, yet must stay.
  EXPECT_NE(prompts[0].text.find("    " + cases[0].shown + "\r\n"), std::string::npos);
}

TEST(PromptsUiTest, OnlyTheYesButtonAnswersYes) {
#ifndef _WIN32
  GTEST_SKIP() << "Windows dialog";
#else
  struct Case {
    PromptAction action;
    bool yes;
    const char* name;
  };
  // Enter answers no because the No button holds the focus when the dialog opens, which is checked
  // below for every action.
  const Case cases[] = {
      {PromptAction::Yes, true, "Yes"},          {PromptAction::No, false, "No"},
      {PromptAction::Escape, false, "Escape"},   {PromptAction::Enter, false, "Enter"},
      {PromptAction::Close, false, "close box"},
  };
  const PromptRequest request = AttachmentRequest();
  for (const Case& c : cases) {
    // ShowPrompt blocks until the dialog is answered, so the driver has to be in place first. A
    // new driver for each case keeps the count of seen prompts at one.
    PromptDriver driver({c.action});
    EXPECT_EQ(ui::ShowPrompt(request), c.yes) << c.name;
    ASSERT_EQ(driver.Seen().size(), 1u) << c.name;
    const SeenPrompt& seen = driver.Seen()[0];
    EXPECT_FALSE(seen.unexpected);
    EXPECT_EQ(seen.title, L"警告");
    EXPECT_EQ(seen.text, AnsiWide(request.text));
    EXPECT_EQ(seen.yesCaption, L"送信");
    EXPECT_EQ(seen.noCaption, L"中止");
    EXPECT_TRUE(seen.noFocused) << c.name;
    // Loading a system icon with a null instance gives a shared handle, so the handles can be
    // compared directly and need no release.
    EXPECT_EQ(seen.icon, LoadIconW(nullptr, IDI_WARNING));
    EXPECT_FALSE(IsWindow(seen.window)) << c.name;
  }
#endif
}

TEST(PromptsUiTest, ConfirmationKindShowsTheQuestionIcon) {
#ifndef _WIN32
  GTEST_SKIP() << "Windows dialog";
#else
  PromptRequest request;
  request.title = ConfirmTitle();
  request.text = Sj("削除してよろしいですか？");
  request.yesCaption = StandardYesCaption();
  request.noCaption = StandardNoCaption();
  request.question = true;
  // Two prompts in a row, as a check with two keywords shows them.
  PromptDriver driver({PromptAction::Enter, PromptAction::Yes});
  // The queued actions are used in order: Enter declines the first prompt, Yes accepts the second.
  EXPECT_FALSE(ui::ShowPrompt(request));
  EXPECT_TRUE(ui::ShowPrompt(request));
  ASSERT_EQ(driver.Seen().size(), 2u);
  EXPECT_FALSE(driver.Seen()[1].unexpected);
  EXPECT_EQ(driver.Seen()[0].title, L"確認");
  EXPECT_EQ(driver.Seen()[0].yesCaption, L"はい(&Y)");
  EXPECT_EQ(driver.Seen()[0].noCaption, L"いいえ(&N)");
  EXPECT_EQ(driver.Seen()[0].icon, LoadIconW(nullptr, IDI_QUESTION));
#endif
}

TEST(PromptsUiTest, TextIsShownWholeAndTheDialogIsCentred) {
#ifndef _WIN32
  GTEST_SKIP() << "Windows dialog";
#else
  std::string domains;
  // Adds up to 630 characters in one line, so the text has to wrap.
  for (int i = 0; i < 40; ++i) domains += "example" + std::to_string(i) + ".co.jp ";
  PromptRequest request;
  request.title = WarningTitle();
  request.text = Sj("設定されている署名が適切でないようです。\r\nこのままでよろしいですか？\r\n\r\n"
                    "ひきとめられたドメイン ： ") + domains;
  request.yesCaption = StandardYesCaption();
  request.noCaption = StandardNoCaption();

  PromptDriver driver({PromptAction::No});
  driver.OnShown([](HWND prompt) { PromptDriver::SaveScreenshot(prompt, ExeFolder() + L"prompt.png"); });
  EXPECT_FALSE(ui::ShowPrompt(request));
  ASSERT_EQ(driver.Seen().size(), 1u);
  const SeenPrompt& seen = driver.Seen()[0];

  // The text, wrapped at the width it was given, needs no more height than it has.
  HDC dc = GetDC(nullptr);
  // The dialog is gone by now, so its font is built again from the recorded description.
  HFONT font = CreateFontIndirectW(&seen.font);
  HGDIOBJ old = SelectObject(dc, font);
  const std::wstring text = AnsiWide(request.text);
  // The width is fixed to that of the text area and the height starts at zero; DT_CALCRECT then
  // extends the bottom to fit the wrapped text without drawing it.
  RECT need{0, 0, seen.textArea.right - seen.textArea.left, 0};
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &need,
            DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX | DT_EDITCONTROL);
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  // The font must be out of the device context before it is deleted.
  SelectObject(dc, old);
  DeleteObject(font);
  ReleaseDC(nullptr, dc);
  EXPECT_LE(need.bottom, seen.textArea.bottom - seen.textArea.top);
  EXPECT_GE(seen.textArea.bottom - seen.textArea.top, 5 * tm.tmHeight);  // four lines at least, one wrapped

  EXPECT_LE(seen.textArea.bottom, seen.yesArea.top);
  EXPECT_LT(seen.yesArea.right, seen.noArea.left);
  EXPECT_EQ(seen.yesArea.top, seen.noArea.top);
  for (const RECT& r : {seen.textArea, seen.yesArea, seen.noArea}) {
    EXPECT_GE(r.left, seen.frame.left);
    EXPECT_LE(r.right, seen.frame.right);
    EXPECT_LE(r.bottom, seen.frame.bottom);
  }
  // The centres are halved as integers, so the comparison allows two pixels of rounding.
  const int cx = (seen.frame.left + seen.frame.right) / 2, cy = (seen.frame.top + seen.frame.bottom) / 2;
  EXPECT_NEAR(cx, GetSystemMetrics(SM_CXSCREEN) / 2, 2);
  EXPECT_NEAR(cy, GetSystemMetrics(SM_CYSCREEN) / 2, 2);
#endif
}

TEST(PromptsUiTest, OutsideRecipientsThatFitStayAPlainLabel) {
#ifndef _WIN32
  GTEST_SKIP() << "Windows dialog";
#else
  checks::RecipientFindings findings;
  findings.confirmationDue = true;
  auto address = [](RecipientHeader header, const char* text) {
    RecipientAddress a;
    a.header = header;
    a.address = text;
    return a;
  };
  findings.outsideDomains = {
      {"client-a.example",
       {address(RecipientHeader::To, "tanaka@client-a.example"), address(RecipientHeader::To, "sato@client-a.example")}},
      {"rival.example", {address(RecipientHeader::Cc, "suzuki@rival.example")}},
  };
  findings.attachmentNames = {Sj("見積書.pdf"), Sj("契約書_最終版.docx")};
  const std::vector<PromptRequest> prompts = checks::RecipientPrompts(findings);
  ASSERT_EQ(prompts.size(), 1u);

  PromptDriver driver({PromptAction::No});
  // The handler is a lambda without captures and can reach only static variables. They outlive the
  // test, so the value is reset before each run.
  static wchar_t className[32];
  className[0] = L'\0';
  driver.OnShown([](HWND prompt) {
    // Has to be read while the dialog is up, because its controls are destroyed before ShowPrompt
    // returns.
    GetClassNameW(GetDlgItem(prompt, ui::kPromptTextId), className, 32);
    PromptDriver::SaveScreenshot(prompt, ExeFolder() + L"prompt-recipients.png");
  });
  EXPECT_FALSE(ui::ShowPrompt(prompts[0]));
  ASSERT_EQ(driver.Seen().size(), 1u);
  EXPECT_EQ(driver.Seen()[0].text, AnsiWide(prompts[0].text));
  EXPECT_TRUE(driver.Seen()[0].noFocused);
  // A text that fits stays in a static control; the scrolling form is kept for texts taller than
  // the screen.
  EXPECT_EQ(std::wstring(className), L"Static");
#endif
}

TEST(PromptsUiTest, PaddedFileNameStaysOnOneLineWithItsExtension) {
#ifndef _WIN32
  GTEST_SKIP() << "Windows dialog";
#else
  checks::RecipientFindings findings;
  findings.confirmationDue = true;
  RecipientAddress address;
  address.address = "tanaka@client-a.example";
  findings.outsideDomains = {{"client-a.example", {address}}};
  findings.attachmentNames = {"invoice.pdf" + std::string(300, ' ') + ".exe"};
  const std::vector<PromptRequest> prompts = checks::RecipientPrompts(findings);
  ASSERT_EQ(prompts.size(), 1u);

  PromptDriver driver({PromptAction::No});
  static int lineHeight, nameHeight;
  lineHeight = nameHeight = 0;
  driver.OnShown([](HWND prompt) {
    const HWND label = GetDlgItem(prompt, ui::kPromptTextId);
    RECT area{};
    GetClientRect(label, &area);
    const HDC dc = GetDC(label);
    // Measures with the label's own font. The font belongs to the dialog, so it is only selected
    // here and not deleted.
    const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    lineHeight = metrics.tmHeight;
    // The name's line laid out as the label lays out its text.
    wchar_t text[4096] = {};
    GetWindowTextW(label, text, 4096);
    const std::wstring all(text);
    const std::size_t name = all.find(L"    invoice.pdf");
    // Cuts out the single line from its indent up to the next CRLF.
    const std::wstring line = all.substr(name, all.find(L"\r\n", name) - name);
    // With the label's width as the limit, a name that wrapped would measure two line heights or
    // more.
    RECT r{0, 0, area.right, 0};
    DrawTextW(dc, line.c_str(), static_cast<int>(line.size()), &r,
              DT_LEFT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX | DT_EDITCONTROL | DT_CALCRECT);
    nameHeight = r.bottom - r.top;
    SelectObject(dc, old);
    ReleaseDC(label, dc);
  });
  EXPECT_FALSE(ui::ShowPrompt(prompts[0]));
  ASSERT_EQ(driver.Seen().size(), 1u);
  EXPECT_NE(driver.Seen()[0].text.find(L"invoice.pdf\uFF3B\u7A7A\u767D300\u6587\u5B57\uFF3D.exe"), std::wstring::npos);
  // Had the handler not run, both heights would still be zero and the comparison below would pass
  // for nothing.
  EXPECT_GT(lineHeight, 0);
  EXPECT_EQ(nameHeight, lineHeight);
#endif
}

TEST(PromptsUiTest, TextTallerThanTheScreenScrollsInsteadOfBeingCut) {
#ifndef _WIN32
  GTEST_SKIP() << "Windows dialog";
#else
  std::string list = "社外の宛先が含まれています。\r\n\r\nclient.example（200件）\r\n";
  // Two hundred lines are meant to exceed the height of the screen and so bring up the scrolling
  // form.
  for (int i = 0; i < 200; ++i) list += "    To: person" + std::to_string(i) + "@client.example\r\n";
  list += "\r\nこのまま送信しますか？";
  const PromptRequest request = WarningRequest(Sj(list.c_str()), StandardYesCaption(), StandardNoCaption());

  PromptDriver driver({PromptAction::Escape});
  static LONG_PTR style;
  style = 0;
  driver.OnShown([](HWND prompt) {
    style = GetWindowLongPtrW(GetDlgItem(prompt, ui::kPromptTextId), GWL_STYLE);
    PromptDriver::SaveScreenshot(prompt, ExeFolder() + L"prompt-long-list.png");
  });
  EXPECT_FALSE(ui::ShowPrompt(request));
  ASSERT_EQ(driver.Seen().size(), 1u);
  const SeenPrompt& seen = driver.Seen()[0];
  EXPECT_EQ(seen.text, AnsiWide(request.text));
  // A read-only edit control can take the focus too, but it must stay on No so that Enter still
  // declines.
  EXPECT_TRUE(seen.noFocused);
  EXPECT_NE(style & WS_VSCROLL, 0);
  // The user may scroll the text but not change it.
  EXPECT_NE(style & ES_READONLY, 0);
  EXPECT_GE(seen.frame.top, 0);
  EXPECT_LE(seen.frame.bottom, GetSystemMetrics(SM_CYSCREEN));
  EXPECT_LE(seen.textArea.bottom, seen.yesArea.top);
#endif
}

TEST(PromptsUiTest, PromptIsModalOverTheThreadsWindows) {
#ifndef _WIN32
  GTEST_SKIP() << "Windows dialog";
#else
  HWND owner = CreateWindowExW(0, L"STATIC", L"compose", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300, 200,
                               nullptr, nullptr, nullptr, nullptr);
  HWND other = CreateWindowExW(0, L"STATIC", L"main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 300, 200, nullptr,
                               nullptr, nullptr, nullptr);
  ASSERT_NE(owner, nullptr);
  ASSERT_NE(other, nullptr);
  // The prompt is expected to take the active window as its owner, so the test decides which of
  // the two that is.
  SetActiveWindow(owner);
  ASSERT_EQ(GetActiveWindow(), owner);

  PromptDriver driver({PromptAction::Yes});
  EXPECT_TRUE(ui::ShowPrompt(AttachmentRequest()));
  ASSERT_EQ(driver.Seen().size(), 1u);
  const SeenPrompt& seen = driver.Seen()[0];
  EXPECT_EQ(seen.owner, owner);
  // Looks in the list recorded while the prompt was up, since both windows are enabled again once
  // it closes.
  auto disabled = [&](HWND w) {
    return std::find(seen.disabledWindows.begin(), seen.disabledWindows.end(), w) != seen.disabledWindows.end();
  };
  EXPECT_TRUE(disabled(owner));
  EXPECT_TRUE(disabled(other));
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_TRUE(IsWindowEnabled(other));

  // Destroyed here so that later prompts on this thread do not find these windows.
  DestroyWindow(other);
  DestroyWindow(owner);
#endif
}


}  // namespace
}  // namespace pw
