/*
 * Builds the about box's values in two layers: the plug-in's design starts from the common one and
 * overwrites what differs. What it leaves alone, such as the label positions and the button
 * captions, still comes from the common layer, so a change there reaches both.
 */
#include "dialogs/AboutDesign.h"

#include "platform/text.h"
#include "version.h"
#include "resources/pictures.h"

namespace pw {

AboutDesign BaseCommonAboutDesign() {
  AboutDesign d;
  d.caption = Utf8ToAnsi("ProgramName のバージョン情報");
  d.clientWidth = 494;
  d.clientHeight = 224;
  d.centreOverOwnerForm = false;
  d.appIcon = {12, 12, 48, 48};
  d.productName = {72, 12, 0, 0};
  d.productVersion = {72, 32, 0, 0};
  d.companyName = {72, 52, 0, 0};
  d.copyright = {72, 72, 0, 0};
  d.productNameText = "productName_";
  d.productVersionText = "productVersion_";
  d.companyNameText = "companyName_";
  d.copyrightText = "copyright_";
  d.appendix = {12, 108, 469, 103};
  d.close = {334, 8, 147, 25};
  d.contactSite = {334, 72, 147, 25};
  d.closeCaption = Utf8ToAnsi("閉じる(&C)");
  d.contactSiteCaption = Utf8ToAnsi("お問い合せフォームへ(&T)");
  return d;
}

AboutDesign PostwardenAboutDesign() {
  AboutDesign d = BaseCommonAboutDesign();
  d.caption = Utf8ToAnsi("ZENTREVA ポストワーデンのヴァージョン情報");
  d.clientWidth = 483;
  d.clientHeight = 236;
  d.centreOverOwnerForm = true;
  // Only the size changes; left and top stay at the common 12.
  d.appIcon.width = 41;
  d.appIcon.height = 33;
  d.appIconResource = PW_ICON_APP;
  d.productNameText = Utf8ToAnsi("ZENTREVA ポストワーデン");
  d.productVersionText = POSTWARDEN_VERSION;
  d.companyNameText = Utf8ToAnsi("株式会社ゼントレヴァ");
  d.copyrightText = "Copyright (C) 2026 ZENTREVA Co., Ltd.";
  d.appendix.width = 457;
  // 324 + 147 = 471 leaves 12 free at the right of the 483 wide client area.
  d.close.left = 324;
  d.contactSite.left = 324;
  return d;
}

std::string InquiryAddress() { return "https://www.zentreva.example/inquiry/index.html"; }

int ClientHeightOnShow(const AboutDesign& design, int currentClientHeight, int appendixLines) {
  // With the appendix's top at 108 an empty appendix gives 107; the buttons end at 72 + 25 = 97
  // and stay in view.
  return appendixLines > 0 ? currentClientHeight : design.appendix.top - 1;
}

}  // namespace pw
