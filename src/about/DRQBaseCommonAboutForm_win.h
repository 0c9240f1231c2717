#pragma once

// The maker's common about box (Windows only). Forms derived from it change
// design values only.

#include <functional>
#include <string>

#include "about/AboutDesign.h"
#include "controls/Form_win.h"

namespace pw {

// What the about box asks of the shell, so tests can see it without a browser.
struct ShellOpenRequest {
  HWND parent = nullptr;
  const char* verb = nullptr;
  std::string file;
  const char* parameters = nullptr;
  const char* directory = nullptr;
  int show = 0;
};
using ShellOpener = std::function<void(const ShellOpenRequest&)>;

// The opener in use: ShellExecuteA unless replaced; the result is not looked at.
ShellOpener& CurrentShellOpener();

class T_DRQBaseCommonAboutForm : public controls::Form {
 public:
  // `ownerForm` null: the application owns the form.
  T_DRQBaseCommonAboutForm(HWND ownerWindow, Form* ownerForm);

  HWND imgAppIcon = nullptr;
  HWND lblProductName = nullptr;
  HWND lblProductVersion = nullptr;
  HWND lblCompanyName = nullptr;
  HWND lblCopyright = nullptr;
  HWND memAppendix = nullptr;
  HWND btnClose = nullptr;
  HWND btnContactSite = nullptr;

  ~T_DRQBaseCommonAboutForm() override;

 protected:
  T_DRQBaseCommonAboutForm(HWND ownerWindow, Form* ownerForm, const AboutDesign& design);

  void FormCreate();
  void FormShow() override;
  void btnCloseClick();
  void btnContactSiteClick();
  void JumpToSite(const std::string& address);

 private:
  AboutDesign design_;
  HICON icon_ = nullptr;
};

}  // namespace pw
