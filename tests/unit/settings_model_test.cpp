/*
 * Exercises the settings tree for walking order, lookup by id, selection and expansion. The
 * fixture tests start from a fresh forest of roots a, b and c, with a1 and a2 under a and c1 under
 * c. Edits are checked by comparing node pointers, ids and the texts that Texts() gathers from
 * AllNodes() in walking order. Ids are copied out before a delete, so no test reads a node after
 * its removal.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/SettingsModel.h"

namespace pw {
namespace {

std::vector<std::string> Texts(const std::vector<TreeNode*>& nodes) {
  std::vector<std::string> texts;
  for (const TreeNode* node : nodes) texts.push_back(node->Text());
  return texts;
}

class SettingsTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    a = tree.AddRoot("a", kImageFeelingKeyword);
    a1 = tree.AddChild(*a, "a1", kImageMessage);
    a2 = tree.AddChild(*a, "a2", kImageMessage);
    b = tree.AddRoot("b", kImageFeelingKeyword);
    c = tree.AddRoot("c", kImageFeelingKeyword);
    c1 = tree.AddChild(*c, "c1", kImageMessage);
  }

  SettingsTree tree;
  TreeNode *a, *a1, *a2, *b, *c, *c1;
};

TEST_F(SettingsTreeTest, WalksEachNodeBeforeItsChildren) {
  EXPECT_EQ(Texts(tree.AllNodes()), (std::vector<std::string>{"a", "a1", "a2", "b", "c", "c1"}));
  EXPECT_EQ(c1->Parent(), c);
  EXPECT_TRUE(c->IsRoot());
}

TEST_F(SettingsTreeTest, NodesKeepTheirIdentityAcrossEdits) {
  const NodeId aId = a->Id();
  const NodeId a2Id = a2->Id();
  const NodeId cId = c->Id();
  tree.Delete(a);
  TreeNode* d = tree.AddRoot("d", kImageFeelingKeyword);
  tree.AddChild(*c, "c2", kImageMessage);

  // Deleting a took a1 and a2 with it; c2 lands behind c1 and d behind c.
  EXPECT_EQ(Texts(tree.AllNodes()), (std::vector<std::string>{"b", "c", "c1", "c2", "d"}));
  EXPECT_EQ(tree.Find(cId), c);
  EXPECT_EQ(c->Child(0), c1);
  // A view that still holds a deleted node's id must find nothing under it.
  EXPECT_EQ(tree.Find(aId), nullptr);
  EXPECT_EQ(tree.Find(a2Id), nullptr);
  // An id is not reused: had d received a's old id, a view still holding it would find d.
  EXPECT_NE(d->Id(), aId);
  EXPECT_NE(d->Id(), a2Id);
}

TEST_F(SettingsTreeTest, ALongListFindsEveryNodeByItsIdAfterDeletesAndAClear) {
  SettingsTree list;
  std::vector<NodeId> ids;
  for (int i = 0; i < 10000; ++i) ids.push_back(list.AddRoot("d" + std::to_string(i), kImageInternalDomain)->Id());
  list.Select(list.Root(5000));
  list.Delete(list.Find(ids[5000]));
  list.Delete(list.Find(ids[0]));
  EXPECT_EQ(list.RootCount(), 9998u);
  EXPECT_EQ(list.Selected(), nullptr);
  EXPECT_EQ(list.Find(ids[5000]), nullptr);
  EXPECT_EQ(list.Find(ids[4999])->Text(), "d4999");
  // With d0 and d5000 gone, d5001 moves from position 5001 to 4999, and the last root from 9999 to
  // 9997.
  EXPECT_EQ(list.Find(ids[5001]), list.Root(4999));
  EXPECT_TRUE(list.Contains(list.Root(9997)));
  list.Clear();
  EXPECT_EQ(list.Find(ids[1]), nullptr);
}

TEST_F(SettingsTreeTest, DeleteDropsASelectionInsideTheDeletedNodes) {
  tree.Select(a2);
  tree.Delete(c);
  EXPECT_EQ(tree.Selected(), a2);

  // The selected a2 is only a child of the deleted node, so the selection must be checked against
  // the whole subtree.
  tree.Delete(a);
  EXPECT_EQ(tree.Selected(), nullptr);
  EXPECT_EQ(Texts(tree.AllNodes()), (std::vector<std::string>{"b"}));
}

TEST_F(SettingsTreeTest, NodesOfAnotherTreeAreIgnored) {
  SettingsTree other;
  TreeNode* foreign = other.AddRoot("x", kImageAttachKeyword);
  tree.Select(b);
  // Selecting a foreign node keeps b selected instead of clearing the selection.
  tree.Select(foreign);
  tree.Delete(foreign);
  EXPECT_EQ(tree.Selected(), b);
  EXPECT_EQ(other.RootCount(), 1u);
  EXPECT_FALSE(tree.Contains(foreign));
}

TEST_F(SettingsTreeTest, ExpandAllOfANodeLeavesTheOthers) {
  tree.ExpandAll(c);
  EXPECT_TRUE(c->Expanded());
  // A node without children is marked expanded too.
  EXPECT_TRUE(c1->Expanded());
  EXPECT_FALSE(a->Expanded());

  tree.ExpandAll();
  for (TreeNode* node : tree.AllNodes()) EXPECT_TRUE(node->Expanded()) << node->Text();
}

}  // namespace
}  // namespace pw
