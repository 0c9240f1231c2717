#pragma once

// The settings dialog's window as the exported setup callback opens it, over
// a mailbox "box" with one signature file, "Work" (Windows only).

#ifdef _WIN32
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <memory>
#include <string>

#include "checks/Checker.h"
#include "platform/files.h"
#include "plugin/Plugin.h"
#include "ui/Prompt.h"
#include "settings_test_support.h"

namespace pw::test {

struct FoundChild {
  int id;
  HWND found;
};

inline BOOL CALLBACK MatchChild(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<FoundChild*>(param);
  if (GetDlgCtrlID(window) != search->id) return TRUE;
  search->found = window;
  return FALSE;
}

// A control anywhere in the form, pages included.
inline HWND Find(HWND form, int id) {
  FoundChild search{id, nullptr};
  EnumChildWindows(form, &MatchChild, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

class SettingsDialogWindowTest : public ::testing::Test {
 protected:
  // `settings` is the settings file the dialog opens with.
  explicit SettingsDialogWindowTest(const char* settings) : settings_(settings) {}

  void SetUp() override {
    mailBox = std::string("box") + files::kPathDelimiter;
    std::filesystem::create_directory(temp.Path() / "box");
    WriteBytes(temp.Ansi() + mailBox + "$$$00001Work.txt", "Taro\r\nSales\r\n");
    WriteBytes(temp.Ansi() + "Postwarden.xml", settings_);
    StartChecking(temp.Ansi().c_str(), mailBox.c_str(), ui::ShowPrompt);
  }
  void TearDown() override { StopChecking(); }

  TempFolder temp;
  std::string mailBox;

 private:
  const char* settings_;
};

}  // namespace pw::test
#endif
