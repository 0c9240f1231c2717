#pragma once

// The keyword input dialog's form (Windows only).

#include "controls/Form_win.h"

namespace pw {

class T_InputKey : public controls::Form {
 public:
  explicit T_InputKey(HWND ownerWindow);

  HWND lblMessageDialog = nullptr;
  HWND edtKey = nullptr;
  HWND btnOK = nullptr;
  HWND btnCancele = nullptr;

 private:
  void btnOKClick();
  void btnCanceleClick();
};

}  // namespace pw
