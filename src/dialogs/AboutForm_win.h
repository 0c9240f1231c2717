#pragma once

// The about box (Windows only): the maker's common about box laid out by its
// design values, the plug-in's own unless others are given.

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
  AboutForm(HWND ownerWindow, Form* ownerForm, const AboutDesign& design = PostwardenAboutDesign());

  HWND appIcon_ = nullptr;
  HWND productName_ = nullptr;
  HWND productVersion_ = nullptr;
  HWND companyName_ = nullptr;
  HWND copyright_ = nullptr;
  HWND appendix_ = nullptr;
  HWND close_ = nullptr;
  HWND contactSite_ = nullptr;

 protected:
  void FormShow() override;

 private:
  void FormCreate();
  void CloseClicked();
  void ContactSiteClicked();
  void JumpToSite(const std::string& address);

  AboutDesign design_;
  ui::OwnedIcon icon_;
};

}  // namespace pw
