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

// The three lists of a freshly shown dialog, one node a line in UTF-8,
// indented by depth under the captions of their pages.
std::string SettingsListing(const SettingsDialogModel& model);

}  // namespace pw
