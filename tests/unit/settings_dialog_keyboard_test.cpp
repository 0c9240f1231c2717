// The settings dialog under a person's keyboard (Windows only): keys go in
// through the system's input queue, so the form's loop, the dialog manager
// and the controls handle them as they would real ones.

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#include <commctrl.h>

#include <filesystem>
#include <iterator>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/text.h"
#include "plugin/Plugin.h"
#include "dialogs/SettingsDialog.h"
#include "settings_dialog_window.h"
#include "drivers/FormDriver.h"
#endif

namespace pw {
namespace {

#ifdef _WIN32

using pw::drivers::FormDriver;
using pw::drivers::FormStep;
using pw::drivers::PressChord;
using pw::test::Find;

constexpr char kSettings[] =
    "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><config_root>"
    "<config_group_of_sign><sign name=\"Work\">Taro&#13;\nSales&#13;\n<domain>work.example</domain></sign>"
    "</config_group_of_sign>"
    "<config_group_of_attachfile><keyword_of_attachfile>report</keyword_of_attachfile></config_group_of_attachfile>"
    "<config_group_of_custmized><keyword_of_custmized>sorry<message_of_custmized>really?</message_of_custmized>"
    "</keyword_of_custmized></config_group_of_custmized></config_root>";

constexpr int kPageIds[] = {351, 352, 353, 354};  // the pages, in order

int FocusedId() { return GetFocus() != nullptr ? GetDlgCtrlID(GetFocus()) : 0; }

// The page in view: the tab strip's choice, which must be the one page shown.
int PageInView(HWND form) {
  const int selected = TabCtrl_GetCurSel(Find(form, kSettingsPagesId));
  for (int i = 0; i < static_cast<int>(std::size(kPageIds)); ++i) {
    if ((IsWindowVisible(Find(form, kPageIds[i])) != FALSE) != (i == selected)) return -1;
  }
  return selected;
}

struct Chord {
  std::vector<WORD> held;
  WORD key;
};

class SettingsDialogKeyboardTest : public test::SettingsDialogWindowTest {
 protected:
  SettingsDialogKeyboardTest() : SettingsDialogWindowTest(kSettings) {}
};

// The signature page opens with a signature selected, so its delete button is
// disabled and out of the round; the multi-line signature text is in it.
TEST_F(SettingsDialogKeyboardTest, TabAndShiftTabGoRoundThePageTheFooterAndTheTabStrip) {
  const std::vector<Chord> keys = {
      {{}, VK_TAB}, {{}, VK_TAB}, {{}, VK_TAB}, {{}, VK_TAB}, {{}, VK_TAB}, {{}, VK_TAB}, {{}, VK_TAB},
      {{VK_SHIFT}, VK_TAB}, {{VK_SHIFT}, VK_TAB}, {{VK_SHIFT}, VK_TAB}, {{VK_SHIFT}, VK_TAB},
      {{VK_SHIFT}, VK_TAB}, {{VK_SHIFT}, VK_TAB}, {{VK_SHIFT}, VK_TAB},
      // To the signature text again, where Escape and Enter must not close
      // the dialog nor take anything away.
      {{}, VK_TAB}, {{}, VK_TAB}, {{}, VK_ESCAPE}, {{}, VK_RETURN}};
  std::vector<int> focus;
  size_t next = 0;
  bool intact = false;
  FormDriver driver({
      [&](HWND form) {
        if (form == nullptr) return false;
        focus.push_back(FocusedId());
        if (next == keys.size()) return true;
        PressChord(keys[next].held, keys[next].key);
        ++next;
        return false;
      },
      [&](HWND form) {
        if (form == nullptr) return false;
        HWND preview = Find(form, kPreviewId);
        intact = IsWindowVisible(form) && IsWindow(Find(form, kPageIds[0])) && IsWindowVisible(preview) &&
                 GetFocus() == preview && drivers::TextOf(preview) == L"Taro\r\nSales\r\n";
        drivers::Click(Find(form, kCancelButtonId));
        return true;
      },
  });
  EXPECT_EQ(OnPlugInSetup(nullptr), -1);
  EXPECT_TRUE(driver.Done());
  const std::vector<int> expected = {
      kSignatureTreeId,    kAddDomainButtonId, kPreviewId,   kAboutButtonId,     kOkButtonId,      kCancelButtonId,
      kSettingsPagesId, kSignatureTreeId,   kSettingsPagesId, kCancelButtonId,   kOkButtonId,      kAboutButtonId,
      kPreviewId,   kAddDomainButtonId, kSignatureTreeId,    kAddDomainButtonId, kPreviewId, kPreviewId,
      kPreviewId};
  EXPECT_EQ(focus, expected);
  EXPECT_TRUE(intact);
}

// The recipient page in the round: from its list over its buttons (delete
// waits for a chosen domain), its check boxes and the count to the footer,
// the tab strip and back, both ways, and nowhere is the focus held.
TEST_F(SettingsDialogKeyboardTest, TabGoesRoundTheRecipientPageBothWays) {
  std::vector<Chord> keys = {{{VK_CONTROL}, VK_PRIOR}};
  for (int i = 0; i < 10; ++i) keys.push_back({{}, VK_TAB});
  for (int i = 0; i < 10; ++i) keys.push_back({{VK_SHIFT}, VK_TAB});
  std::vector<int> focus;
  size_t next = 0;
  FormDriver driver({
      [&](HWND form) {
        if (form == nullptr) return false;
        if (next > 0) focus.push_back(FocusedId());
        if (next == keys.size()) {
          drivers::Click(Find(form, kCancelButtonId));
          return true;
        }
        PressChord(keys[next].held, keys[next].key);
        ++next;
        return false;
      },
  });
  EXPECT_EQ(OnPlugInSetup(nullptr), -1);
  EXPECT_TRUE(driver.Done());
  const std::vector<int> round = {kInternalDomainTreeId, kAddInternalDomainButtonId, kConfirmOutsideId,
                                  kOnlySeveralDomainsId, kBccGuardId,                kBccThresholdId,
                                  kAboutButtonId,        kOkButtonId,                kCancelButtonId,
                                  kSettingsPagesId,      kInternalDomainTreeId};
  std::vector<int> expected = round;
  expected.insert(expected.end(), round.rbegin() + 1, round.rend());
  EXPECT_EQ(focus, expected);
}

// Each key from where the focus is: the page that must be in view after it,
// and where the focus must then be (a focus on a page that goes out of view
// moves to the first control of the new one).
TEST_F(SettingsDialogKeyboardTest, CtrlTabAndCtrlPageKeysTurnThePagesFromAnywhereAndArrowsOnTheTabStrip) {
  struct Case {
    int focusFirst;  // 0: the focus stays where the last key left it
    Chord chord;
    int page;
    int focus;
  };
  const std::vector<Case> cases = {
      {0, {{VK_CONTROL}, VK_TAB}, 1, kAttachmentTreeId},
      {0, {{VK_CONTROL, VK_SHIFT}, VK_TAB}, 0, kSignatureTreeId},
      {0, {{VK_CONTROL}, VK_NEXT}, 1, kAttachmentTreeId},
      {0, {{VK_CONTROL}, VK_NEXT}, 2, kFeelingTreeId},
      {0, {{VK_CONTROL}, VK_NEXT}, 3, kInternalDomainTreeId},
      {0, {{VK_CONTROL}, VK_NEXT}, 0, kSignatureTreeId},
      {0, {{VK_CONTROL}, VK_PRIOR}, 3, kInternalDomainTreeId},
      {0, {{VK_CONTROL}, VK_PRIOR}, 2, kFeelingTreeId},
      {kOkButtonId, {{VK_CONTROL}, VK_TAB}, 3, kOkButtonId},
      {0, {{VK_CONTROL}, VK_TAB}, 0, kOkButtonId},
      {kPreviewId, {{VK_CONTROL}, VK_TAB}, 1, kAttachmentTreeId},
      {kAddAttachmentKeywordButtonId, {{VK_CONTROL, VK_SHIFT}, VK_TAB}, 0, kSignatureTreeId},
      {kSettingsPagesId, {{}, VK_RIGHT}, 1, kSettingsPagesId},
      {0, {{}, VK_RIGHT}, 2, kSettingsPagesId},
      {0, {{}, VK_LEFT}, 1, kSettingsPagesId},
      {kAttachmentSkipSignatureId, {{VK_CONTROL}, VK_PRIOR}, 0, kSignatureTreeId},
      {0, {{VK_CONTROL}, VK_PRIOR}, 3, kInternalDomainTreeId},
      {kBccThresholdId, {{VK_CONTROL}, VK_NEXT}, 0, kSignatureTreeId},
  };
  struct Seen {
    int page;
    int focus;
    bool operator==(const Seen&) const = default;
  };
  std::vector<Seen> seen;
  size_t next = 0;
  FormDriver driver({
      [&](HWND form) {
        if (form == nullptr) return false;
        if (next > 0) seen.push_back({PageInView(form), FocusedId()});
        if (next == cases.size()) {
          drivers::Click(Find(form, kCancelButtonId));
          return true;
        }
        const Case& c = cases[next++];
        if (c.focusFirst != 0) SetFocus(Find(form, c.focusFirst));
        PressChord(c.chord.held, c.chord.key);
        return false;
      },
  });
  EXPECT_EQ(OnPlugInSetup(nullptr), -1);
  EXPECT_TRUE(driver.Done());
  ASSERT_EQ(seen.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(seen[i].page, cases[i].page) << "key " << i;
    EXPECT_EQ(seen[i].focus, cases[i].focus) << "key " << i;
  }
}

// The width the text of a label takes in the label's font.
int TextWidth(HWND label) {
  const std::wstring text = drivers::TextOf(label);
  HDC dc = GetDC(label);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)));
  RECT r{0, 0, 0, 0};
  DrawTextW(dc, text.c_str(), -1, &r, DT_CALCRECT | DT_LEFT | DT_SINGLELINE);
  SelectObject(dc, old);
  ReleaseDC(label, dc);
  return r.right - r.left;
}

// Whether the last line of a memo that does not scroll lies wholly in view.
bool LastLineInView(HWND memo) {
  const int lines = static_cast<int>(SendMessageW(memo, EM_GETLINECOUNT, 0, 0));
  const int lastStart = static_cast<int>(SendMessageW(memo, EM_LINEINDEX, lines - 1, 0));
  const LRESULT at = SendMessageW(memo, EM_POSFROMCHAR, lastStart, 0);
  HDC dc = GetDC(memo);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(memo, WM_GETFONT, 0, 0)));
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(memo, dc);
  RECT shown{};
  SendMessageW(memo, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&shown));
  const int top = static_cast<short>(HIWORD(at));
  return at != -1 && SendMessageW(memo, EM_GETFIRSTVISIBLELINE, 0, 0) == 0 && top + metrics.tmHeight <= shown.bottom;
}

TEST_F(SettingsDialogKeyboardTest, TheFooterLabelAndEveryLineOfTheHelpTextsAreInView) {
  FormDriver driver({
      [&](HWND form) {
        if (form == nullptr) return false;
        HWND label = Find(form, kAboutLabelId);
        RECT r{};
        GetClientRect(label, &r);
        EXPECT_EQ(drivers::TextOf(label), L"ZENTREVA\u30DD\u30B9\u30C8\u30EF\u30FC\u30C7\u30F3\u306B\u3064\u3044\u3066");
        EXPECT_GE(r.right, TextWidth(label));
        for (int id : {kDomainNoteId, kAttachmentHelpId, kFeelingHelpId, kRecipientHelpId}) {
          EXPECT_TRUE(LastLineInView(Find(form, id))) << id;
        }
        // The recipient page's captions whole, inside its group box.
        HWND page = GetParent(Find(form, kRecipientHelpId));
        RECT pageArea{};
        GetClientRect(page, &pageArea);
        for (int id : {kConfirmOutsideId, kOnlySeveralDomainsId, kBccGuardId, kBccThresholdLabelId,
                       kBccThresholdId, kBccThresholdUnitId}) {
          HWND control = Find(form, id);
          RECT r{};
          GetWindowRect(control, &r);
          MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&r), 2);
          EXPECT_LE(r.right, 4 + 571 - 4) << id;
          EXPECT_LE(r.bottom, 4 + 329 - 4) << id;
          const int box = id == kConfirmOutsideId || id == kOnlySeveralDomainsId || id == kBccGuardId
                              ? GetSystemMetrics(SM_CXMENUCHECK) + 4 : 0;
          if (id != kBccThresholdId) EXPECT_GE(r.right - r.left, TextWidth(control) + box) << id;
        }
        drivers::Click(Find(form, kCancelButtonId));
        return true;
      },
  });
  EXPECT_EQ(OnPlugInSetup(nullptr), -1);
  EXPECT_TRUE(driver.Done());
}

#else

TEST(SettingsDialogKeyboardTest, RunsOnWindowsOnly) { GTEST_SKIP() << "the dialog's window exists on Windows only"; }

#endif

}  // namespace
}  // namespace pw
