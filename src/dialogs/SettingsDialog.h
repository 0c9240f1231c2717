#pragma once

// How the settings dialog is shown.
//   Windows: the modal dialog SettingsDialogView over the host's windows, its
//            questions, input dialog and error boxes as windows.
//   POSIX:   no windows: the three lists as the dialog shows them after
//            loading, in UTF-8 on standard output, loading errors through
//            the error box (standard error); nothing is written to the file.

#include <string>

#include "dialogs/SettingsDialogModel.h"

namespace pw {

class SettingsStore;

// The settings dialog on the store's file, shown modally; returns when it has
// closed.
void ShowSettingsDialog(const SettingsStore& store);

// The dialog's questions and boxes of this platform.
SettingsDialogServices PlatformSettingsDialogServices();

// How tests and the stand-in host find the parts of the Windows dialog, whose
// title is "ZENTREVA ポストワーデン".
inline constexpr int kSettingsPagesId = 300;  // the tab control, pages in order
inline constexpr int kSignatureTreeId = 311;
inline constexpr int kDomainNoteId = 312;
inline constexpr int kAddDomainButtonId = 313;
inline constexpr int kDeleteDomainButtonId = 314;
inline constexpr int kPreviewId = 315;
inline constexpr int kAttachmentTreeId = 321;
inline constexpr int kAttachmentHelpId = 322;
inline constexpr int kAddAttachmentKeywordButtonId = 323;
inline constexpr int kDeleteAttachmentKeywordButtonId = 324;
// The check boxes of what the keyword checks leave out.
inline constexpr int kAttachmentSkipQuotesId = 325;
inline constexpr int kAttachmentSkipSignatureId = 326;
inline constexpr int kFeelingTreeId = 331;
inline constexpr int kFeelingHelpId = 332;
inline constexpr int kAddFeelingKeywordButtonId = 333;
inline constexpr int kDeleteSelectedButtonId = 334;
inline constexpr int kAddMessageButtonId = 335;
inline constexpr int kFeelingSkipQuotesId = 336;
inline constexpr int kFeelingSkipSignatureId = 337;
inline constexpr int kAboutButtonId = 341;
inline constexpr int kAboutLabelId = 342;  // the footer's label beside the about button
inline constexpr int kOkButtonId = 343;
inline constexpr int kCancelButtonId = 344;
// The recipient page.
inline constexpr int kInternalDomainTreeId = 381;
inline constexpr int kRecipientHelpId = 382;
inline constexpr int kAddInternalDomainButtonId = 383;
inline constexpr int kDeleteInternalDomainButtonId = 384;
inline constexpr int kConfirmOutsideId = 385;
inline constexpr int kOnlySeveralDomainsId = 386;
inline constexpr int kBccGuardId = 387;
inline constexpr int kBccThresholdLabelId = 388;
inline constexpr int kBccThresholdId = 389;
inline constexpr int kBccThresholdUnitId = 390;
// The popup menu's items.
inline constexpr int kAddMenuItemId = 361;
inline constexpr int kDeleteMenuItemId = 362;
inline constexpr int kAddChildMenuItemId = 363;

// The lists of a freshly shown dialog, one node a line in UTF-8, indented by
// depth under the captions of their pages, with the check boxes that are
// ticked; the recipient page only when it differs from its defaults.
std::string SettingsListing(const SettingsDialogModel& model);

}  // namespace pw
