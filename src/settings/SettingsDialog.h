#pragma once

// How TCheckSign::ShowSettings shows the settings dialog.
//   Windows: the modal dialog T_frmCheckSign over the host's windows, its
//            questions, input dialog and error boxes as windows.
//   POSIX:   no windows: the three lists as the dialog shows them after
//            loading, in UTF-8 on standard output, loading errors through
//            the error box (standard error); nothing is written to the file.

#include <string>

#include "settings/SettingsDialogModel.h"

namespace pw {

// The dialog's questions and boxes of this platform.
SettingsDialogServices PlatformSettingsDialogServices();

// How tests and the stand-in host find the parts of the Windows dialog, whose
// title is "ZENTREVA ポストワーデン".
inline constexpr int kSettingsPagesId = 300;  // the tab control, pages in order
inline constexpr int kTrvDomainId = 311;
inline constexpr int kMemAttentionId = 312;
inline constexpr int kBtnAddDomainId = 313;
inline constexpr int kBtnDeleteDomainId = 314;
inline constexpr int kMemPreviewId = 315;
inline constexpr int kTrvAttachFileId = 321;
inline constexpr int kMemCheckSignId = 322;
inline constexpr int kBtnAddAttacheFileKeyWordId = 323;
inline constexpr int kBtnDeleteAttacheFileKeyWordId = 324;
// The check boxes of what the keyword checks leave out.
inline constexpr int kChkAttachSkipQuoteId = 325;
inline constexpr int kChkAttachSkipSignId = 326;
inline constexpr int kTrvCustmizedMessageId = 331;
inline constexpr int kMemCheckMindId = 332;
inline constexpr int kBtnAddHeartId = 333;
inline constexpr int kBtnDeleteSelectedId = 334;
inline constexpr int kBtnAddMessageId = 335;
inline constexpr int kChkFeelingSkipQuoteId = 336;
inline constexpr int kChkFeelingSkipSignId = 337;
inline constexpr int kBtnAboutId = 341;
inline constexpr int kLblAboutId = 342;  // the footer's label beside the about button
inline constexpr int kBtnOKId = 343;
inline constexpr int kBtnCancelId = 344;
// The popup menu's items.
inline constexpr int kMniAddNodeId = 361;
inline constexpr int kMniDeleteNodeId = 362;
inline constexpr int kMniAddChildNodeId = 363;

// The three lists of a freshly shown dialog, one node a line in UTF-8,
// indented by depth under the captions of their pages.
std::string SettingsListing(const SettingsDialogModel& model);

}  // namespace pw
