#pragma once

// The keyword input dialog's form (Windows only).

#include "ui/Form_win.h"

namespace pw {

class InputKeyDialog : public ui::Form {
 public:
  explicit InputKeyDialog(HWND ownerWindow);

  HWND prompt_ = nullptr;
  HWND keyword_ = nullptr;
  HWND okButton_ = nullptr;
  HWND cancelButton_ = nullptr;

 private:
  void OkClicked();
  void CancelClicked();
};

}  // namespace pw
