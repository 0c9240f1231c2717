#include "settings/SettingsModel.h"

#include <algorithm>
#include <utility>

namespace pw {

TreeNode::TreeNode(NodeId id, TreeNode* parent, std::string text, int image, std::unique_ptr<MailboxSignature> sign)
    : id_(id), parent_(parent), text_(std::move(text)), image_(image), sign_(std::move(sign)) {}

TreeNode* SettingsTree::AddRoot(std::string text, int image, std::unique_ptr<MailboxSignature> sign) {
  roots_.push_back(std::unique_ptr<TreeNode>(new TreeNode(nextId_++, nullptr, std::move(text), image, std::move(sign))));
  return roots_.back().get();
}

TreeNode* SettingsTree::AddChild(TreeNode& parent, std::string text, int image) {
  auto& children = parent.children_;
  children.push_back(std::unique_ptr<TreeNode>(new TreeNode(nextId_++, &parent, std::move(text), image, nullptr)));
  return children.back().get();
}

namespace {

bool IsWithin(const TreeNode* node, const TreeNode* ancestor) {
  for (; node != nullptr; node = node->Parent()) {
    if (node == ancestor) return true;
  }
  return false;
}

void AppendSubtree(TreeNode* node, std::vector<TreeNode*>& out) {
  out.push_back(node);
  for (std::size_t i = 0; i < node->ChildCount(); ++i) AppendSubtree(node->Child(i), out);
}

}  // namespace

void SettingsTree::Delete(TreeNode* node) {
  if (!Contains(node)) return;
  if (IsWithin(selected_, node)) selected_ = nullptr;
  auto& siblings = node->parent_ != nullptr ? node->parent_->children_ : roots_;
  siblings.erase(std::find_if(siblings.begin(), siblings.end(),
                              [node](const std::unique_ptr<TreeNode>& n) { return n.get() == node; }));
}

void SettingsTree::Clear() {
  selected_ = nullptr;
  roots_.clear();
}

std::vector<TreeNode*> SettingsTree::AllNodes() const {
  std::vector<TreeNode*> out;
  for (const auto& root : roots_) AppendSubtree(root.get(), out);
  return out;
}

bool SettingsTree::Contains(const TreeNode* node) const {
  if (node == nullptr) return false;
  const TreeNode* root = node;
  while (root->Parent() != nullptr) root = root->Parent();
  return std::any_of(roots_.begin(), roots_.end(),
                     [root](const std::unique_ptr<TreeNode>& n) { return n.get() == root; });
}

TreeNode* SettingsTree::Find(NodeId id) const {
  for (TreeNode* node : AllNodes()) {
    if (node->Id() == id) return node;
  }
  return nullptr;
}

void SettingsTree::Select(TreeNode* node) {
  if (node == nullptr || Contains(node)) selected_ = node;
}

void SettingsTree::ExpandAll(TreeNode* node) {
  std::vector<TreeNode*> nodes;
  if (node == nullptr) {
    nodes = AllNodes();
  } else if (Contains(node)) {
    AppendSubtree(node, nodes);
  }
  for (TreeNode* n : nodes) n->SetExpanded(true);
}

void SettingsLists::Clear() {
  signatures.Clear();
  attachmentKeywords.Clear();
  feelingKeywords.Clear();
  scope = KeywordScopeSettings{};
  recipients.Clear();
}

void RecipientCheckSettings::Clear() {
  internalDomains.Clear();
  switches = {};
  loaded = {};
  loadedDomains.clear();
  domainElements.clear();
  element.reset();
}

}  // namespace pw
