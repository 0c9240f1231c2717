/*
 * Renders the three trees of a settings model as indented text by walking each one depth first
 * from its roots.
 */
#include "settings/SettingsDialog.h"

#include "platform/text.h"

namespace pw {

namespace {

void ListNode(const TreeNode& node, int depth, std::string& out) {
  // Roots arrive with depth 1, so they are indented by two spaces and their children by four; node
  // texts are ANSI until this point.
  out += std::string(2 * depth, ' ') + AnsiToUtf8(node.Text()) + "\n";
  for (std::size_t i = 0; i < node.ChildCount(); ++i) ListNode(*node.Child(i), depth + 1, out);
}

void ListTree(const char* caption, const SettingsTree& tree, std::string& out) {
  out += std::string("[") + caption + "]\n";
  for (std::size_t i = 0; i < tree.RootCount(); ++i) ListNode(*tree.Root(i), 1, out);
}

}  // namespace

std::string SettingsListing(const SettingsDialogModel& model) {
  std::string out;
  ListTree("署名をポストワーデン", model.Tree(SettingsPage::tbsSignature), out);
  ListTree("添付ファイルをポストワーデン", model.Tree(SettingsPage::tbsAttchFile), out);
  ListTree("気持ちをポストワーデン", model.Tree(SettingsPage::tbsCustomized), out);
  return out;
}

}  // namespace pw
