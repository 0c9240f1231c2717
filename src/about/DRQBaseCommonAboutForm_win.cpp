/*
 * Builds the about box from a table of design values: the constructor makes the controls, wires
 * both buttons and empties the memo last. When the form is shown with the memo still empty, its
 * height is worked out anew and the memo is hidden. The contact button passes an address through
 * JumpToSite to a replaceable opener, and the close button ends the form with the cancel result.
 */
#include "about/DRQBaseCommonAboutForm_win.h"

#include <shellapi.h>

#include "about/uPostwardenAboutForm.h"

namespace pw {

// Hands out a reference to one function-local object, so assigning to the result replaces the
// opener for all later calls.
ShellOpener& CurrentShellOpener() {
  static ShellOpener opener = [](const ShellOpenRequest& r) {
    ShellExecuteA(r.parent, r.verb, r.file.c_str(), r.parameters, r.directory, r.show);
  };
  return opener;
}

namespace {

controls::Bounds ToBounds(const AboutBounds& b) { return {b.left, b.top, b.width, b.height}; }

controls::FormDesign FormDesignOf(const AboutDesign& d) {
  return {.clientWidth = d.clientWidth,
          .clientHeight = d.clientHeight,
          .placement = d.centreOverOwnerForm ? controls::Placement::OwnerFormCenter : controls::Placement::ScreenCenter};
}

}  // namespace

T_DRQBaseCommonAboutForm::T_DRQBaseCommonAboutForm(HWND ownerWindow, Form* ownerForm)
    : T_DRQBaseCommonAboutForm(ownerWindow, ownerForm, BaseCommonAboutDesign()) {}

T_DRQBaseCommonAboutForm::T_DRQBaseCommonAboutForm(HWND ownerWindow, Form* ownerForm, const AboutDesign& design)
    : Form(ownerWindow, ownerForm, FormDesignOf(design)), design_(design) {
  SetCaption(design_.caption);
  // Resource number 0 means no icon. A failed load leaves icon_ null too, and the image then draws
  // nothing.
  if (design_.appIconResource != 0) {
    icon_ = static_cast<HICON>(LoadImageW(Module(), MAKEINTRESOURCEW(design_.appIconResource), IMAGE_ICON, 32, 32,
                                          LR_DEFAULTCOLOR));
  }
  // Drawn at its natural size from the top left corner.
  imgAppIcon = AddImage(kAboutIconId, ToBounds(design_.appIcon), [this](HDC dc, const RECT& area) {
    // Width and height 0 without DI_DEFAULTSIZE make DrawIconEx use the icon's actual size.
    if (icon_ != nullptr) DrawIconEx(dc, area.left, area.top, icon_, 0, 0, 0, nullptr, DI_NORMAL);
  });
  lblProductName = AddLabel(kAboutProductNameId, ToBounds(design_.productName), design_.productNameText);
  SetBoldFont(lblProductName);
  lblProductVersion = AddLabel(kAboutProductVersionId, ToBounds(design_.productVersion), design_.productVersionText);
  lblCompanyName = AddLabel(kAboutCompanyNameId, ToBounds(design_.companyName), design_.companyNameText);
  lblCopyright = AddLabel(kAboutCopyrightId, ToBounds(design_.copyright), design_.copyrightText);
  memAppendix = AddMemo(kAboutAppendixId, ToBounds(design_.appendix), true, true, true, false);
  btnClose = AddButton(kAboutCloseId, ToBounds(design_.close), design_.closeCaption);
  btnContactSite = AddButton(kAboutContactSiteId, ToBounds(design_.contactSite), design_.contactSiteCaption);
  SetColors(memAppendix, GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_BTNFACE));
  OnClick(btnClose, [this] { btnCloseClick(); });
  OnClick(btnContactSite, [this] { btnContactSiteClick(); });
  // Has to come after AddMemo, since it writes to memAppendix.
  FormCreate();
}

T_DRQBaseCommonAboutForm::~T_DRQBaseCommonAboutForm() {
  // Loaded without LR_SHARED, so the form owns the icon and must free it.
  if (icon_ != nullptr) DestroyIcon(icon_);
}

void T_DRQBaseCommonAboutForm::FormCreate() { SetText(memAppendix, {}); }

void T_DRQBaseCommonAboutForm::FormShow() {
  // A memo that has lines by now stays visible, and the form keeps its height.
  if (LineCount(memAppendix) == 0) {
    SetClientSize(ClientWidth(), ClientHeightOnShow(design_, ClientHeight(), 0));
    ShowWindow(memAppendix, SW_HIDE);
  }
}

void T_DRQBaseCommonAboutForm::btnCloseClick() { SetModalResult(controls::kResultCancel); }

void T_DRQBaseCommonAboutForm::btnContactSiteClick() { JumpToSite(InquiryAddress()); }

void T_DRQBaseCommonAboutForm::JumpToSite(const std::string& address) {
  // The verb stays null, which asks ShellExecuteA for the default action on the address.
  ShellOpenRequest request;
  request.parent = Handle();
  request.file = address;
  request.show = SW_SHOW;
  CurrentShellOpener()(request);
}

}  // namespace pw
