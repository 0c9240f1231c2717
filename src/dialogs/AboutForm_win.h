#pragma once

// The maker's common about box (Windows only). Forms derived from it change
// design values only.

#include <functional>
#include <string>

#include "dialogs/AboutDesign.h"
#include "ui/Form_win.h"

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

class AboutForm : public ui::Form {
 public:
  // `ownerForm` null: the application owns the form.
  AboutForm(HWND ownerWindow, Form* ownerForm);

  HWND appIcon_ = nullptr;
  HWND productName_ = nullptr;
  HWND productVersion_ = nullptr;
  HWND companyName_ = nullptr;
  HWND copyright_ = nullptr;
  HWND appendix_ = nullptr;
  HWND close_ = nullptr;
  HWND contactSite_ = nullptr;

  ~AboutForm() override;

 protected:
  AboutForm(HWND ownerWindow, Form* ownerForm, const AboutDesign& design);

  void FormCreate();
  void FormShow() override;
  void CloseClicked();
  void ContactSiteClicked();
  void JumpToSite(const std::string& address);

 private:
  AboutDesign design_;
  HICON icon_ = nullptr;
};

}  // namespace pw
