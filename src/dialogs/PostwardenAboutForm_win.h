#pragma once

// The plug-in's about box (Windows only): the common about box with the
// plug-in's design values.

#include "dialogs/AboutForm_win.h"

namespace pw {

class PostwardenAboutForm : public AboutForm {
 public:
  PostwardenAboutForm(HWND ownerWindow, Form* ownerForm);
};

}  // namespace pw
