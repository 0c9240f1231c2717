/*
 * Checks the about box at two levels: first the design values and the height and address
 * functions, which need no window, then the real dialog on Windows. The dialog tests queue steps
 * in a FormDriver before the modal call, because that call returns only when the box has closed.
 * What the steps see is copied into a SeenAbout and compared afterwards. On other platforms the
 * dialog tests are still listed, but skip themselves.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dialogs/AboutDesign.h"
#include "dialogs/AboutBox.h"
#include "version.h"
#include "platform/text.h"
#include "resources/pictures.h"
#include "drivers/FormDriver.h"
#include "drivers/Screenshot.h"

#ifdef _WIN32
#include "dialogs/AboutForm_win.h"
#endif

namespace pw {
namespace {

// The design texts are in the ANSI code page, so the UTF-8 literals are converted before they are
// compared.
std::string Sj(const char* utf8) { return Utf8ToAnsi(utf8); }

// EXPECT_EQ would not find this operator, since argument-dependent lookup from inside the test
// library does not reach an unnamed namespace. The bounds are therefore compared within
// EXPECT_TRUE, with a second pair of parentheses to keep the commas of the braces from splitting
// the macro's arguments.
bool operator==(const AboutBounds& a, const AboutBounds& b) {
  return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height;
}

TEST(AboutDesignTest, ThePluginChangesOnlyItsOwnValuesOfTheCommonBox) {
  const AboutDesign base = BaseCommonAboutDesign();
  const AboutDesign own = PostwardenAboutDesign();

  EXPECT_EQ(base.caption, Sj("ProgramName のバージョン情報"));
  EXPECT_EQ(base.clientWidth, 494);
  EXPECT_EQ(base.clientHeight, 224);
  EXPECT_FALSE(base.centreOverOwnerForm);
  EXPECT_EQ(base.productNameText, "productName_");
  EXPECT_EQ(base.copyrightText, "copyright_");
  EXPECT_TRUE((base.appendix == AboutBounds{12, 108, 469, 103}));
  EXPECT_TRUE((base.close == AboutBounds{334, 8, 147, 25}));
  EXPECT_TRUE((base.contactSite == AboutBounds{334, 72, 147, 25}));
  EXPECT_EQ(base.appIconResource, 0);

  EXPECT_EQ(own.caption, Sj("ZENTREVA ポストワーデンのヴァージョン情報"));
  EXPECT_EQ(own.clientWidth, 483);
  EXPECT_EQ(own.clientHeight, 236);
  EXPECT_TRUE(own.centreOverOwnerForm);
  EXPECT_TRUE((own.appIcon == AboutBounds{12, 12, 41, 33}));
  EXPECT_EQ(own.appIconResource, PW_ICON_APP);
  EXPECT_EQ(own.productNameText, Sj("ZENTREVA ポストワーデン"));
  EXPECT_EQ(own.productVersionText, POSTWARDEN_VERSION);
  EXPECT_EQ(own.companyNameText, Sj("株式会社ゼントレヴァ"));
  EXPECT_FALSE(own.copyrightText.empty());
  EXPECT_TRUE((own.appendix == AboutBounds{12, 108, 457, 103}));
  EXPECT_TRUE((own.close == AboutBounds{324, 8, 147, 25}));
  EXPECT_TRUE((own.contactSite == AboutBounds{324, 72, 147, 25}));

  // Inherited unchanged.
  for (auto part : {&AboutDesign::productName, &AboutDesign::productVersion, &AboutDesign::companyName,
                    &AboutDesign::copyright}) {
    // Each part is a pointer to a member, so one comparison covers the same field of both designs.
    EXPECT_TRUE(own.*part == base.*part);
  }
  EXPECT_EQ(own.closeCaption, base.closeCaption);
  EXPECT_EQ(own.closeCaption, Sj("閉じる(&C)"));
  EXPECT_EQ(own.contactSiteCaption, Sj("お問い合せフォームへ(&T)"));
}

TEST(AboutDesignTest, AnEmptyAppendixShrinksTheClientAreaToItsTopMinusOne) {
  const AboutDesign own = PostwardenAboutDesign();
  // The appendix starts at 108 in both designs, so a last argument of 0 gives 108 - 1 = 107. With
  // 1 the height passed in comes back unchanged.
  EXPECT_EQ(ClientHeightOnShow(own, 236, 0), 107);
  EXPECT_EQ(ClientHeightOnShow(own, 236, 1), 236);
  EXPECT_EQ(ClientHeightOnShow(BaseCommonAboutDesign(), 224, 0), 107);
}

TEST(AboutDesignTest, InquiryPageIsAWebAddressWithTheFixedPath) {
  const std::string address = InquiryAddress();
  EXPECT_EQ(address.rfind("https://", 0), 0u);
  const std::string path = "/inquiry/index.html";
  // Without this stop, a shorter address would make the subtraction below wrap around and substr
  // throw.
  ASSERT_GT(address.size(), path.size());
  EXPECT_EQ(address.substr(address.size() - path.size()), path);
  EXPECT_EQ(address.find('/', 8), address.size() - path.size());
}

#ifdef _WIN32

using namespace drivers;

// Replaces the shell for one test and records what it was asked.
class ShellRecorder {
 public:
  // The current opener is copied before the body replaces it. The replacement captures this, so
  // the recorder must stay where it is and live as long as the opener can be called.
  ShellRecorder() : saved_(CurrentShellOpener()) {
    CurrentShellOpener() = [this](const ShellOpenRequest& r) { requests.push_back(r); };
  }
  // Runs before the members are destroyed, so the opener never refers to a requests vector that is
  // gone.
  ~ShellRecorder() { CurrentShellOpener() = saved_; }
  std::vector<ShellOpenRequest> requests;

 private:
  ShellOpener saved_;
};

// Plain copies of the window's state, because the handles no longer answer once the form is
// destroyed.
struct SeenAbout {
  HWND form = nullptr;
  RECT client{}, frame{};
  bool memoVisible = true;
  RECT memo{};
  int focusId = 0;
  std::wstring caption;
  std::vector<std::wstring> labels;
  LONG productNameWeight = 0;
  LONG versionWeight = 0;
};

// A control that was never given a font returns null for WM_GETFONT. GetObjectW then fills nothing
// in and the weight stays 0, which matches neither FW_NORMAL (400) nor FW_BOLD (700).
LONG WeightOf(HWND control) {
  LOGFONTW font{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof font, &font);
  return font.lfWeight;
}

// Makes a step that captures seen by reference, so seen has to be declared before the driver and
// outlive it. With no form the step returns false and records nothing, so the labels are not added
// twice.
FormStep Look(SeenAbout& seen, const wchar_t* screenshot) {
  return [&seen, screenshot](HWND form) {
    if (form == nullptr) return false;
    seen.form = form;
    GetClientRect(form, &seen.client);
    GetWindowRect(form, &seen.frame);
    HWND memo = Child(form, kAboutAppendixId);
    seen.memoVisible = IsWindowVisible(memo) != FALSE;
    GetWindowRect(memo, &seen.memo);
    // Treats the rectangle as two points and moves both from screen to client coordinates, the
    // ones the design uses.
    MapWindowPoints(nullptr, form, reinterpret_cast<POINT*>(&seen.memo), 2);
    seen.focusId = GetDlgCtrlID(GetFocus());
    seen.caption = TextOf(form);
    // The order of the ids is the order in which the test compares the labels.
    for (int id : {kAboutProductNameId, kAboutProductVersionId, kAboutCompanyNameId, kAboutCopyrightId}) {
      seen.labels.push_back(TextOf(Child(form, id)));
    }
    seen.productNameWeight = WeightOf(Child(form, kAboutProductNameId));
    seen.versionWeight = WeightOf(Child(form, kAboutProductVersionId));
    if (screenshot != nullptr) drivers::SaveScreenshotPng(form, drivers::ProgramFolder() + screenshot);
    return true;
  };
}

#endif

TEST(AboutFormUiTest, ShownWithoutTheMemoCentredOnTheScreen) {
#ifndef _WIN32
  GTEST_SKIP() << "Windows dialog";
#else
  // In place before the box opens, so the contact button reaches the recorder and not a real
  // browser.
  ShellRecorder shell;
  SeenAbout seen;
  size_t requestsAfterSecondClick = 0;
  bool openAfterContact = false;
  FormDriver driver({
      Look(seen, L"about.png"),
      [](HWND form) { Click(Child(form, kAboutContactSiteId)); return form != nullptr; },
      [&](HWND form) {
        if (form == nullptr) return false;
        // The letter comes from the (&T) in the button's caption, so this tests the access key as
        // a second way to the same request.
        PressKey('T', true);
        return true;
      },
      [&](HWND form) {
        if (form == nullptr) return false;
        openAfterContact = IsWindowVisible(form) != FALSE;
        // Counted one step after Alt+T, while the box is still open: one request from the click
        // and one from the key. The total is compared again after closing, to show that Alt+C adds
        // none.
        requestsAfterSecondClick = shell.requests.size();
        PressKey('C', true);
        return true;
      },
  });
  ShowAboutBox(nullptr);
  EXPECT_TRUE(driver.Done());

  const AboutDesign d = PostwardenAboutDesign();
  // A client rectangle starts at 0,0, so right and bottom are its width and height. The height is
  // 107 and not 236 because the appendix is empty.
  EXPECT_EQ(seen.client.right, 483);
  EXPECT_EQ(seen.client.bottom, 107);
  EXPECT_FALSE(seen.memoVisible);
  const int w = seen.frame.right - seen.frame.left, h = seen.frame.bottom - seen.frame.top;
  // The design asks for centring over the owner form, but there is no owner here, so the screen is
  // used.
  EXPECT_EQ(seen.frame.left, (GetSystemMetrics(SM_CXSCREEN) - w) / 2);
  EXPECT_EQ(seen.frame.top, (GetSystemMetrics(SM_CYSCREEN) - h) / 2);
  EXPECT_EQ(seen.focusId, kAboutCloseId);
  EXPECT_EQ(seen.caption, AnsiWide(d.caption));
  EXPECT_EQ(seen.labels, (std::vector<std::wstring>{AnsiWide(d.productNameText), AnsiWide(d.productVersionText),
                                                      AnsiWide(d.companyNameText), AnsiWide(d.copyrightText)}));
  EXPECT_EQ(seen.productNameWeight, FW_BOLD);
  EXPECT_EQ(seen.versionWeight, FW_NORMAL);
  EXPECT_TRUE(openAfterContact);
  ASSERT_EQ(requestsAfterSecondClick, 2u);
  ASSERT_EQ(shell.requests.size(), 2u);
  for (const ShellOpenRequest& r : shell.requests) {
    EXPECT_EQ(r.parent, seen.form);
    EXPECT_EQ(r.verb, nullptr);
    EXPECT_EQ(r.file, InquiryAddress());
    EXPECT_EQ(r.parameters, nullptr);
    EXPECT_EQ(r.directory, nullptr);
    EXPECT_EQ(r.show, SW_SHOW);
  }
  // The window must be gone when ShowAboutBox returns, not merely hidden.
  EXPECT_FALSE(IsWindow(seen.form));
#endif
}

TEST(AboutFormUiTest, ALineInTheMemoKeepsItShownAndTheFullHeight) {
#ifndef _WIN32
  GTEST_SKIP() << "Windows dialog";
#else
  SeenAbout seen;
  FormDriver driver({Look(seen, L"about-memo.png"), [](HWND form) {
                       if (form != nullptr) drivers::PressCloseBox(form);
                       return form != nullptr;
                     }});
  auto form = std::make_unique<AboutForm>(nullptr, nullptr);
  // The text has to be set before ShowModal, since the height and the memo's visibility are
  // settled when the form is shown.
  ui::Form::SetText(form->appendix_, "one line of appendix");
  EXPECT_EQ(form->ShowModal(), ui::kResultCancel);
  EXPECT_TRUE(driver.Done());
  EXPECT_EQ(seen.client.right, 483);
  EXPECT_EQ(seen.client.bottom, 236);
  EXPECT_TRUE(seen.memoVisible);
  EXPECT_EQ(seen.memo.left, 12);
  EXPECT_EQ(seen.memo.top, 108);
  EXPECT_EQ(seen.memo.right - seen.memo.left, 457);
  // The form object is still alive after ShowModal, and so is its memo. A dead handle would give a
  // style of 0 and fail the checks for set bits.
  const LONG_PTR style = GetWindowLongPtrW(form->appendix_, GWL_STYLE);
  EXPECT_TRUE(style & ES_READONLY);
  EXPECT_TRUE(style & WS_HSCROLL);
  EXPECT_TRUE(style & WS_VSCROLL);
  EXPECT_FALSE(style & WS_TABSTOP);
  EXPECT_TRUE(style & ES_AUTOHSCROLL);  // no word wrap
#endif
}

TEST(AboutFormUiTest, OwnedByAFormItIsCentredOverThatForm) {
#ifndef _WIN32
  GTEST_SKIP() << "Windows dialog";
#else
  AboutForm owner(nullptr, nullptr, BaseCommonAboutDesign());
  // Moves the owner away from the screen's centre, so that centring on the screen would give other
  // numbers. The zero width and height are ignored because of SWP_NOSIZE.
  SetWindowPos(owner.Handle(), nullptr, 40, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  SeenAbout seen;
  FormDriver driver({Look(seen, nullptr), [](HWND form) {
                       if (form != nullptr) Click(Child(form, kAboutCloseId));
                       return form != nullptr;
                     }});
  AboutForm about(nullptr, &owner);
  EXPECT_EQ(about.ShowModal(), ui::kResultCancel);
  EXPECT_TRUE(driver.Done());
  RECT o{};
  GetWindowRect(owner.Handle(), &o);
  const int w = seen.frame.right - seen.frame.left, h = seen.frame.bottom - seen.frame.top;
  // If both frames add the same border, the widths differ by 494 - 483 = 11. Half of that, rounded
  // down, is 5, so the left edge lands at 40 + 5 = 45.
  EXPECT_EQ(seen.frame.left, o.left + (o.right - o.left - w) / 2);
  EXPECT_EQ(seen.frame.top, o.top + (o.bottom - o.top - h) / 2);
#endif
}

TEST(AboutFormUiTest, TheCommonBoxKeepsItsOwnDesign) {
#ifndef _WIN32
  GTEST_SKIP() << "Windows dialog";
#else
  // Never shown, so the client height is still the full 224 although the appendix is empty.
  // Showing it would shrink it to 107.
  AboutForm base(nullptr, nullptr, BaseCommonAboutDesign());
  EXPECT_EQ(base.ClientWidth(), 494);
  EXPECT_EQ(base.ClientHeight(), 224);
  EXPECT_EQ(base.Caption(), Sj("ProgramName のバージョン情報"));
  EXPECT_EQ(ui::Form::Text(base.productName_), "productName_");
  EXPECT_EQ(ui::Form::Text(base.appendix_), "");
  RECT close{};
  GetWindowRect(base.close_, &close);
  MapWindowPoints(nullptr, base.Handle(), reinterpret_cast<POINT*>(&close), 2);
  EXPECT_EQ(close.left, 334);
  EXPECT_EQ(close.right - close.left, 147);
#endif
}

}  // namespace
}  // namespace pw
