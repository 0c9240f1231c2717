/*
 * Renders the dialog model as UTF-8 text: for each page a caption in brackets, its tree and then
 * its ticked check boxes. The page captions are UTF-8 literals already, while node texts and check
 * box captions come from the model in ANSI and are converted here. The model is only read, so it
 * has to be loaded beforehand.
 */
#include "dialogs/SettingsDialog.h"

#include "platform/text.h"
#include "ui/Caption.h"

namespace pw {

namespace {

// Goes depth first, so children follow their parent directly. Roots are listed at depth 1 and get
// 2 blanks, their children 4.
void ListNode(const TreeNode& node, int depth, std::string& out) {
  out += std::string(2 * depth, ' ') + AnsiToUtf8(node.Text()) + "\n";
  for (std::size_t i = 0; i < node.ChildCount(); ++i) ListNode(*node.Child(i), depth + 1, out);
}

void ListTree(const char* caption, const SettingsTree& tree, std::string& out) {
  out += std::string("[") + caption + "]\n";
  for (std::size_t i = 0; i < tree.RootCount(); ++i) ListNode(*tree.Root(i), 1, out);
}

// The page's check boxes that are ticked, without their mnemonics.
void ListSwitches(const SettingsDialogModel& model, SettingsPage page, std::string& out) {
  for (const ScopeSwitch which : {ScopeSwitch::Quotes, ScopeSwitch::Signature}) {
    if (!model.ScopeSwitchOn(page, which)) continue;
    out += "  [x] " + ui::CaptionWithoutMnemonic(AnsiToUtf8(SettingsDialogModel::ScopeSwitchCaption(which))) + "\n";
  }
}

}  // namespace

std::string SettingsListing(const SettingsDialogModel& model) {
  std::string out;
  ListTree("署名をポストワーデン", model.Tree(SettingsPage::Signatures), out);
  ListTree("添付ファイルをポストワーデン", model.Tree(SettingsPage::AttachmentKeywords), out);
  ListSwitches(model, SettingsPage::AttachmentKeywords, out);
  ListTree("気持ちをポストワーデン", model.Tree(SettingsPage::FeelingKeywords), out);
  ListSwitches(model, SettingsPage::FeelingKeywords, out);
  // The recipient page only once it holds anything, as the file's element.
  if (model.Tree(SettingsPage::Recipients).Empty() && model.Lists().recipients.switches == RecipientSwitches{}) {
    // Returning here is enough because the recipient page comes last. A page without domains is
    // still listed once its switches differ from the defaults.
    return out;
  }
  ListTree("宛先をポストワーデン", model.Tree(SettingsPage::Recipients), out);
  for (const RecipientSwitch which :
       {RecipientSwitch::ConfirmOutside, RecipientSwitch::OnlySeveralDomains, RecipientSwitch::BccGuard}) {
    if (!model.RecipientSwitchOn(which)) continue;
    out += "  [x] " + ui::CaptionWithoutMnemonic(AnsiToUtf8(SettingsDialogModel::RecipientSwitchCaption(which)));
    // Takes the text of the threshold field, not the number in the switches.
    if (which == RecipientSwitch::BccGuard) out += ": " + AnsiToUtf8(model.BccThresholdText());
    out += "\n";
  }
  return out;
}

}  // namespace pw
