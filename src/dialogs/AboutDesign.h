#pragma once

// The design values of the about box's two layers: the maker's common about
// box and the plug-in's, which changes only some of them. Portable, so both
// layers' values and the show-time shrinking are tested on every system.

#include <string>

namespace pw {

struct AboutBounds {
  int left = 0;
  int top = 0;
  int width = 0;   // 0 for a label: it sizes itself to its text
  int height = 0;
};

struct AboutDesign {
  std::string caption;  // ANSI
  int clientWidth = 0;
  int clientHeight = 0;
  bool centreOverOwnerForm = false;  // else centred on the screen
  AboutBounds appIcon;
  int appIconResource = 0;  // 0: no picture
  AboutBounds productName, productVersion, companyName, copyright;
  std::string productNameText, productVersionText, companyNameText, copyrightText;  // ANSI
  AboutBounds appendix;
  AboutBounds close, contactSite;
  std::string closeCaption, contactSiteCaption;  // ANSI
};

AboutDesign BaseCommonAboutDesign();
AboutDesign PostwardenAboutDesign();

// The maker's inquiry page, the same for every about box.
std::string InquiryAddress();

// The client height once the show handler has run: the appendix's top minus
// one when the appendix holds no line, else unchanged.
int ClientHeightOnShow(const AboutDesign& design, int currentClientHeight, int appendixLines);

}  // namespace pw
