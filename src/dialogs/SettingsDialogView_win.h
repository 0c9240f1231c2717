#pragma once

// The settings dialog's window (Windows only): the controls of
// SettingsDialogView bound to a SettingsDialogModel, which does all the work.

#include <windows.h>
#include <commctrl.h>

#include <array>
#include <functional>
#include <map>
#include <utility>

#include "ui/Form_win.h"
#include "dialogs/SettingsDialogModel.h"

namespace pw {

class SettingsDialogView : public ui::Form {
 public:
  // `aboutBox` opens the about box over the given window.
  SettingsDialogView(HWND ownerWindow, SettingsDialogModel& model, std::function<void(HWND)> aboutBox);
  ~SettingsDialogView() override;

 protected:
  void FormShow() override;
  bool OnClosing(int result) override;
  void OnIdle() override;
  bool PreTranslateMessage(MSG& msg) override;
  LRESULT OnNotify(NMHDR* header) override;
  void OnCommand(int id, int code, HWND control) override;
  void OnContextMenu(HWND control, int screenX, int screenY) override;

 private:
  struct PageControls {
    HWND page = nullptr;
    HWND tree = nullptr;
    HWND addNode = nullptr;       // Add's button, if the page has one
    HWND deleteNode = nullptr;    // Delete's
    HWND addChildNode = nullptr;  // AddChild's
    HWND skipQuote = nullptr;     // the scope check boxes, on the keyword pages
    HWND skipSign = nullptr;
    // Each node shown, with its item and its parent's node (0 for a root):
    // the view finds what went without asking the control about each item,
    // which some tree controls answer by searching all their items.
    struct ShownItem {
      HTREEITEM item = nullptr;
      NodeId parent = 0;
    };
    std::map<NodeId, ShownItem> items;
  };

  void FormCreate();
  HWND AddPage(int id, const RECT& area);
  HWND AddTree(int id, const ui::Bounds& bounds, HWND page);
  void AddHint(HWND control, const std::string& ansiText);
  // A fixed text without border on the button face, as tall as its lines need.
  HWND AddHelpText(int id, ui::Bounds bounds, const std::string& ansiText, COLORREF color, HWND page);
  // The page's two scope check boxes below its help text, side by side with
  // its lowest buttons.
  void AddScopeSwitches(SettingsPage page, int quoteId, int signId, HWND helpText);
  void ShowScopeSwitches();
  // The recipient page's check boxes and count under its help text.
  void AddRecipientSwitches(HWND helpText);
  void ShowRecipientSwitches();
  void AboutClicked();

  static int PageIndex(SettingsPage page) { return static_cast<int>(page); }
  PageControls& Controls(SettingsPage page) { return pages_[static_cast<std::size_t>(PageIndex(page))]; }
  SettingsPage PageOfTree(HWND tree) const;
  void ShowPage(SettingsPage page);
  // The next page (step 1) or the one before (-1), round the end.
  void TurnPage(int step);
  // Brings a tree control in line with its model tree: removed nodes go,
  // new nodes come in tree order, expanded nodes are expanded.
  void SyncTree(SettingsPage page);
  void SyncAll();
  void Run(SettingsCommand command);
  void ApplyCommandStates();
  void ShowPopupMenu(HWND tree, int screenX, int screenY);

  SettingsDialogModel& model_;
  std::function<void(HWND)> aboutBox_;
  HWND tabs_ = nullptr;
  HWND previewText_ = nullptr;
  HWND aboutButton_ = nullptr;
  HWND okButton_ = nullptr;
  HWND cancelButton_ = nullptr;
  HWND hints_ = nullptr;
  ui::OwnedImageList treeImages_;
  std::array<PageControls, 4> pages_;
  std::array<std::pair<HWND, RecipientSwitch>, 3> recipientSwitches_{};
  HWND bccThreshold_ = nullptr;
};

}  // namespace pw
