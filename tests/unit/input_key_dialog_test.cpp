/*
 * Checks the keyword prompt at three levels: the byte-limit rule in ui::FittingPart, the terminal
 * form that reads one line from a stream, and the Windows dialog behind InputKeyword. All of them
 * count bytes of the ANSI text, so a double-byte character must fit whole or stay out. In the
 * dialog tests a FormDriver is given its steps before InputKeyword is called, and these act on the
 * open form while that call waits for its end. The caller's string is both proposal and result,
 * and cancelling leaves it as it was. Elsewhere than on Windows the dialog tests are skipped.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "ui/ByteLimit.h"
#include "platform/text.h"
#include "dialogs/InputKeyDialog.h"
#include "drivers/FormDriver.h"
#include "drivers/Screenshot.h"

namespace pw {
namespace {

// Literals here are UTF-8, where あ takes three bytes; the functions under test get the ANSI form,
// where it takes two, and the limits count those.
std::string Sj(const char* utf8) { return Utf8ToAnsi(utf8); }

TEST(ByteLimitTest, KeepsWholeCharactersWithinTheLimit) {
  const std::string a = Sj("あ");  // two bytes
  struct Case {
    std::string inserted;
    // textBytes includes the selection about to be replaced, so the room is maxBytes - (textBytes
    // - replacedBytes). With 255, 1 and 255 that is one byte, too little for あ; with 2 replaced it
    // is just enough. With 300 bytes staying there is no room, and the unsigned difference must
    // not wrap round to a huge one.
    size_t textBytes, replacedBytes, maxBytes;
    std::string expected;
  };
  const Case cases[] = {
      {"b", 254, 0, 255, "b"},
      {"b", 255, 0, 255, ""},
      {a, 253, 0, 255, a},
      {a, 254, 0, 255, ""},            // would cross the limit: refused whole
      {a + "b", 254, 0, 255, ""},      // nothing after a refused character
      {"ab" + a, 252, 0, 255, "ab"},   // a paste keeps what fits
      {a, 255, 1, 255, ""},
      {a, 255, 2, 255, a},             // replacing the selection makes room
      {"x", 300, 0, 255, ""},          // a proposed text beyond the limit takes nothing more
      {"x", 300, 300, 255, "x"},       // until it is replaced
      {"", 0, 0, 255, ""},
      {std::string(300, 'a'), 0, 0, 255, std::string(255, 'a')},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ui::FittingPart(c.inserted, c.textBytes, c.replacedBytes, c.maxBytes), c.expected)
        << c.inserted.size() << " bytes into " << c.textBytes << " replacing " << c.replacedBytes;
  }
}

// An empty line is an answer and gives an empty text, while the end of input returns false and
// leaves the proposal in place. Blanks at both ends stay, and a CR before the line feed is
// dropped.
TEST(InputKeyTerminalTest, TheLineReadIsTheTextAndTheEndOfInputCancels) {
  struct Case {
    const char* input;
    bool ok;
    std::string text;
  };
  const Case cases[] = {
      {"  key  \n", true, "  key  "},
      {"\n", true, ""},
      {"line\r\n", true, "line"},
      {"結婚しよう\n", true, Sj("結婚しよう")},
      {"", false, "proposed"},
  };
  for (const Case& c : cases) {
    std::istringstream in(c.input);
    std::ostringstream out;
    std::string text = "proposed";
    EXPECT_EQ(AskKeywordInTerminal(Sj("添付確認キーワード\r\nの追加(&A)"), Sj("キーワード"), text, in, out), c.ok)
        << c.input;
    EXPECT_EQ(text, c.text) << c.input;
    EXPECT_NE(out.str().find("[proposed]"), std::string::npos);
  }
  // The terminal has no field to refuse extra typing, so a line that is too long is cut to
  // kKeywordMaxBytes.
  std::istringstream in(std::string(300, 'x') + "\n");
  std::ostringstream out;
  std::string text;
  EXPECT_TRUE(AskKeywordInTerminal("c", "p", text, in, out));
  EXPECT_EQ(text, std::string(kKeywordMaxBytes, 'x'));
}

#ifdef _WIN32

using namespace drivers;

// The text is captured by value because the step runs later, when the argument of this helper may
// be gone.
FormStep Type(const std::wstring& text) {
  return OnForm([text](HWND) { TypeText(text); });
}
FormStep Key(WPARAM key) {
  return OnForm([key](HWND) { PressKey(key); });
}
// Puts `text` on the clipboard and presses Ctrl+V in the focused control.
FormStep Paste(const std::wstring& text) {
  return OnForm([text](HWND form) {
    if (!OpenClipboard(form)) return;
    // Emptying makes the form that opened the clipboard its owner, which SetClipboardData relies
    // on.
    EmptyClipboard();
    // The clipboard takes only movable global memory, and CF_UNICODETEXT must end in a null, hence
    // the extra character.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    if (memory != nullptr) {
      memcpy(GlobalLock(memory), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
      GlobalUnlock(memory);
      // Once SetClipboardData succeeds the memory belongs to the system and must not be freed
      // here; after a failure it is still ours.
      if (SetClipboardData(CF_UNICODETEXT, memory) == nullptr) GlobalFree(memory);
    }
    // Must come before the key press: the edit control opens the clipboard itself, and cannot
    // while the form holds it open.
    CloseClipboard();
    // 0x16 is the control character that Ctrl+V produces.
    TypeText(L"\x16");
  });
}
FormStep ClickOk() {
  return OnForm([](HWND form) { Click(Child(form, kInputKeyOkId)); });
}
FormStep ClickCancel() {
  return OnForm([](HWND form) { Click(Child(form, kInputKeyCancelId)); });
}
FormStep CloseBox() {
  return OnForm([](HWND form) { drivers::PressCloseBox(form); });
}

#endif

TEST(InputKeyUiTest, DialogEndsAsTheUserSays) {
#ifndef _WIN32
  GTEST_SKIP() << "Windows dialog";
#else
  const std::string proposed = Sj("添付確認キーワード01");
  std::string threeHundred;
  for (int i = 0; i < 100; ++i) threeHundred += Sj("あ") + "z";  // 300 bytes
  struct Case {
    const char* name;
    std::string start;
    std::vector<FormStep> steps;
    bool ok;
    std::string text;
  };
  // Filled by steps through references while the loop runs, and checked after it, so both must
  // outlive the cases.
  bool stillOpen = false;
  std::wstring shown;
  // Typing is judged character by character, a paste as one piece. After 254 typed bytes あ is
  // refused, yet the following b still takes byte 255. After 250 bytes the paste adds "bc" and あ
  // to reach 254, い does not fit, and the d behind it is dropped although one byte is free. The
  // limit does not shorten a proposal: 300 bytes come back whole. Tab goes from the edit field to
  // OK and then to Cancel.
  std::vector<Case> cases = {
      {"ok after emptying", proposed, {Key(VK_DELETE), ClickOk()}, true, ""},
      {"cancel after editing", proposed, {Type(L"abc"), ClickCancel()}, false, proposed},
      {"close box after editing", proposed, {Type(L"abc"), CloseBox()}, false, proposed},
      {"enter and escape end nothing",
       proposed,
       {Key(VK_RETURN), Key(VK_ESCAPE), OnForm([&](HWND form) { stillOpen = IsWindowVisible(form) != FALSE; }),
        ClickOk()},
       true,
       proposed},
      {"typing replaces the selected proposal", proposed, {Type(L"xyz"), ClickOk()}, true, "xyz"},
      {"300 bytes typed keep 255", "", {Type(std::wstring(300, L'a')), ClickOk()}, true, std::string(255, 'a')},
      {"a double-byte character across the limit is refused",
       "",
       {Type(std::wstring(254, L'a') + L"\u3042b"), ClickOk()},
       true,
       std::string(254, 'a') + "b"},
      {"a paste keeps the whole characters that fit",
       "",
       {Type(std::wstring(250, L'a')), Paste(L"bc\u3042\u3044d"), ClickOk()},
       true,
       std::string(250, 'a') + "bc" + Sj("あ")},
      {"a proposal of 300 bytes is shown whole",
       threeHundred,
       {OnForm([&](HWND form) { shown = TextOf(Child(form, kInputKeyEditId)); }), ClickOk()},
       true,
       threeHundred},
      {"blanks at both ends stay", "", {Type(L"  \u6DFB\u4ED8  "), ClickOk()}, true, Sj("  添付  ")},
      {"enter on the focused OK button presses it", proposed, {Key(VK_TAB), Key(VK_RETURN)}, true, proposed},
      {"space on the focused cancel button presses it",
       proposed,
       {Key(VK_TAB), Key(VK_TAB), Key(VK_SPACE)},
       false,
       proposed},
      {"alt+c presses cancel", proposed, {OnForm([](HWND) { PressKey('C', true); })}, false, proposed},
  };
  for (Case& c : cases) {
    std::string text = c.start;
    // The driver has to exist before InputKeyword, which does not return until the form has ended.
    FormDriver driver(c.steps);
    EXPECT_EQ(InputKeyword(nullptr, "caption", "prompt", text), c.ok) << c.name;
    EXPECT_EQ(text, c.text) << c.name;
    // A form that ended too early would leave steps over, even if its result happened to be right.
    EXPECT_TRUE(driver.Done()) << c.name << ": " << driver.StepsRun() << " steps run";
    EXPECT_EQ(FormDriver::CurrentForm(), nullptr) << c.name;
  }
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(shown, AnsiWide(threeHundred));
#endif
}

TEST(InputKeyUiTest, ShowsTheTextsAsGivenWithTheProposalSelected) {
#ifndef _WIN32
  GTEST_SKIP() << "Windows dialog";
#else
  const std::string caption = Sj("添付確認キーワード\r\nの追加(&A)");
  const std::string prompt = Sj("キーワードを入力して下さい。 （ 例：添付 ） ");
  std::string text = Sj("添付確認キーワード01");

  HWND owner = CreateWindowExW(0, L"STATIC", L"owner", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                               nullptr, nullptr);
  // Values are copied while the form is open, since its controls are gone once InputKeyword
  // returns. Several fields start with values that the checks refuse, such as selStart 1 and
  // ownerEnabled true, so a step that never ran cannot pass.
  struct Seen {
    HWND form = nullptr;
    std::wstring caption, prompt, edit;
    int focusId = 0;
    DWORD selStart = 1, selEnd = 0;
    RECT client{}, frame{};
    bool ownerEnabled = true;
    HWND windowOwner = nullptr;
    std::wstring okCaption, cancelCaption;
    LOGFONTW font{};
  } seen;
  FormDriver driver({
      [&](HWND form) {
        if (form == nullptr) return false;
        seen.form = form;
        seen.caption = TextOf(form);
        seen.prompt = TextOf(Child(form, kInputKeyLabelId));
        seen.edit = TextOf(Child(form, kInputKeyEditId));
        seen.focusId = GetDlgCtrlID(GetFocus());
        SendMessageW(Child(form, kInputKeyEditId), EM_GETSEL, reinterpret_cast<WPARAM>(&seen.selStart),
                     reinterpret_cast<LPARAM>(&seen.selEnd));
        GetClientRect(form, &seen.client);
        GetWindowRect(form, &seen.frame);
        seen.ownerEnabled = IsWindowEnabled(owner) != FALSE;
        seen.windowOwner = GetWindow(form, GW_OWNER);
        seen.okCaption = TextOf(Child(form, kInputKeyOkId));
        seen.cancelCaption = TextOf(Child(form, kInputKeyCancelId));
        HFONT font = reinterpret_cast<HFONT>(SendMessageW(Child(form, kInputKeyEditId), WM_GETFONT, 0, 0));
        // Copies the description of the font, which stays readable after the dialog has released
        // the font itself.
        GetObjectW(font, sizeof seen.font, &seen.font);
        drivers::SaveScreenshotPng(form, drivers::ProgramFolder() + L"input.png");
        return true;
      },
      [](HWND form) {
        if (form == nullptr) return false;
        Click(Child(form, kInputKeyCancelId));
        return true;
      },
  });
  EXPECT_FALSE(InputKeyword(owner, caption, prompt, text));
  EXPECT_TRUE(driver.Done());
  // Read before DestroyWindow, because a destroyed window no longer counts as enabled.
  const bool ownerEnabledAfter = IsWindowEnabled(owner) != FALSE;
  DestroyWindow(owner);

  EXPECT_EQ(seen.caption, AnsiWide(caption));
  EXPECT_EQ(seen.prompt, AnsiWide(prompt));
  EXPECT_EQ(seen.edit, AnsiWide(text));
  EXPECT_EQ(seen.focusId, kInputKeyEditId);
  EXPECT_EQ(seen.selStart, 0u);
  // The selection counts UTF-16 units, not bytes: 11 for this proposal, which takes 20 bytes in
  // ANSI.
  EXPECT_EQ(seen.selEnd, seen.edit.size());
  EXPECT_EQ(seen.client.right, 371);
  EXPECT_EQ(seen.client.bottom, 105);
  const int w = seen.frame.right - seen.frame.left, h = seen.frame.bottom - seen.frame.top;
  // The form is centred on the screen, not over its owner, which sits in the top left corner.
  EXPECT_EQ(seen.frame.left, (GetSystemMetrics(SM_CXSCREEN) - w) / 2);
  EXPECT_EQ(seen.frame.top, (GetSystemMetrics(SM_CYSCREEN) - h) / 2);
  EXPECT_FALSE(seen.ownerEnabled);
  EXPECT_TRUE(ownerEnabledAfter);
  EXPECT_EQ(seen.windowOwner, owner);
  EXPECT_EQ(seen.okCaption, L"&OK");
  EXPECT_EQ(seen.cancelCaption, AnsiWide(Sj("キャンセル(&C)")));
  // A negative height asks for characters 12 pixels high, without the internal leading that a
  // positive height would include.
  EXPECT_EQ(seen.font.lfHeight, -12);
  EXPECT_EQ(seen.font.lfCharSet, SHIFTJIS_CHARSET);
  EXPECT_STREQ(seen.font.lfFaceName, L"\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF");
  EXPECT_FALSE(IsWindow(seen.form));
#endif
}

}  // namespace
}  // namespace pw
