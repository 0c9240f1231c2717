#pragma once

// The plug-in's about box.
//   Windows: the modal dialog AboutForm, owned by the application
//            (centred on the screen) and modal over `ownerWindow` (an HWND;
//            null means the thread's active window).
//   POSIX:   its texts on standard error in UTF-8.

namespace pw {

void ShowAboutBox(void* ownerWindow);

// How tests and the stand-in host find the parts of the Windows dialog.
inline constexpr int kAboutIconId = 201;
inline constexpr int kAboutProductNameId = 202;
inline constexpr int kAboutProductVersionId = 203;
inline constexpr int kAboutCompanyNameId = 204;
inline constexpr int kAboutCopyrightId = 205;
inline constexpr int kAboutAppendixId = 206;
inline constexpr int kAboutCloseId = 207;
inline constexpr int kAboutContactSiteId = 208;

}  // namespace pw
