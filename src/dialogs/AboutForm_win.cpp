/*
 * Turns an AboutDesign into a window. The constructor creates the controls from the design's
 * bounds and texts and then empties the appendix; when the form is shown, an appendix without
 * lines is hidden and the client area is cut off above it. The contact button passes the inquiry
 * address to a replaceable opener.
 */
#include "dialogs/AboutForm_win.h"

#include <shellapi.h>

#include "dialogs/AboutBox.h"

namespace pw {

// The static is created on the first call and handed out by reference, so assigning to the result
// replaces the opener for later requests.
ShellOpener& CurrentShellOpener() {
  static ShellOpener opener = [](const ShellOpenRequest& r) {
    ShellExecuteA(r.parent, r.verb, r.file.c_str(), r.parameters, r.directory, r.show);
  };
  return opener;
}

namespace {

ui::Bounds ToBounds(const AboutBounds& b) { return {b.left, b.top, b.width, b.height}; }

ui::FormDesign FormDesignOf(const AboutDesign& d) {
  return {.clientWidth = d.clientWidth,
          .clientHeight = d.clientHeight,
          .placement = d.centreOverOwnerForm ? ui::Placement::OwnerFormCenter : ui::Placement::ScreenCenter};
}

}  // namespace

// The design is copied because FormShow still reads it later, when the default argument's
// temporary is gone.
AboutForm::AboutForm(HWND ownerWindow, Form* ownerForm, const AboutDesign& design)
    : Form(ownerWindow, ownerForm, FormDesignOf(design)), design_(design) {
  SetCaption(design_.caption);
  // With resource number 0 nothing is loaded, and the paint callback finds icon_ empty and draws
  // nothing.
  if (design_.appIconResource != 0) {
    icon_.Reset(static_cast<HICON>(
        LoadImageW(Module(), MAKEINTRESOURCEW(design_.appIconResource), IMAGE_ICON, 32, 32, LR_DEFAULTCOLOR)));
  }
  // Drawn at its natural size from the top left corner.
  appIcon_ = AddImage(kAboutIconId, ToBounds(design_.appIcon), [this](HDC dc, const RECT& area) {
    // Zero sizes without DI_DEFAULTSIZE make DrawIconEx use the icon's own size, here the 32 by 32
    // it was loaded at, whatever the bounds of the control.
    if (icon_) DrawIconEx(dc, area.left, area.top, icon_.Get(), 0, 0, 0, nullptr, DI_NORMAL);
  });
  productName_ = AddLabel(kAboutProductNameId, ToBounds(design_.productName), design_.productNameText);
  SetBoldFont(productName_);
  productVersion_ = AddLabel(kAboutProductVersionId, ToBounds(design_.productVersion), design_.productVersionText);
  companyName_ = AddLabel(kAboutCompanyNameId, ToBounds(design_.companyName), design_.companyNameText);
  copyright_ = AddLabel(kAboutCopyrightId, ToBounds(design_.copyright), design_.copyrightText);
  appendix_ = AddMemo(kAboutAppendixId, ToBounds(design_.appendix),
                      {.border = true, .horizontalScroll = true, .verticalScroll = true});
  close_ = AddButton(kAboutCloseId, ToBounds(design_.close), design_.closeCaption);
  contactSite_ = AddButton(kAboutContactSiteId, ToBounds(design_.contactSite), design_.contactSiteCaption);
  SetColors(appendix_, GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_BTNFACE));
  OnClick(close_, [this] { CloseClicked(); });
  OnClick(contactSite_, [this] { ContactSiteClicked(); });
  // Comes after the controls are created, because it writes to the appendix.
  FormCreate();
}

void AboutForm::FormCreate() { SetText(appendix_, {}); }

void AboutForm::FormShow() {
  if (LineCount(appendix_) == 0) {
    SetClientSize(ClientWidth(), ClientHeightOnShow(design_, ClientHeight(), 0));
    ShowWindow(appendix_, SW_HIDE);
  }
}

void AboutForm::CloseClicked() { SetModalResult(ui::kResultCancel); }

void AboutForm::ContactSiteClicked() { JumpToSite(InquiryAddress()); }

void AboutForm::JumpToSite(const std::string& address) {
  // The verb, parameters and directory stay null, so the shell applies its default action to the
  // address.
  ShellOpenRequest request;
  request.parent = Handle();
  request.file = address;
  request.show = SW_SHOW;
  CurrentShellOpener()(request);
}

}  // namespace pw
