#pragma once

// The settings dialog without its windows: the three lists of
// one showing, the page in view, the preview, the three commands with their
// states, and opening and closing. The Windows view binds its controls to
// this; everything the dialog asks the user goes through the callables of
// SettingsDialogServices, so the dialog runs without windows as well.

#include <functional>
#include <string>

#include "ui/Prompt.h"
#include "settings/SettingsModel.h"

namespace pw {

class SettingsStore;

enum class SettingsPage { Signatures, AttachmentKeywords, FeelingKeywords, Recipients };

enum class SettingsCommand { Add, Delete, AddChild };

// The two check boxes of each keyword page: what its check leaves out of the
// body.
enum class ScopeSwitch { Quotes, Signature };

// The check boxes of the recipient page.
enum class RecipientSwitch { ConfirmOutside, OnlySeveralDomains, BccGuard };

struct CommandState {
  bool visible = true;
  bool enabled = true;
};

// Texts are ANSI (Shift_JIS).
struct SettingsDialogServices {
  // The keyword input dialog: `text` comes in as the proposal and, on true,
  // goes out as what the user confirmed.
  std::function<bool(const std::string& caption, const std::string& prompt, std::string& text)> inputKeyword;
  // The delete confirmation and the question whether to close without saving.
  Prompt confirm;
  // An error message box with the given text.
  std::function<void(const std::string& text)> errorBox;
};

// The proposed text for a new entry: `base` followed by one more than the
// number after `base` in the last node of `tree` (in tree order) whose text
// contains it, with at least two digits.
std::string ProposedText(const SettingsTree& tree, const std::string& base);

// The remainder after the base text read as a decimal integer: leading blanks
// and a sign are allowed, nothing else; 0 when it is no such 32-bit integer.
long long ProposalNumber(const std::string& remainder);

class SettingsDialogModel {
 public:
  // FormCreate: the signature page is in view.
  SettingsDialogModel(const SettingsStore& store, SettingsDialogServices services);
  SettingsDialogModel(const SettingsDialogModel&) = delete;
  SettingsDialogModel& operator=(const SettingsDialogModel&) = delete;

  // The form's hints, ANSI.
  static std::string DomainTreeHint();
  static std::string PreviewHint();

  SettingsLists& Lists() { return lists_; }
  const SettingsLists& Lists() const { return lists_; }
  SettingsTree& Tree(SettingsPage page);
  const SettingsTree& Tree(SettingsPage page) const;

  SettingsPage Page() const { return page_; }
  void SetPage(SettingsPage page);

  // The selection of a tree as its control reports it; null for none.
  void Select(SettingsPage page, TreeNode* node);
  // The text of the signature last selected on the signature page.
  const std::string& Preview() const { return preview_; }

  // Before the window appears: nothing to save yet, the lists loaded (errors
  // and warnings reported), every node expanded.
  void Open();

  // What the page in view and its selected node allow.
  CommandState State(SettingsCommand command) const;
  // A button, a menu item or the shortcut: the command runs only when it is
  // enabled. False when it did not run. An error it raises is reported and
  // the dialog goes on.
  bool Execute(SettingsCommand command);

  // The page's check box caption, ANSI, with its mnemonic.
  static std::string ScopeSwitchCaption(ScopeSwitch which);
  // Whether the page has the check boxes: the attachment and feeling pages.
  static bool HasScopeSwitches(SettingsPage page) {
    return page == SettingsPage::AttachmentKeywords || page == SettingsPage::FeelingKeywords;
  }
  // The check box's state; a save after OK stores it with the lists.
  bool ScopeSwitchOn(SettingsPage page, ScopeSwitch which) const;
  void SetScopeSwitch(SettingsPage page, ScopeSwitch which, bool on);

  // The recipient page: its texts (ANSI, captions with their mnemonics), its
  // check boxes, and the count of outside addresses from which the Bcc guard
  // warns, as typed. A count that is no number from 1 to 999 keeps OK from
  // closing the dialog; until it is one, the last good count stands.
  static std::string RecipientSwitchCaption(RecipientSwitch which);
  static std::string RecipientGroupCaption();
  static std::string RecipientHelpText();
  static std::string BccThresholdCaption();
  static std::string BccThresholdUnit();
  static std::string BccThresholdRefusal();
  static constexpr int kBccThresholdDigits = 3;
  bool RecipientSwitchOn(RecipientSwitch which) const;
  void SetRecipientSwitch(RecipientSwitch which, bool on);
  const std::string& BccThresholdText() const { return bccThresholdText_; }
  void SetBccThresholdText(const std::string& ansiText);
  bool BccThresholdValid() const;

  // Whether closing saves the lists: from OK on, for the rest of the showing.
  bool SavesOnClose() const { return savesOnClose_; }
  // Ends the showing, after OK (`ok`) or after Cancel and the close box.
  // True when the dialog may close. OK with a count out of range is refused
  // with a message, and nothing is saved. Once OK was pressed the lists are saved
  // first; a failed save after OK is reported and keeps the dialog open, and
  // after Cancel or the close box it asks whether to close without saving.
  bool Close(bool ok);

 private:
  void ShowSignatureOf(const TreeNode* node);
  void RunAdd();
  void RunDelete();
  void RunAddChild();
  void ReportError(const std::string& text) const;
  bool SaveBeforeClosing(bool ok);

  const SettingsStore& store_;
  SettingsDialogServices services_;
  SettingsLists lists_;
  SettingsSession session_;
  SettingsPage page_ = SettingsPage::Signatures;
  std::string preview_;
  std::string bccThresholdText_;
  bool savesOnClose_ = false;
};

}  // namespace pw
