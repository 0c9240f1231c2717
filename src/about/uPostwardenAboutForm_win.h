#pragma once

// The plug-in's about box (Windows only): the common about box with the
// plug-in's design values.

#include "about/DRQBaseCommonAboutForm_win.h"

namespace pw {

class T_PostwardenAboutForm : public T_DRQBaseCommonAboutForm {
 public:
  T_PostwardenAboutForm(HWND ownerWindow, Form* ownerForm);
};

}  // namespace pw
