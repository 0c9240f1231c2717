// The settings dialog's window, driven with window messages (Windows only).

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "checks/Checker.h"
#include "platform/files.h"
#include "ui/Prompt.h"
#include "platform/text.h"
#include "plugin/Plugin.h"
#include "dialogs/SettingsDialog.h"
#include "dialogs/InputKeyDialog.h"
#include "settings_dialog_window.h"
#include "drivers/FormDriver.h"
#include "drivers/Screenshot.h"
#include "unit/checks_fixture.h"
#endif

namespace pw {
namespace {

#ifdef _WIN32

using pw::drivers::Child;
using pw::drivers::Click;
using pw::drivers::FormDriver;
using pw::drivers::FormStep;
using pw::drivers::PressKey;
using pw::drivers::TextOf;
using pw::test::Find;
using pw::test::ReadBytes;
using pw::test::WriteBytes;

// Utf8ToUtf16 yields char16_t units, and the iterator copy moves them over one for one. That is
// lossless here because wchar_t is also 16 bits wide on Windows, so surrogate pairs stay intact.
std::wstring W(const char* utf8) {
  const std::u16string text = Utf8ToUtf16(utf8);
  return std::wstring(text.begin(), text.end());
}

// Plain ASCII, so the bytes are the same in Shift_JIS and UTF-8 and tests can compare the file
// with this string directly. The &#13; before each newline keeps the carriage return through XML
// parsing, which is why the preview is expected to show "Taro\r\nSales\r\n". There is no recipient
// section, so that page must open with its defaults.
constexpr char kSettings[] =
    "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><config_root>"
    "<config_group_of_sign><sign name=\"Work\">Taro&#13;\nSales&#13;\n<domain>work.example</domain>"
    "<domain>partner.example</domain></sign></config_group_of_sign>"
    "<config_group_of_attachfile><keyword_of_attachfile>report</keyword_of_attachfile></config_group_of_attachfile>"
    "<config_group_of_custmized><keyword_of_custmized>sorry<message_of_custmized>really?</message_of_custmized>"
    "</keyword_of_custmized></config_group_of_custmized></config_root>";

// Callback for EnumThreadWindows; `param` is the address of the HWND to fill. The prompt is known
// by its window property rather than its title, so AnswerPrompt can check the title separately.
BOOL CALLBACK MatchPrompt(HWND window, LPARAM param) {
  if (IsWindowVisible(window) && GetPropW(window, ui::kPromptProperty) != nullptr) {
    *reinterpret_cast<HWND*>(param) = window;
    // FALSE ends the enumeration, so the first match is kept.
    return FALSE;
  }
  return TRUE;
}

// Searches the calling thread's windows only, so it has to run on the thread that owns the dialog,
// as the driver's steps do. The result is null while no prompt is visible.
HWND FindPrompt() {
  HWND found = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), &MatchPrompt, reinterpret_cast<LPARAM>(&found));
  return found;
}

// A step that presses a button of the prompt once it shows, having checked
// its title when one is given.
FormStep AnswerPrompt(int buttonId, const std::wstring& title = {}) {
  // Captured by value, because the step runs long after AnswerPrompt and its arguments are gone.
  return [buttonId, title](HWND) {
    HWND prompt = FindPrompt();
    // A step that returns false is not done yet and is tried again, so each step first waits for
    // its window and only then acts. Checks placed before such a return would run on every try.
    if (prompt == nullptr) return false;
    if (!title.empty()) {
      EXPECT_EQ(TextOf(prompt), title);
    }
    Click(GetDlgItem(prompt, buttonId));
    return true;
  };
}

// A step that answers the input dialog once it shows with this caption:
// checks its proposal when one is given, types `typed` over it unless empty,
// and presses OK.
FormStep AnswerInputDialog(const std::wstring& caption, const std::optional<std::wstring>& proposal,
                           const std::wstring& typed = {}) {
  return [caption, proposal, typed](HWND form) {
    // The window handed in may still be the settings form, so the caption decides whether the
    // input dialog is really up.
    if (form == nullptr || TextOf(form) != caption) return false;
    HWND edit = Child(form, kInputKeyEditId);
    if (proposal) {
      EXPECT_EQ(TextOf(edit), *proposal);
    }
    // With `typed` empty the proposal stays in the box and OK accepts it as it stands, which is
    // how a test adds an item under its proposed name.
    if (!typed.empty()) SetWindowTextW(edit, typed.c_str());
    Click(Child(form, kInputKeyOkId));
    return true;
  };
}

// Popup menus have the system window class "#32768" and carry no property of the program, so the
// class name is the one thing to match. The 16-character buffer holds that name with room to
// spare.
BOOL CALLBACK MatchMenu(HWND window, LPARAM param) {
  wchar_t cls[16] = {};
  GetClassNameW(window, cls, 16);
  if (IsWindowVisible(window) && lstrcmpW(cls, L"#32768") == 0) {
    *reinterpret_cast<HWND*>(param) = window;
    return FALSE;
  }
  return TRUE;
}

// Unlike MatchPrompt this asks for no visibility: the first window of the thread that carries the
// form property is taken.
BOOL CALLBACK MatchAnyForm(HWND window, LPARAM param) {
  if (GetPropW(window, ui::kFormProperty) == nullptr) return TRUE;
  *reinterpret_cast<HWND*>(param) = window;
  return FALSE;
}

// Window class names are not case sensitive, so this compares with lstrcmpiW.
BOOL CALLBACK MatchHints(HWND window, LPARAM param) {
  wchar_t cls[32] = {};
  GetClassNameW(window, cls, 32);
  if (lstrcmpiW(cls, TOOLTIPS_CLASSW) != 0) return TRUE;
  *reinterpret_cast<HWND*>(param) = window;
  return FALSE;
}

// The hint that the form's tooltip window holds for `control`.
std::wstring HintOf(HWND form, HWND control) {
  HWND hints = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), &MatchHints, reinterpret_cast<LPARAM>(&hints));
  // A distinct text, so that a failed comparison tells a missing tooltip window from a control
  // that has an empty hint.
  if (hints == nullptr) return L"(no hints)";
  wchar_t text[512] = {};
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.hwnd = form;
  // The tool is looked up by the pair of form handle and control handle, not by control ID. This
  // finds a hint only if it was registered the same way; otherwise `text` keeps its zeros and the
  // result is empty.
  tool.uId = reinterpret_cast<UINT_PTR>(control);
  tool.lpszText = text;
  // The WPARAM is the size of `text` in characters and has to match the array above.
  SendMessageW(hints, TTM_GETTEXTW, 512, reinterpret_cast<LPARAM>(&tool));
  return text;
}

// EnumWindows walks the top-level windows of the desktop, not those of one thread as FindPrompt
// does.
HWND FindPopupMenu() {
  HWND found = nullptr;
  EnumWindows(&MatchMenu, reinterpret_cast<LPARAM>(&found));
  return found;
}

// The open popup menu's items as "caption" or "caption (disabled)".
std::vector<std::wstring> MenuItems(HWND menuWindow) {
  std::vector<std::wstring> items;
  // MN_GETHMENU asks the menu's window for its menu handle, which the item functions below need in
  // place of the window handle.
  HMENU menu = reinterpret_cast<HMENU>(SendMessageW(menuWindow, MN_GETHMENU, 0, 0));
  // GetMenuItemCount gives -1 for an invalid handle, so the loop then does not run and the list
  // comes back empty.
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    wchar_t text[64] = {};
    GetMenuStringW(menu, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
    const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
    items.push_back(std::wstring(text) + ((state & MF_GRAYED) != 0 ? L" (disabled)" : L""));
  }
  return items;
}

// Fixture for the dialog tests. The base class writes kSettings into a temporary folder and starts
// checking before each test. The helpers here drive one page or one tree, and CheckTo asks the
// checks themselves whether a saved setting took effect.
class SettingsDialogViewTest : public test::SettingsDialogWindowTest {
 protected:
  SettingsDialogViewTest() : SettingsDialogWindowTest(kSettings) {}

  // Switches page as a click on a tab would. TabCtrl_SetCurSel changes the tab but sends no
  // TCN_SELCHANGE, so the form would go on showing the old page; the notification is therefore
  // sent by hand. It is sent, not posted, so the form has handled it when this returns.
  static void SelectPage(HWND form, int index) {
    HWND tabs = Find(form, kSettingsPagesId);
    TabCtrl_SetCurSel(tabs, index);
    NMHDR header{tabs, static_cast<UINT_PTR>(kSettingsPagesId), static_cast<UINT>(TCN_SELCHANGE)};
    SendMessageW(form, WM_NOTIFY, kSettingsPagesId, reinterpret_cast<LPARAM>(&header));
  }

  // TreeView_GetItem copies the caption into `text`. The buffer starts zeroed, so a null or
  // unknown item yields an empty string and the comparison in the test fails cleanly.
  static std::wstring ItemText(HWND tree, HTREEITEM item) {
    wchar_t text[256] = {};
    TVITEMW tv{};
    tv.mask = TVIF_TEXT | TVIF_HANDLE;
    tv.hItem = item;
    tv.pszText = text;
    tv.cchTextMax = 256;
    TreeView_GetItem(tree, &tv);
    return text;
  }

  static void Screenshot(HWND form, const wchar_t* name) {
    // Handles a pending paint first, so that the picture shows the state the step has just set up.
    UpdateWindow(form);
    EXPECT_TRUE(pw::drivers::SaveScreenshotPng(form, pw::drivers::ProgramFolder() + name));
  }

  // Whether a message to `to` ending with the signature goes out unasked.
  int CheckTo(const std::string& to, test::ScriptedPrompt& prompt) {
    // A new store over the same folder, so the answer comes from the settings file as it stands at
    // this moment and not from anything the dialog holds.
    SettingsStore store(temp.Ansi().c_str(), mailBox.c_str());
    Checker checker(store, prompt.Callable());
    // The body ends with the two lines of the "Work" signature, so the domain list of that
    // signature applies to the recipient.
    checker.SetSource(test::PlainMessage("Hello\r\n\r\nTaro\r\nSales"));
    checker.CollectRecipientDomains(to.c_str(), "", "");
    // In these tests 0 means the message may go and -1 that the user held it back.
    return checker.CheckSignature();
  }

};

// Runs the same check before and after the dialog. At first new.example is not listed, so the
// question comes and the scripted "no" gives -1. Once the domain is added and OK pressed, the
// result must be 0 without any question.
TEST_F(SettingsDialogViewTest, OpensOnTheFirstSignatureAndAnAddedDomainReachesTheChecks) {
  test::ScriptedPrompt before;
  before.Answer({false});
  EXPECT_EQ(CheckTo("a@new.example", before), -1);

  // The steps must be handed over before OnPlugInSetup is called, because they do their work while
  // that call has the dialog open. They run in the order listed, one window state after another.
  FormDriver driver({
      [&](HWND form) {
        if (form == nullptr) return false;
        EXPECT_EQ(TextOf(form), W("ZENTREVA ポストワーデン"));
        RECT client{};
        GetClientRect(form, &client);
        EXPECT_EQ(client.right, 593);
        EXPECT_EQ(client.bottom, 406);
        EXPECT_EQ(TabCtrl_GetCurSel(Find(form, kSettingsPagesId)), 0);
        HWND tree = Find(form, kSignatureTreeId);
        HTREEITEM work = TreeView_GetRoot(tree);
        EXPECT_EQ(TreeView_GetSelection(tree), work);
        EXPECT_EQ(ItemText(tree, work), L"Work");
        EXPECT_EQ(TextOf(Find(form, kPreviewId)), L"Taro\r\nSales\r\n");
        EXPECT_EQ(HintOf(form, tree), W("左で設定した署名が使用されていた場合に\r\nメールをそのまま送信しても問題ない\r\n"
                                        "ドメイン名をリストします。\r\n右クリックかInsert/Deleteボタンでドメイン名の追加/削除ができます"));
        // rfind with start position 0 can match only at the very beginning, so 0 here means
        // "starts with this text".
        EXPECT_EQ(HintOf(form, Find(form, kPreviewId)).rfind(W("ここで設定した署名が"), 0), 0u);
        HTREEITEM domain = TreeView_GetChild(tree, work);
        EXPECT_EQ(ItemText(tree, domain), L"work.example");
        EXPECT_NE(TreeView_GetItemState(tree, work, TVIS_EXPANDED) & TVIS_EXPANDED, 0u);
        // Selecting a domain must go on showing the text of the signature above it, not an empty
        // preview.
        TreeView_SelectItem(tree, domain);
        EXPECT_EQ(TextOf(Find(form, kPreviewId)), L"Taro\r\nSales\r\n");
        // Back to the signature, so that the new domain is added beneath it and the later check of
        // an unchanged selection has a known start.
        TreeView_SelectItem(tree, work);
        Screenshot(form, L"settings-signature-page.png");
        Click(Find(form, kAddDomainButtonId));
        return true;
      },
      AnswerInputDialog(W("新規ドメインの追加(&A)"), W("ドメイン01"), L"new.example"),
      [&](HWND form) {
        // The input dialog may still be closing, so the step waits until the window in front has
        // the settings caption again.
        if (form == nullptr || TextOf(form) != W("ZENTREVA ポストワーデン")) return false;
        HWND tree = Find(form, kSignatureTreeId);
        HTREEITEM work = TreeView_GetRoot(tree);
        // Walks the siblings to the end: work.example, partner.example, then the added one. New
        // domains are expected last.
        HTREEITEM last = TreeView_GetChild(tree, work);
        while (TreeView_GetNextSibling(tree, last) != nullptr) last = TreeView_GetNextSibling(tree, last);
        EXPECT_EQ(ItemText(tree, last), L"new.example");
        EXPECT_EQ(TreeView_GetSelection(tree), work);
        Click(Find(form, kOkButtonId));
        return true;
      },
  });
  EXPECT_EQ(OnPlugInSetup(nullptr), -1);
  // Done() shows that the steps ran to the end; without it, a dialog that closed early would leave
  // their expectations unchecked.
  EXPECT_TRUE(driver.Done());

  EXPECT_NE(ReadBytes(temp.Ansi() + "Postwarden.xml").find("<domain>new.example</domain>"), std::string::npos);
  test::ScriptedPrompt after;
  EXPECT_EQ(CheckTo("a@new.example", after), 0);
  // The result 0 alone could also come from a question answered with yes, so the empty list is
  // what proves that nobody was asked.
  EXPECT_TRUE(after.seen.empty());
}

// Deletes the first domain twice, answering No and then Yes, and then tries to close the form by
// key. Cancel at the end must drop the deletion as well, so the file has to match kSettings byte
// for byte.
TEST_F(SettingsDialogViewTest, AltDDeletesADomainOnlyOnYesAndEscapeOrEnterDoNotClose) {
  FormDriver driver({
      [&](HWND form) {
        if (form == nullptr) return false;
        HWND tree = Find(form, kSignatureTreeId);
        // The first child of the signature is work.example, the domain the next steps expect to be
        // kept or gone.
        TreeView_SelectItem(tree, TreeView_GetChild(tree, TreeView_GetRoot(tree)));
        SetFocus(tree);
        PressKey('D', true);
        return true;
      },
      AnswerPrompt(ui::kPromptNoId, W("確認")),
      [&](HWND form) {
        if (form == nullptr) return false;
        HWND tree = Find(form, kSignatureTreeId);
        // After No the domain is still the first child. The selection is not set again, so the
        // second Alt+D also relies on it having survived the question.
        EXPECT_EQ(ItemText(tree, TreeView_GetChild(tree, TreeView_GetRoot(tree))), L"work.example");
        SetFocus(tree);
        PressKey('D', true);
        return true;
      },
      AnswerPrompt(ui::kPromptYesId),
      [&](HWND form) {
        if (form == nullptr) return false;
        HWND tree = Find(form, kSignatureTreeId);
        // After Yes the next domain has moved up to first place.
        EXPECT_EQ(ItemText(tree, TreeView_GetChild(tree, TreeView_GetRoot(tree))), L"partner.example");
        SetFocus(tree);
        // Neither key may act as Cancel or OK. The outcome is checked in the next step, once the
        // form has had a chance to handle both.
        PressKey(VK_ESCAPE);
        PressKey(VK_RETURN);
        return true;
      },
      [&](HWND form) {
        if (form == nullptr) return false;
        EXPECT_TRUE(IsWindowVisible(form));
        EXPECT_EQ(FindPrompt(), nullptr);
        Click(Find(form, kCancelButtonId));
        return true;
      },
  });
  EXPECT_EQ(OnPlugInSetup(nullptr), -1);
  EXPECT_TRUE(driver.Done());
  EXPECT_EQ(ReadBytes(temp.Ansi() + "Postwarden.xml"), kSettings);
}

TEST_F(SettingsDialogViewTest, ThePopupMenuOffersThePagesCommandsWithoutMovingTheSelection) {
  // Filled by the readMenu steps in the order the menus open and compared as a whole at the end,
  // so a menu that is missing or extra shows up too.
  std::vector<std::vector<std::wstring>> menus;
  auto readMenu = [&](const wchar_t* screenshot) {
    // `screenshot` is copied because the parameter is gone when the step runs; `menus` is a local
    // of the test and outlives the driver, so a reference will do.
    return [&, screenshot](HWND) {
      HWND menu = FindPopupMenu();
      if (menu == nullptr) return false;
      menus.push_back(MenuItems(menu));
      if (screenshot != nullptr) {
        // The step looks up the form itself and does not depend on the window the driver passes
        // while a menu is open.
        HWND form = nullptr;
        EnumThreadWindows(GetCurrentThreadId(), &MatchAnyForm, reinterpret_cast<LPARAM>(&form));
        Screenshot(form, screenshot);
      }
      // Closes the menu of this thread. Until then the menu's own message loop keeps running and
      // the tree does not get back to normal input.
      EndMenu();
      return true;
    };
  };
  // A right click on the domain while the signature is selected.
  auto rightClickDomain = [&](HWND form) {
    if (form == nullptr) return false;
    HWND tree = Find(form, kSignatureTreeId);
    HTREEITEM domain = TreeView_GetChild(tree, TreeView_GetRoot(tree));
    RECT r{};
    // TRUE asks for the rectangle of the text alone, so its centre lies on the caption and the
    // click hits the item itself.
    TreeView_GetItemRect(tree, domain, &r, TRUE);
    const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    // The menu opens where the pointer is, as after a real click.
    POINT pointer{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    // The mouse messages carry coordinates relative to the tree, whereas SetCursorPos wants screen
    // coordinates, hence the second copy of the point.
    ClientToScreen(tree, &pointer);
    SetCursorPos(pointer.x, pointer.y);
    // Posted, not sent: the click opens a menu with its own message loop, and a sent message would
    // not return until the menu closed, leaving this step stuck.
    PostMessageW(tree, WM_RBUTTONDOWN, MK_RBUTTON, at);
    PostMessageW(tree, WM_RBUTTONUP, 0, at);
    return true;
  };
  auto contextMenuOn = [&](int page, int treeId, bool selectChild) {
    return [&, page, treeId, selectChild](HWND form) {
      if (form == nullptr) return false;
      SelectPage(form, page);
      HWND tree = Find(form, treeId);
      HTREEITEM item = TreeView_GetRoot(tree);
      if (selectChild) item = TreeView_GetChild(tree, item);
      TreeView_SelectItem(tree, item);
      SetFocus(tree);
      // The position (-1, -1) is how Windows marks a context menu asked for from the keyboard, so
      // the form has to choose the place itself. Posted for the same reason as the right click
      // above.
      PostMessageW(tree, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(tree), MAKELPARAM(-1, -1));
      return true;
    };
  };
  FormDriver driver({
      rightClickDomain,
      readMenu(L"settings-popup-menu.png"),
      [&](HWND form) {
        if (form == nullptr) return false;
        HWND tree = Find(form, kSignatureTreeId);
        // The right click on the domain must have left the signature selected.
        EXPECT_EQ(TreeView_GetSelection(tree), TreeView_GetRoot(tree));
        return true;
      },
      contextMenuOn(0, kSignatureTreeId, true),
      readMenu(nullptr),
      contextMenuOn(1, kAttachmentTreeId, false),
      readMenu(nullptr),
      [&](HWND form) {
        if (form == nullptr) return false;
        Screenshot(form, L"settings-attachment-page.png");
        return true;
      },
      // The selected keyword has its message already.
      contextMenuOn(2, kFeelingTreeId, false),
      readMenu(nullptr),
      [&](HWND form) {
        if (form == nullptr) return false;
        Screenshot(form, L"settings-feeling-page.png");
        PressKey(VK_ESCAPE);
        Click(Find(form, kCancelButtonId));
        return true;
      },
  });
  EXPECT_EQ(OnPlugInSetup(nullptr), -1);
  EXPECT_TRUE(driver.Done());
  const std::wstring add = W("追加(&A)"), del = W("削除(&D)"), child = W("子項目の追加(&N)");
  // One entry per menu, in order: signature selected (Delete greyed, although the click was on a
  // domain), domain selected, attachment keyword, feeling keyword. In the last one adding a child
  // is greyed, because "sorry" already has its message.
  const std::vector<std::vector<std::wstring>> expected = {
      {del + L" (disabled)", child}, {del}, {add, del}, {add, del, child + L" (disabled)"}};
  EXPECT_EQ(menus, expected);
}

// Takes the letter after the first "&" of a visible control, so "追加(&A)" gives 'A'. Hidden
// controls are skipped, since pages that are not in view may reuse the same letters. Letters are
// raised to upper case so that 'a' and 'A' count as a clash, and an "&" at the very end has no
// letter to give.
BOOL CALLBACK AddMnemonic(HWND window, LPARAM param) {
  if (!IsWindowVisible(window)) return TRUE;
  const std::wstring text = pw::drivers::TextOf(window);
  const std::size_t at = text.find(L'&');
  if (at != std::wstring::npos && at + 1 < text.size()) {
    reinterpret_cast<std::vector<wchar_t>*>(param)->push_back(static_cast<wchar_t>(towupper(text[at + 1])));
  }
  return TRUE;
}

// The "&" letters of the visible controls of the page in view and the footer.
std::vector<wchar_t> Mnemonics(HWND form) {
  std::vector<wchar_t> letters;
  EnumChildWindows(form, &AddMnemonic, reinterpret_cast<LPARAM>(&letters));
  return letters;
}

// A switch turned on with its mnemonic and OK: a reply whose quote says
// 添付します then goes without a question, and so does one whose signature
// holds a feeling keyword.
TEST_F(SettingsDialogViewTest, TheScopeCheckBoxesAreSavedWithOkAndReachTheChecks) {
  // Replaces the file from SetUp before the dialog opens. This one holds Japanese text and
  // declares Shift_JIS, so it goes through Utf8ToAnsi; raw UTF-8 bytes would not fit the declared
  // encoding.
  WriteBytes(temp.Ansi() + "Postwarden.xml",
             Utf8ToAnsi("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><config_root><config_group_of_sign>"
                        "<sign name=\"Work\">Taro&#13;\nSales&#13;\n</sign></config_group_of_sign>"
                        "<config_group_of_attachfile><keyword_of_attachfile>添付します</keyword_of_attachfile>"
                        "</config_group_of_attachfile><config_group_of_custmized><keyword_of_custmized>Sales"
                        "<message_of_custmized>sure?</message_of_custmized></keyword_of_custmized>"
                        "</config_group_of_custmized></config_root>"));
  // Each keyword sits only where a switch can exclude it: 添付します in the quoted line, Sales in the
  // signature. The fresh text "Thanks." holds neither.
  const std::u16string reply = test::PlainMessage("Thanks.\r\n\r\n> 資料を添付します。\r\nTaro\r\nSales");
  test::ScriptedPrompt before;
  // Both questions are answered with yes, so both checks return 0 here as well. The count of two
  // questions below is therefore what separates this run from the one after the dialog.
  before.Answer({true, true});
  {
    SettingsStore store(temp.Ansi().c_str(), mailBox.c_str());
    Checker checker(store, before.Callable());
    checker.SetSource(reply);
    EXPECT_EQ(checker.CheckFeeling(), 0);
    EXPECT_EQ(checker.CheckAttachment(), 0);
  }
  EXPECT_EQ(before.seen.size(), 2u);

  // One row per page: its tab index, the tree that gets the focus, its two check boxes, and the
  // mnemonic to press.
  struct Page {
    int index, treeId, quoteId, signId;
    WPARAM key;
    const wchar_t* screenshot;
  };
  // Each page ticks just one box: Q for quotes on the attachment page, S for the signature on the
  // feeling page. That matches where the reply holds each keyword.
  const Page pages[] = {{1, kAttachmentTreeId, kAttachmentSkipQuotesId, kAttachmentSkipSignatureId, 'Q',
                         L"settings-attachment-scope.png"},
                        {2, kFeelingTreeId, kFeelingSkipQuotesId, kFeelingSkipSignatureId, 'S',
                         L"settings-feeling-scope.png"}};
  std::vector<std::function<bool(HWND)>> steps;
  for (const Page& page : pages) {
    // `page` is copied into the step, because the steps run only after this loop is over.
    steps.push_back([&, page](HWND form) {
      if (form == nullptr) return false;
      SelectPage(form, page.index);
      HWND quote = Find(form, page.quoteId);
      HWND sign = Find(form, page.signId);
      EXPECT_TRUE(IsWindowVisible(quote));
      EXPECT_TRUE(IsWindowVisible(sign));
      EXPECT_EQ(TextOf(quote), W("引用行（＞で始まる行）は探さない(&Q)"));
      EXPECT_EQ(TextOf(sign), W("末尾の署名は探さない(&S)"));
      EXPECT_EQ(SendMessageW(quote, BM_GETCHECK, 0, 0), BST_UNCHECKED);
      EXPECT_EQ(SendMessageW(sign, BM_GETCHECK, 0, 0), BST_UNCHECKED);
      std::vector<wchar_t> letters = Mnemonics(form);
      // Sorting puts equal letters side by side, so adjacent_find reaches the end only when no
      // letter occurs twice. For A, D, D it would stop at the first D.
      std::sort(letters.begin(), letters.end());
      EXPECT_EQ(std::adjacent_find(letters.begin(), letters.end()), letters.end())
          << "a mnemonic of the page is used twice: " << std::string(letters.begin(), letters.end());
      SetFocus(Find(form, page.treeId));
      PressKey(page.key, true);
      return true;
    });
    // The state is read in a step of its own, so that the form has handled the key first.
    steps.push_back([&, page](HWND form) {
      if (form == nullptr) return false;
      const int quote = page.key == 'Q' ? BST_CHECKED : BST_UNCHECKED;
      EXPECT_EQ(SendMessageW(Find(form, page.quoteId), BM_GETCHECK, 0, 0), quote);
      // BST_CHECKED is 1 and BST_UNCHECKED 0, so the subtraction gives the opposite state: with
      // quotes at 1 the signature box must be 0, and the other way round. This shows that the key
      // ticked its own box and left the other alone.
      EXPECT_EQ(SendMessageW(Find(form, page.signId), BM_GETCHECK, 0, 0), BST_CHECKED - quote);
      Screenshot(form, page.screenshot);
      return true;
    });
  }
  steps.push_back([&](HWND form) {
    if (form == nullptr) return false;
    // Pressed while the feeling page is in view, so the tick on the attachment page must be saved
    // from a hidden page.
    Click(Find(form, kOkButtonId));
    return true;
  });
  FormDriver driver(steps);
  EXPECT_EQ(OnPlugInSetup(nullptr), -1);
  EXPECT_TRUE(driver.Done());

  test::ScriptedPrompt after;
  // No answers are scripted, since no question is expected.
  after.Answer({});
  SettingsStore store(temp.Ansi().c_str(), mailBox.c_str());
  Checker checker(store, after.Callable());
  checker.SetSource(reply);
  EXPECT_EQ(checker.CheckFeeling(), 0);
  EXPECT_EQ(checker.CheckAttachment(), 0);
  EXPECT_TRUE(after.seen.empty());
}

// The recipient page by keyboard and mouse: an internal domain added with
// the input dialog and its proposal, one deleted with Alt+D after the
// question, each check box ticked by its mnemonic, the count typed, refused
// out of range and then taken; OK writes it all.
TEST_F(SettingsDialogViewTest, TheRecipientPageIsDrivenByItsKeysAndOkWritesIt) {
  constexpr int kPage = 3;
  // Pairs each check box with its Alt key. The list serves both the check that all start unticked
  // and the steps that tick them one by one.
  const std::pair<int, WPARAM> switches[] = {{kConfirmOutsideId, 'R'}, {kOnlySeveralDomainsId, 'M'}, {kBccGuardId, 'B'}};
  // Filled by the step that finds the error box and compared once the dialog has closed.
  std::wstring refusal;
  std::vector<FormStep> steps = {
      [&](HWND form) {
        if (form == nullptr) return false;
        SelectPage(form, kPage);
        HWND tree = Find(form, kInternalDomainTreeId);
        EXPECT_TRUE(IsWindowVisible(tree));
        EXPECT_FALSE(IsWindowVisible(Find(form, kAttachmentTreeId)));
        // The settings file has no recipient section yet: no domains, nothing to delete, and a
        // count that starts at 10.
        EXPECT_EQ(TreeView_GetCount(tree), 0u);
        EXPECT_EQ(TextOf(Find(form, kAddInternalDomainButtonId)), W("社内ドメインの追加(&A)"));
        EXPECT_EQ(TextOf(Find(form, kDeleteInternalDomainButtonId)), W("社内ドメインの削除(&D)"));
        EXPECT_FALSE(IsWindowEnabled(Find(form, kDeleteInternalDomainButtonId)));
        EXPECT_EQ(TextOf(Find(form, kConfirmOutsideId)), W("社外の宛先があるとき確認する(&R)"));
        EXPECT_EQ(TextOf(Find(form, kOnlySeveralDomainsId)), W("社外のドメインが2つ以上のときだけ(&M)"));
        EXPECT_EQ(TextOf(Find(form, kBccGuardId)), W("社外の宛先が多ければ Bcc を勧める(&B)"));
        EXPECT_EQ(TextOf(Find(form, kBccThresholdLabelId)), W("社外の宛先(&N)："));
        EXPECT_EQ(TextOf(Find(form, kBccThresholdId)), L"10");
        EXPECT_EQ(TextOf(Find(form, kRecipientHelpId)).rfind(W("あなたの会社のドメインを"), 0), 0u);
        for (const auto& [id, key] : switches) EXPECT_EQ(SendMessageW(Find(form, id), BM_GETCHECK, 0, 0), BST_UNCHECKED);
        std::vector<wchar_t> letters = Mnemonics(form);
        std::sort(letters.begin(), letters.end());
        EXPECT_EQ(std::adjacent_find(letters.begin(), letters.end()), letters.end())
            << "a mnemonic of the page is used twice: " << std::string(letters.begin(), letters.end());
        SetFocus(tree);
        PressKey('A', true);
        return true;
      },
      AnswerInputDialog(W("社内ドメインの追加(&A)"), W("社内ドメイン01"), L"example.co.jp"),
      [&](HWND form) {
        if (form == nullptr || TextOf(form) != W("ZENTREVA ポストワーデン")) return false;
        // The second domain is added by mouse. Its proposal is again 社内ドメイン01, because the first
        // one was renamed to example.co.jp and the name is still free.
        Click(Find(form, kAddInternalDomainButtonId));
        return true;
      },
      AnswerInputDialog(W("社内ドメインの追加(&A)"), W("社内ドメイン01")),
      [&](HWND form) {
        if (form == nullptr || TextOf(form) != W("ZENTREVA ポストワーデン")) return false;
        HWND tree = Find(form, kInternalDomainTreeId);
        EXPECT_EQ(TreeView_GetCount(tree), 2u);
        // The second entry is the one left under its proposed name; example.co.jp has to stay, as
        // the saved file is checked for it.
        TreeView_SelectItem(tree, TreeView_GetNextSibling(tree, TreeView_GetRoot(tree)));
        SetFocus(tree);
        PressKey('D', true);
        return true;
      },
      AnswerPrompt(ui::kPromptNoId, W("確認")),
      [&](HWND form) {
        if (form == nullptr) return false;
        HWND tree = Find(form, kInternalDomainTreeId);
        EXPECT_EQ(TreeView_GetCount(tree), 2u);
        SetFocus(tree);
        PressKey('D', true);
        return true;
      },
      AnswerPrompt(ui::kPromptYesId),
  };
  for (const auto& [id, key] : switches) {
    // `key = key` makes a copy under the same name. Structured bindings cannot be captured
    // directly before C++20, and the step runs after the loop has moved on.
    steps.push_back([&, key = key](HWND form) {
      // For the first switch the Yes just given may still be closing its prompt, so the step waits
      // until no prompt is visible before it sends a key.
      if (form == nullptr || FindPrompt() != nullptr) return false;
      SetFocus(Find(form, kInternalDomainTreeId));
      PressKey(key, true);
      return true;
    });
    steps.push_back([&, id = id](HWND form) {
      if (form == nullptr) return false;
      EXPECT_EQ(SendMessageW(Find(form, id), BM_GETCHECK, 0, 0), BST_CHECKED) << id;
      return true;
    });
  }
  const std::vector<FormStep> count = {
      // The label's mnemonic takes the focus to the box; a letter is refused,
      // digits go in up to three, and OK refuses a zero.
      [&](HWND form) {
        if (form == nullptr) return false;
        HWND tree = Find(form, kInternalDomainTreeId);
        EXPECT_EQ(TreeView_GetCount(tree), 1u);
        EXPECT_EQ(ItemText(tree, TreeView_GetRoot(tree)), L"example.co.jp");
        SetFocus(tree);
        PressKey('N', true);
        return true;
      },
      [&](HWND form) {
        if (form == nullptr) return false;
        HWND box = Find(form, kBccThresholdId);
        EXPECT_EQ(GetFocus(), box);
        // Selects the whole text, so that typing replaces the 10 instead of adding to it.
        SendMessageW(box, EM_SETSEL, 0, -1);
        pw::drivers::TypeText(L"x1234");
        return true;
      },
      [&](HWND form) {
        if (form == nullptr) return false;
        HWND box = Find(form, kBccThresholdId);
        // Of "x1234" the x is refused and the 4 no longer fits, which leaves 123.
        EXPECT_EQ(TextOf(box), L"123");
        SendMessageW(box, EM_SETSEL, 0, -1);
        pw::drivers::TypeText(L"0");
        return true;
      },
      [&](HWND form) {
        if (form == nullptr) return false;
        // The box itself accepts a 0; the range is checked only when OK is pressed.
        EXPECT_EQ(TextOf(Find(form, kBccThresholdId)), L"0");
        // Leaves the page on purpose, so that the refusal has to bring the page of the count back
        // into view by itself.
        SelectPage(form, 0);
        Click(Find(form, kOkButtonId));
        return true;
      },
      [&](HWND) {
        HWND box = pw::drivers::FindErrorBox();
        if (box == nullptr) return false;
        refusal = pw::drivers::MessageBoxText(box);
        // Presses OK in the error box. Posting lets this step return before the box closes.
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        return true;
      },
      [&](HWND form) {
        if (form == nullptr || TextOf(form) != W("ZENTREVA ポストワーデン")) return false;
        HWND box = Find(form, kBccThresholdId);
        EXPECT_EQ(TabCtrl_GetCurSel(Find(form, kSettingsPagesId)), kPage) << "back on the page of the count";
        EXPECT_TRUE(IsWindowVisible(box));
        EXPECT_EQ(GetFocus(), box);
        EXPECT_TRUE(std::filesystem::exists(temp.Path() / "Postwarden.xml"));
        EXPECT_EQ(ReadBytes(temp.Ansi() + "Postwarden.xml"), kSettings) << "nothing written on a refused OK";
        // Typed without selecting first. The next step expects exactly "25", so the refusal must
        // have left the old 0 selected; otherwise the 0 would still be in the box.
        pw::drivers::TypeText(L"25");
        return true;
      },
      [&](HWND form) {
        if (form == nullptr) return false;
        EXPECT_EQ(TextOf(Find(form, kBccThresholdId)), L"25");
        SetFocus(Find(form, kInternalDomainTreeId));
        Screenshot(form, L"settings-recipient-page.png");
        Click(Find(form, kOkButtonId));
        return true;
      },
  };
  // The count steps go last, after the ticks, so the saved section holds the result of both.
  steps.insert(steps.end(), count.begin(), count.end());
  FormDriver driver(steps);
  EXPECT_EQ(OnPlugInSetup(nullptr), -1);
  EXPECT_TRUE(driver.Done());
  EXPECT_EQ(refusal, W("Bcc を勧める社外の宛先の数には、1 から 999 までの数を入力して下さい。"));
  // The expected file is kSettings with one new section before the closing root tag, so the
  // comparison also proves that the other sections were written back unchanged. The deleted
  // 社内ドメイン01 must not appear.
  std::string expected = kSettings;
  expected.insert(expected.find("</config_root>"),
                  "<config_of_recipient_check confirm_outside_recipients=\"1\" only_several_outside_domains=\"1\" "
                  "bcc_guard=\"1\" bcc_guard_count=\"25\"><internal_domain>example.co.jp</internal_domain>"
                  "</config_of_recipient_check>");
  EXPECT_EQ(ReadBytes(temp.Ansi() + "Postwarden.xml"), expected);
}

// Changes a check box, the count and the domain list, so that Cancel has something of each kind to
// drop.
TEST_F(SettingsDialogViewTest, CancelOnTheRecipientPageWritesNothing) {
  FormDriver driver({
      [&](HWND form) {
        if (form == nullptr) return false;
        SelectPage(form, 3);
        Click(Find(form, kBccGuardId));
        SetFocus(Find(form, kBccThresholdId));
        SendMessageW(Find(form, kBccThresholdId), EM_SETSEL, 0, -1);
        pw::drivers::TypeText(L"5");
        Click(Find(form, kAddInternalDomainButtonId));
        return true;
      },
      AnswerInputDialog(W("社内ドメインの追加(&A)"), std::nullopt),
      [&](HWND form) {
        if (form == nullptr || TextOf(form) != W("ZENTREVA ポストワーデン")) return false;
        // Confirms that the changes really reached the dialog; otherwise an unchanged file would
        // prove nothing.
        EXPECT_EQ(TreeView_GetCount(Find(form, kInternalDomainTreeId)), 1u);
        EXPECT_EQ(SendMessageW(Find(form, kBccGuardId), BM_GETCHECK, 0, 0), BST_CHECKED);
        Click(Find(form, kCancelButtonId));
        return true;
      },
  });
  EXPECT_EQ(OnPlugInSetup(nullptr), -1);
  EXPECT_TRUE(driver.Done());
  EXPECT_EQ(ReadBytes(temp.Ansi() + "Postwarden.xml"), kSettings);
}

TEST_F(SettingsDialogViewTest, TheAboutButtonOpensTheAboutBoxOnTheScreensCentre) {
  FormDriver driver({
      [&](HWND form) {
        if (form == nullptr) return false;
        Click(Find(form, kAboutButtonId));
        return true;
      },
      [&](HWND form) {
        if (form == nullptr || TextOf(form) != W("ZENTREVA ポストワーデンのヴァージョン情報")) return false;
        RECT r{};
        GetWindowRect(form, &r);
        // The tolerance of one pixel covers integer halving. A box 401 wide on a screen of 1920
        // runs from 759 to 1160, and 1919 / 2 gives 959 against the expected 960.
        EXPECT_NEAR((r.left + r.right) / 2, GetSystemMetrics(SM_CXSCREEN) / 2, 1);
        EXPECT_NEAR((r.top + r.bottom) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 1);
        pw::drivers::PressCloseBox(form);
        return true;
      },
      [&](HWND form) {
        // Waits for the About box to be gone, so that the second close goes to the settings form.
        if (form == nullptr || TextOf(form) != W("ZENTREVA ポストワーデン")) return false;
        pw::drivers::PressCloseBox(form);
        return true;
      },
  });
  EXPECT_EQ(OnPlugInSetup(nullptr), -1);
  EXPECT_TRUE(driver.Done());
  EXPECT_EQ(ReadBytes(temp.Ansi() + "Postwarden.xml"), kSettings);
}

// The load warning comes as the dialog opens, and the dialog still opens
// with what was read.
TEST_F(SettingsDialogViewTest, AFileWithInvalidBytesIsReportedWhenTheDialogOpens) {
  std::string settings = kSettings;
  // 12 is the length of "work.example". The added 0x81 is a Shift_JIS lead byte, and the '<' that
  // follows it in the file is no valid second byte, so the pair cannot be decoded.
  settings.replace(settings.find("work.example"), 12, "work.example\x81");
  WriteBytes(temp.Ansi() + "Postwarden.xml", settings);
  std::wstring told;
  FormDriver driver({
      [&](HWND) {
        // The warning is a message box and not one of the program's forms, so it is searched for
        // directly and the form argument is ignored.
        HWND box = pw::drivers::FindErrorBox();
        if (box == nullptr) return false;
        told = pw::drivers::MessageBoxText(box);
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        return true;
      },
      [&](HWND form) {
        if (form == nullptr || TextOf(form) != W("ZENTREVA ポストワーデン")) return false;
        HWND tree = Find(form, kSignatureTreeId);
        // The bad byte alone turns into "?"; the '<' after it survives, so the closing tag and the
        // rest of the file are still read.
        EXPECT_EQ(ItemText(tree, TreeView_GetChild(tree, TreeView_GetRoot(tree))), L"work.example?");
        Click(Find(form, kCancelButtonId));
        return true;
      },
  });
  EXPECT_EQ(OnPlugInSetup(nullptr), -1);
  EXPECT_TRUE(driver.Done());
  EXPECT_NE(told.find(W("読み取れない文字")), std::wstring::npos);
  // Cancel must leave the odd byte in the file and not write back the "?" version.
  EXPECT_EQ(ReadBytes(temp.Ansi() + "Postwarden.xml"), settings);
}

TEST_F(SettingsDialogViewTest, AFailedSaveIsShownAndTheDialogCanStillBeLeft) {
  // A folder in place of the file makes the save fail. The file has to be removed first, because
  // create_directory cannot take a name that a file holds.
  std::filesystem::remove(temp.Path() / "Postwarden.xml");
  std::filesystem::create_directory(temp.Path() / "Postwarden.xml");
  std::wstring failure;
  FormDriver driver({
      [&](HWND form) {
        if (form == nullptr) return false;
        Click(Find(form, kOkButtonId));
        return true;
      },
      [&](HWND) {
        HWND box = pw::drivers::FindErrorBox();
        if (box == nullptr) return false;
        failure = pw::drivers::MessageBoxText(box);
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        return true;
      },
      [&](HWND form) {
        if (form == nullptr || TextOf(form) != W("ZENTREVA ポストワーデン")) return false;
        // After a failed save closing asks for confirmation, whereas the tests above leave with
        // Cancel and get no question. The first answer is No, so the dialog must still be there
        // for the next step.
        pw::drivers::PressCloseBox(form);
        return true;
      },
      AnswerPrompt(ui::kPromptNoId, W("確認")),
      [&](HWND form) {
        if (form == nullptr || TextOf(form) != W("ZENTREVA ポストワーデン")) return false;
        // The second way out, Cancel, asks too, and this time Yes lets the dialog close.
        Click(Find(form, kCancelButtonId));
        return true;
      },
      AnswerPrompt(ui::kPromptYesId),
  });
  EXPECT_EQ(OnPlugInSetup(nullptr), -1);
  EXPECT_TRUE(driver.Done());
  EXPECT_FALSE(failure.empty());
  // The folder must still be there: the failed save may not have removed or replaced it.
  EXPECT_TRUE(std::filesystem::is_directory(temp.Path() / "Postwarden.xml"));
}

#else

// Keeps the suite's name in builds for other systems, where it is reported as skipped instead of
// missing. It is a plain TEST because the fixture is compiled on Windows only.
TEST(SettingsDialogViewTest, RunsOnWindowsOnly) { GTEST_SKIP() << "the dialog's window exists on Windows only"; }

#endif

}  // namespace
}  // namespace pw
