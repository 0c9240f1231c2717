/*
 * Keeps ordered trees of nodes, each owned by its parent's child list or by the root list, beside
 * an index from id to node. AddRoot and AddChild draw an id from the counter and hand the node to
 * Adopt, which enters it in both places; Delete and Clear take nodes out of both. The index and
 * the selection hold plain pointers, so they must change together with the owning lists.
 */
#include "settings/SettingsModel.h"

#include <algorithm>
#include <utility>

namespace pw {

TreeNode::TreeNode(NodeId id, TreeNode* parent, std::string text, int image, std::unique_ptr<MailboxSignature> sign)
    : id_(id), parent_(parent), text_(std::move(text)), image_(image), sign_(std::move(sign)) {}

TreeNode* SettingsTree::AddRoot(std::string text, int image, std::unique_ptr<MailboxSignature> sign) {
  return Adopt(std::unique_ptr<TreeNode>(new TreeNode(nextId_++, nullptr, std::move(text), image, std::move(sign))),
               roots_);
}

TreeNode* SettingsTree::AddChild(TreeNode& parent, std::string text, int image) {
  return Adopt(std::unique_ptr<TreeNode>(new TreeNode(nextId_++, &parent, std::move(text), image, nullptr)),
               parent.children_);
}

TreeNode* SettingsTree::Adopt(std::unique_ptr<TreeNode> node, std::vector<std::unique_ptr<TreeNode>>& siblings) {
  TreeNode* adopted = node.get();
  // Indexed first, while `node` still owns the new node. If push_back then throws, the catch takes
  // the entry out again, so no id leads to a freed node.
  const auto indexed = byId_.emplace(adopted->Id(), adopted).first;
  try {
    siblings.push_back(std::move(node));
  } catch (...) {
    byId_.erase(indexed);
    throw;
  }
  return adopted;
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
  // Needs the parent links still in place: with a domain selected, deleting its signature also
  // clears the selection.
  if (IsWithin(selected_, node)) selected_ = nullptr;
  std::vector<TreeNode*> gone;
  AppendSubtree(node, gone);
  for (const TreeNode* n : gone) byId_.erase(n->Id());
  auto& siblings = node->parent_ != nullptr ? node->parent_->children_ : roots_;
  // This frees the node with its whole subtree, so the ids had to leave the index before it. The
  // caller's pointer dangles afterwards.
  siblings.erase(std::find_if(siblings.begin(), siblings.end(),
                              [node](const std::unique_ptr<TreeNode>& n) { return n.get() == node; }));
}

// nextId_ runs on, so an id held from before finds nothing once the tree is refilled.
void SettingsTree::Clear() {
  selected_ = nullptr;
  byId_.clear();
  roots_.clear();
}

std::vector<TreeNode*> SettingsTree::AllNodes() const {
  std::vector<TreeNode*> out;
  for (const auto& root : roots_) AppendSubtree(root.get(), out);
  return out;
}

// Ids are never reused within a tree, so a node of another tree (or one
// deleted) never stands under its id here.
bool SettingsTree::Contains(const TreeNode* node) const { return node != nullptr && Find(node->Id()) == node; }

TreeNode* SettingsTree::Find(NodeId id) const {
  const auto found = byId_.find(id);
  return found != byId_.end() ? found->second : nullptr;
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

// loadedDomains and domainElements are keyed by ids of internalDomains' nodes, so they go together
// with the tree.
void RecipientCheckSettings::Clear() {
  internalDomains.Clear();
  switches = {};
  loaded = {};
  loadedDomains.clear();
  domainElements.clear();
  element.reset();
}

}  // namespace pw
