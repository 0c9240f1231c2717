#pragma once

// The settings lists as the settings dialog shows them: three trees of ANSI
// texts. The dialog's tree views only mirror this model, so node identity
// must survive edits: nodes are never moved in memory and carry an id that
// is never reused within their tree.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "checks/KeywordScope.h"
#include "checks/RecipientRules.h"
#include "settings/MailboxSignature.h"

namespace pw {

// The image index of a node is also its kind.
enum NodeImage : int {
  kImageAttachKeyword = 0,
  kImageFeelingKeyword = 1,
  kImageSignature = 2,
  kImageDomain = 3,
  kImageMessage = 4,
  // The recipient page's internal domains look like the signatures' domains;
  // their tree holds nothing else, so the picture tells no kinds apart there.
  kImageInternalDomain = kImageDomain,
};

using NodeId = std::uint64_t;

class TreeNode {
 public:
  TreeNode(const TreeNode&) = delete;
  TreeNode& operator=(const TreeNode&) = delete;

  NodeId Id() const { return id_; }
  const std::string& Text() const { return text_; }
  int ImageIndex() const { return image_; }
  // The signature a signature node carries; null for every other node.
  const MailboxSignature* Sign() const { return sign_.get(); }

  TreeNode* Parent() const { return parent_; }
  bool IsRoot() const { return parent_ == nullptr; }
  std::size_t ChildCount() const { return children_.size(); }
  TreeNode* Child(std::size_t index) const { return children_.at(index).get(); }

  bool Expanded() const { return expanded_; }
  void SetExpanded(bool expanded) { expanded_ = expanded; }

 private:
  friend class SettingsTree;
  TreeNode(NodeId id, TreeNode* parent, std::string text, int image, std::unique_ptr<MailboxSignature> sign);

  NodeId id_;
  TreeNode* parent_;
  std::string text_;
  int image_;
  std::unique_ptr<MailboxSignature> sign_;
  bool expanded_ = false;
  std::vector<std::unique_ptr<TreeNode>> children_;
};

class SettingsTree {
 public:
  SettingsTree() = default;
  SettingsTree(const SettingsTree&) = delete;
  SettingsTree& operator=(const SettingsTree&) = delete;

  TreeNode* AddRoot(std::string text, int image, std::unique_ptr<MailboxSignature> sign = nullptr);
  // `parent` must belong to this tree.
  TreeNode* AddChild(TreeNode& parent, std::string text, int image);
  // Removes the node with all its descendants; a selection inside them is
  // dropped. A node of another tree, or null, is ignored.
  void Delete(TreeNode* node);
  void Clear();

  std::size_t RootCount() const { return roots_.size(); }
  TreeNode* Root(std::size_t index) const { return roots_.at(index).get(); }
  bool Empty() const { return roots_.empty(); }
  // Every node, each followed by its descendants, roots in order.
  std::vector<TreeNode*> AllNodes() const;
  bool Contains(const TreeNode* node) const;
  TreeNode* Find(NodeId id) const;

  TreeNode* Selected() const { return selected_; }
  // Null clears the selection; a node of another tree is ignored.
  void Select(TreeNode* node);

  // Expands `node` and all its descendants, or the whole tree for null.
  void ExpandAll(TreeNode* node = nullptr);

 private:
  TreeNode* Adopt(std::unique_ptr<TreeNode> node, std::vector<std::unique_ptr<TreeNode>>& siblings);

  std::vector<std::unique_ptr<TreeNode>> roots_;
  // Every node by its id: a list of many thousand entries is synchronised
  // with its control node by node.
  std::unordered_map<NodeId, TreeNode*> byId_;
  TreeNode* selected_ = nullptr;
  NodeId nextId_ = 1;
};

// An element of the settings file kept as it was read, so that it can be
// written back unchanged: its elements (with their attributes) and texts in
// document order, as a flat list, so that no depth of nesting makes keeping,
// writing or freeing it recurse.
// Comments, processing instructions and CDATA sections are kept too: they
// divide the texts around them, and the checks read an element's text from
// its first child alone.
struct KeptXmlItem {
  enum class Kind { Open, Text, Close, Comment, Instruction, CData };
  Kind kind = Kind::Text;
  // The element's name for Open, the instruction's target for Instruction,
  // the characters for the others.
  std::u16string text;
  std::vector<std::pair<std::u16string, std::u16string>> attributes;
  std::u16string data;  // an instruction's data
};
using KeptXml = std::vector<KeptXmlItem>;

// Why the file that was loaded must be kept before a save replaces it.
enum class OldFileReason {
  Unreadable,      // not well-formed, unreadable, or an error while reading
  InvalidBytes,    // bytes that are no Shift_JIS character, read as '?'
  UnsavedContent,  // elements the checks read but the save would not write back
  TextTooLong,     // a text longer than any engine is trusted to read, so not read
};

// What loading the settings file learned for the saves of the same showing:
// what they write back that the lists do not hold, and whether the loaded file
// must be kept before the first of them replaces it. A load starts it anew.
struct SettingsSession {
  // "sign" elements that no listed signature took: another mailbox's, an
  // unreadable signature's, one whose file is gone. Saved after the listed ones.
  std::vector<KeptXml> untakenSigns;
  // The first save keeps the loaded file under a free backup name first.
  bool keepOldFile = false;
  OldFileReason keepReason = OldFileReason::Unreadable;
  bool oldFileKept = false;
  std::string backupPath;  // ANSI, once the old file is kept
  bool noticeGiven = false;
};

// The switches that leave parts of the body out of the keyword checks, as
// edited, with their element as the file held it: a save writes the element
// back with its other attributes and content, changing only the switches
// that were changed.
struct KeywordScopeSettings {
  checks::KeywordScope switches;
  checks::KeywordScope loaded;
  std::optional<KeptXml> element;
};

// The recipient check's switches and count as the dialog edits them.
struct RecipientSwitches {
  bool confirmOutside = false;
  bool onlySeveralDomains = false;
  bool bccGuard = false;
  int bccThreshold = checks::RecipientRules::kDefaultBccThreshold;

  bool operator==(const RecipientSwitches&) const = default;
};

// The recipient check's settings as edited, with their element as the file
// held it. A file without the element gets one only once the settings differ
// from the defaults (a switch on, an internal domain listed, another count);
// a file with it gets it back as read but for what was changed.
struct RecipientCheckSettings {
  SettingsTree internalDomains;  // roots only (kImageInternalDomain)
  RecipientSwitches switches;
  RecipientSwitches loaded;
  // The internal domains as read: their nodes in order, and each one's
  // element, written back as read while its node is listed.
  std::vector<NodeId> loadedDomains;
  std::map<NodeId, KeptXml> domainElements;
  std::optional<KeptXml> element;

  void Clear();
};

// The three lists of one showing of the settings dialog. It owns the
// signatures of that showing, which go with it.
class SettingsLists {
 public:
  SettingsTree signatures;          // signatures (image 2) with allowed domains (image 3)
  SettingsTree attachmentKeywords;  // attachment keywords (image 0)
  SettingsTree feelingKeywords;     // feeling keywords (image 1) with messages (image 4)
  KeywordScopeSettings scope;
  RecipientCheckSettings recipients;

  void Clear();
};

}  // namespace pw
