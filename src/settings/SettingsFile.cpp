/*
 * Loads the settings XML into the dialog's lists and writes those lists back as a newly built
 * document. Loading begins with the signature files, whose nodes then receive the domains of the
 * elements with their names. Signature elements that match no node, and the scope and recipient
 * elements, are kept as flat item lists and replayed on save. The session carries these leftovers
 * and the decision whether the old file must be copied aside first, so a save needs the lists and
 * the session that the load filled.
 */
#include "settings/SettingsFile.h"

#include <algorithm>
#include <exception>
#include <memory>

#include "platform/error.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/xml.h"
#include "settings/SettingsSchema.h"

namespace pw {

namespace {

std::string Ansi(const std::u16string& text) { return Utf16ToAnsi(text); }

// Looks at direct children only and compares the ANSI bytes exactly, so texts that differ in case
// count as different.
bool HasChildText(const TreeNode& node, const std::string& text) {
  for (std::size_t i = 0; i < node.ChildCount(); ++i) {
    if (node.Child(i)->Text() == text) return true;
  }
  return false;
}

// A signature with the name under which a save stores it: a name that the
// way through UTF-16 changes (a double-byte character cut by the 8-byte
// prefix) is found again by what it becomes.
struct Signature {
  TreeNode* node;
  std::string storedName;
};

void ReadSignGroup(const xml::Node& group, const std::vector<Signature>& signatures, SettingsLists& lists,
                   SettingsSession& session) {
  for (const xml::NodePtr& sign : group.ChildElements(schema::kSign)) {
    const std::optional<std::u16string> name = sign->Attribute(schema::kSignName);
    // The loop over the signatures goes on after a match, because several nodes can share one
    // stored name and each of them needs the domains.
    bool taken = false;
    if (name) {
      const std::string ansiName = Ansi(*name);
      for (const Signature& signature : signatures) {
        if (signature.storedName != ansiName) continue;
        taken = true;
        // Same-named signatures each take the domains of every same-named
        // element; taking each text once keeps them from doubling per save.
        for (const xml::NodePtr& domain : sign->ChildElements(schema::kDomain)) {
          std::string text = Ansi(schema::WholeText(*domain));
          if (!HasChildText(*signature.node, text)) {
            lists.signatures.AddChild(*signature.node, std::move(text), kImageDomain);
          }
        }
      }
    }
    // An element without a name, or with a name that no signature has, goes into the session, so a
    // save writes it back with its domains.
    if (!taken) {
      bool dropped = false;
      session.untakenSigns.push_back(KeepElement(*sign, &dropped));
      // Something dropped from the kept copy would be lost by the save, so the old file has to be
      // kept. A reason that is already set stays, because the notice can give only one.
      if (dropped && !session.keepOldFile) {
        session.keepOldFile = true;
        session.keepReason = OldFileReason::UnsavedContent;
      }
    }
  }
}

// True when the document holds something that the checks read and that the
// next save would not write back as they read it: an element they look for
// outside the groups that the settings dialog reads, or one whose content the
// dialog reads otherwise.
bool HoldsUnsavedContent(const xml::Document& document, const xml::Node& root) {
  // Each pair names a group under the root and the element that the dialog reads from that group.
  const std::pair<std::u16string_view, std::u16string_view> placed[] = {
      {schema::kSignGroup, schema::kSign},
      {schema::kAttachGroup, schema::kAttachKeyword},
      {schema::kFeelingGroup, schema::kFeelingKeyword}};
  for (const auto& [groupName, name] : placed) {
    std::size_t inPlace = 0;
    for (const xml::NodePtr& group : root.ChildElements(groupName)) {
      for (const xml::NodePtr& element : group->ChildElements(name)) {
        ++inPlace;
        // An attachment keyword is taken with its whole text and has no sub-elements to read, so
        // plain text is the one accepted content. The other two kinds carry sub-elements, so their
        // beginning and each of those sub-elements are tested separately.
        if (name == schema::kAttachKeyword) {
          if (!schema::PlainTextOnly(*element)) return true;
          continue;
        }
        if (!schema::LeadsWithTextOrElement(*element)) return true;
        const std::u16string_view subName = name == schema::kSign ? schema::kDomain : schema::kFeelingMessage;
        for (const xml::NodePtr& sub : element->ChildElements(subName)) {
          if (!schema::PlainTextOnly(*sub)) return true;
        }
      }
    }
    // ElementsByTagName finds the name at any depth, while inPlace counts only those directly in
    // their group. With 3 keywords in place and one elsewhere, 4 differs from 3 and the document
    // holds content that a save would lose.
    if (document.ElementsByTagName(name).size() != inPlace) return true;
  }
  return false;
}

// Two member pointers are followed in turn: part picks a member of the scope, and which picks the
// flag inside it.
bool IsOn(const checks::KeywordScope& scope, const schema::ScopeAttribute& attribute) {
  return (scope.*attribute.part).*attribute.which;
}

void ReadScope(const xml::Node& root, SettingsLists& lists) {
  const std::vector<xml::NodePtr> elements = root.ChildElements(schema::kScopeElement);
  // Leaving the element unset tells ScopeToWrite that the file had none.
  if (elements.empty()) return;
  // Only the first element counts, as in RunSettingsFile::Scope, so the dialog shows the switches
  // that the checks obey.
  const xml::Node& element = *elements.front();
  lists.scope.loaded = schema::ReadScope(element);
  // The loaded values stay as they were read, while switches is the copy to be changed; a save
  // compares the two.
  lists.scope.switches = lists.scope.loaded;
  lists.scope.element = KeepElement(element);
}

// The element as read with the changed switches set, or a new one when a
// switch is on; none when the file had none and every switch is off.
std::optional<KeptXml> ScopeToWrite(const KeywordScopeSettings& scope) {
  KeptXml element;
  // An empty list has no opening item, which front() below needs, so it is replaced like an absent
  // element.
  if (scope.element && !scope.element->empty()) {
    element = *scope.element;
  } else {
    if (std::none_of(std::begin(schema::kScopeAttributes), std::end(schema::kScopeAttributes),
                     [&](const schema::ScopeAttribute& attribute) { return IsOn(scope.switches, attribute); })) {
      return std::nullopt;
    }
    // An Open item followed by a Close item is an empty element in the flat form that AppendKept
    // replays.
    element = {{KeptXmlItem::Kind::Open, schema::kScopeElement, {}, {}}, {KeptXmlItem::Kind::Close, {}, {}, {}}};
  }
  auto& attributes = element.front().attributes;
  for (const schema::ScopeAttribute& attribute : schema::kScopeAttributes) {
    const bool on = IsOn(scope.switches, attribute);
    // For an element from the file, a switch with its loaded value is left alone: its attribute
    // keeps the value as written, and an absent attribute stays absent. A new element gets each
    // attribute, also those that are off.
    if (scope.element && on == IsOn(scope.loaded, attribute)) continue;
    const std::u16string value = on ? schema::kSwitchOn : schema::kSwitchOff;
    auto it = std::find_if(attributes.begin(), attributes.end(),
                           [&](const auto& pair) { return pair.first == attribute.name; });
    if (it != attributes.end()) it->second = value;
    else attributes.emplace_back(attribute.name, value);
  }
  return element;
}

// Ties an attribute name to its flag, so that reading and writing go through one table and cannot
// disagree about which belongs to which.
struct RecipientAttribute {
  const char16_t* name;
  bool RecipientSwitches::*which;
};
constexpr RecipientAttribute kRecipientSwitchAttributes[] = {
    {schema::kConfirmOutside, &RecipientSwitches::confirmOutside},
    {schema::kOnlySeveralDomains, &RecipientSwitches::onlySeveralDomains},
    {schema::kBccGuard, &RecipientSwitches::bccGuard},
};

void ReadRecipients(const xml::Node& root, SettingsLists& lists) {
  const std::vector<xml::NodePtr> elements = root.ChildElements(schema::kRecipientElement);
  if (elements.empty()) return;
  const xml::Node& element = *elements.front();
  RecipientCheckSettings& recipients = lists.recipients;
  for (const RecipientAttribute& attribute : kRecipientSwitchAttributes) {
    recipients.loaded.*attribute.which = schema::SwitchOn(element.Attribute(attribute.name));
  }
  // The threshold is no on/off switch, so it stands outside the attribute table and is converted
  // by its own functions, here and in RecipientsToWrite.
  recipients.loaded.bccThreshold = schema::ReadBccThreshold(element.Attribute(schema::kBccThreshold));
  recipients.switches = recipients.loaded;
  for (const xml::NodePtr& domain : element.ChildElements(schema::kInternalDomain)) {
    const TreeNode* node = recipients.internalDomains.AddRoot(Ansi(schema::InternalDomainText(*domain)), kImageInternalDomain);
    // The node id links a listed domain to the element it came from. The ids in file order also
    // serve as the baseline that shows whether the list was changed.
    recipients.loadedDomains.push_back(node->Id());
    recipients.domainElements.emplace(node->Id(), KeepElement(*domain));
  }
  recipients.element = KeepElement(element);
}

// The ids come in display order, so adding, removing or moving a domain makes the result differ
// from loadedDomains.
std::vector<NodeId> DomainIds(const SettingsTree& tree) {
  std::vector<NodeId> ids;
  for (std::size_t i = 0; i < tree.RootCount(); ++i) ids.push_back(tree.Root(i)->Id());
  return ids;
}

// An existing attribute is overwritten where it stands, which keeps the order of the attributes; a
// new one goes to the end.
void SetAttribute(KeptXmlItem& open, const std::u16string& name, const std::u16string& value) {
  auto it = std::find_if(open.attributes.begin(), open.attributes.end(),
                         [&](const auto& pair) { return pair.first == name; });
  if (it != open.attributes.end()) it->second = value;
  else open.attributes.emplace_back(name, value);
}

// The element's internal domains give way to the listed ones, in the place
// of the first of them (at the end when it had none); its other content
// stays, and so does each listed domain's own element as it was read.
void ReplaceInternalDomains(KeptXml& element, const RecipientCheckSettings& recipients) {
  KeptXml items;
  for (std::size_t i = 0; i < recipients.internalDomains.RootCount(); ++i) {
    const TreeNode& domain = *recipients.internalDomains.Root(i);
    // A domain that came from the file is replayed from its own items, so attributes or comments
    // inside it survive; one without such items is built from its text.
    const auto read = recipients.domainElements.find(domain.Id());
    if (read != recipients.domainElements.end()) {
      items.insert(items.end(), read->second.begin(), read->second.end());
      continue;
    }
    items.push_back({KeptXmlItem::Kind::Open, schema::kInternalDomain, {}, {}});
    items.push_back({KeptXmlItem::Kind::Text, AnsiToUtf16(domain.Text()), {}, {}});
    items.push_back({KeptXmlItem::Kind::Close, {}, {}, {}});
  }
  KeptXml rebuilt;
  std::optional<std::size_t> insertAt;
  // Counts the elements open at the current item: the recipient element itself is at 1 and its
  // direct children are at 2.
  std::size_t depth = 0;
  std::size_t skippedDepth = 0;  // the depth of an internal domain being left out, or 0
  for (std::size_t i = 0; i < element.size(); ++i) {
    KeptXmlItem& item = element[i];
    const bool opens = item.kind == KeptXmlItem::Kind::Open;
    const bool closes = item.kind == KeptXmlItem::Kind::Close;
    if (opens) ++depth;
    // Only a direct child starts a skip; an element of the same name deeper inside other content
    // is left in place. The first skipped child fixes the insertion point as an index into
    // rebuilt, not into element.
    if (opens && depth == 2 && skippedDepth == 0 && item.text == schema::kInternalDomain) {
      skippedDepth = depth;
      if (!insertAt) insertAt = rebuilt.size();
    }
    // Taken before the closing item resets skippedDepth, so that the Close of a skipped domain is
    // left out too. Otherwise a stray Close would remain and end the recipient element too early.
    const bool skipping = skippedDepth != 0;
    // Without any domain, the insertion point is just before the element's own Close: for a bare
    // Open and Close that is index 1.
    if (closes && depth == 1 && !insertAt) insertAt = rebuilt.size();
    if (closes) {
      if (depth == skippedDepth) skippedDepth = 0;
      --depth;
    }
    if (!skipping) rebuilt.push_back(std::move(item));
  }
  // For Open, Comment, a domain of three items and Close, rebuilt is Open, Comment, Close and
  // insertAt is 2, so the new domains land after the comment.
  rebuilt.insert(rebuilt.begin() + static_cast<std::ptrdiff_t>(insertAt.value_or(rebuilt.size())), items.begin(),
                 items.end());
  element = std::move(rebuilt);
}

// The element as read with what the user changed, or a new one once the
// settings differ from the defaults; none when the file had none and they
// do not.
std::optional<KeptXml> RecipientsToWrite(const RecipientCheckSettings& recipients) {
  const bool kept = recipients.element && !recipients.element->empty();
  KeptXml element;
  if (kept) {
    element = *recipients.element;
    // With the same ids in the same order, the element's content is left exactly as it was read.
    if (DomainIds(recipients.internalDomains) != recipients.loadedDomains) ReplaceInternalDomains(element, recipients);
  } else {
    if (recipients.switches == RecipientSwitches{} && recipients.internalDomains.Empty()) return std::nullopt;
    element = {{KeptXmlItem::Kind::Open, schema::kRecipientElement, {}, {}}, {KeptXmlItem::Kind::Close, {}, {}, {}}};
    ReplaceInternalDomains(element, recipients);
  }
  // This reference is taken only after ReplaceInternalDomains, which assigns a new vector to
  // element and would leave an earlier reference dangling.
  KeptXmlItem& open = element.front();
  for (const RecipientAttribute& attribute : kRecipientSwitchAttributes) {
    const bool on = recipients.switches.*attribute.which;
    // As with the scope, an unchanged switch of an element from the file is not touched, while a
    // new element gets all of them.
    if (kept && on == recipients.loaded.*attribute.which) continue;
    SetAttribute(open, attribute.name, on ? schema::kSwitchOn : schema::kSwitchOff);
  }
  if (!kept || recipients.switches.bccThreshold != recipients.loaded.bccThreshold) {
    SetAttribute(open, schema::kBccThreshold, schema::BccThresholdText(recipients.switches.bccThreshold));
  }
  return element;
}

void ReadDocument(const xml::Document& document, SettingsLists& lists, SettingsSession& session) {
  const xml::NodePtr root = document.DocumentElement();
  if (!root) return;

  // Skipped when a reason for keeping the file is already set, so that invalid bytes, for example,
  // are still what the notice names.
  if (!session.keepOldFile && HoldsUnsavedContent(document, *root)) {
    session.keepOldFile = true;
    session.keepReason = OldFileReason::UnsavedContent;
  }

  // Domains are only ever given to the signature nodes of the catalogue.
  const std::vector<Signature> signatures = [&] {
    std::vector<Signature> nodes;
    for (std::size_t i = 0; i < lists.signatures.RootCount(); ++i) {
      TreeNode* node = lists.signatures.Root(i);
      // The stored name is worked out once per node, before any element is compared with it.
      nodes.push_back({node, SavedSignatureName(node->Text())});
    }
    return nodes;
  }();
  // Several groups of one kind are all read; BuildDocument later writes their entries into a
  // single group.
  for (const xml::NodePtr& group : root->ChildElements(schema::kSignGroup)) ReadSignGroup(*group, signatures, lists, session);

  for (const xml::NodePtr& group : root->ChildElements(schema::kAttachGroup)) {
    for (const xml::NodePtr& keyword : group->ChildElements(schema::kAttachKeyword)) {
      lists.attachmentKeywords.AddRoot(Ansi(schema::WholeText(*keyword)), kImageAttachKeyword);
    }
  }

  ReadScope(*root, lists);
  ReadRecipients(*root, lists);

  for (const xml::NodePtr& group : root->ChildElements(schema::kFeelingGroup)) {
    for (const xml::NodePtr& keyword : group->ChildElements(schema::kFeelingKeyword)) {
      // Only the leading text node is the keyword, because the messages are elements inside the
      // same keyword element.
      TreeNode* node = lists.feelingKeywords.AddRoot(Ansi(schema::LeadingTextNode(*keyword)), kImageFeelingKeyword);
      for (const xml::NodePtr& message : keyword->ChildElements(schema::kFeelingMessage)) {
        lists.feelingKeywords.AddChild(*node, Ansi(schema::FirstChildText(*message)), kImageMessage);
      }
    }
  }
}

// An empty text gets no text node, so every reader sees none.
void AppendText(xml::Document& document, xml::Node& element, const std::u16string& text) {
  if (!text.empty()) element.AppendChild(document.CreateTextNode(text));
}

void AppendText(xml::Document& document, xml::Node& element, const std::string& ansi) {
  AppendText(document, element, AnsiToUtf16(ansi));
}

// The element joins its parent while still empty, and the caller fills it through the returned
// pointer.
xml::NodePtr AppendElement(xml::Document& document, xml::Node& parent, std::u16string_view name) {
  xml::NodePtr element = document.CreateElement(name);
  parent.AppendChild(element);
  return element;
}

// Builds the document from the lists and the session alone, without looking at the old file. The
// three groups are written even when they are empty, while the scope and recipient elements appear
// only if there is something to write.
std::unique_ptr<xml::Document> BuildDocument(const SettingsLists& lists, const SettingsSession& session) {
  std::unique_ptr<xml::Document> document = xml::Document::Create();
  // XML requires the declaration to come before everything else, so it is appended ahead of the
  // root.
  document->AppendChild(document->CreateProcessingInstruction(u"xml", u"version=\"1.0\" encoding=\"Shift_JIS\""));
  document->SetPreserveWhiteSpace(true);
  xml::NodePtr root = document->CreateElement(schema::kRoot);
  document->AppendChild(root);

  xml::NodePtr signGroup = AppendElement(*document, *root, schema::kSignGroup);
  for (std::size_t i = 0; i < lists.signatures.RootCount(); ++i) {
    const TreeNode& signature = *lists.signatures.Root(i);
    xml::NodePtr name = document->CreateAttribute(schema::kSignName);
    name->SetText(AnsiToUtf16(signature.Text()));
    xml::NodePtr sign = AppendElement(*document, *signGroup, schema::kSign);
    sign->SetAttributeNode(name);
    // A node without a signature object still gets its element, so its domains are saved all the
    // same.
    if (signature.Sign() != nullptr) AppendText(*document, *sign, signature.Sign()->Text());
    for (std::size_t j = 0; j < signature.ChildCount(); ++j) {
      AppendElement(*document, *sign, schema::kDomain)->SetText(AnsiToUtf16(signature.Child(j)->Text()));
    }
  }
  // These go into the same group as the others, so the next load meets them again and hands their
  // domains to a signature that by then has the name.
  for (const KeptXml& kept : session.untakenSigns) AppendKept(*document, *signGroup, kept);

  xml::NodePtr attachGroup = AppendElement(*document, *root, schema::kAttachGroup);
  for (std::size_t i = 0; i < lists.attachmentKeywords.RootCount(); ++i) {
    xml::NodePtr keyword = AppendElement(*document, *attachGroup, schema::kAttachKeyword);
    AppendText(*document, *keyword, lists.attachmentKeywords.Root(i)->Text());
  }

  xml::NodePtr feelingGroup = AppendElement(*document, *root, schema::kFeelingGroup);
  for (std::size_t i = 0; i < lists.feelingKeywords.RootCount(); ++i) {
    const TreeNode& node = *lists.feelingKeywords.Root(i);
    xml::NodePtr keyword = AppendElement(*document, *feelingGroup, schema::kFeelingKeyword);
    // The text has to precede the messages, since ReadDocument takes the leading text node as the
    // keyword.
    AppendText(*document, *keyword, node.Text());
    for (std::size_t j = 0; j < node.ChildCount(); ++j) {
      xml::NodePtr message = AppendElement(*document, *keyword, schema::kFeelingMessage);
      AppendText(*document, *message, node.Child(j)->Text());
    }
  }

  if (const std::optional<KeptXml> scope = ScopeToWrite(lists.scope)) AppendKept(*document, *root, *scope);
  if (const std::optional<KeptXml> recipients = RecipientsToWrite(lists.recipients)) {
    AppendKept(*document, *root, *recipients);
  }
  return document;
}

std::string BackupNotice(OldFileReason reason, const std::string& backupPath) {
  // The last branch serves the one remaining reason, a file that could not be read.
  const std::string why =
      reason == OldFileReason::InvalidBytes     ? Utf8ToAnsi("設定ファイルに読み取れない文字があったため")
      : reason == OldFileReason::UnsavedContent ? Utf8ToAnsi("設定ファイルにこの画面では扱えない内容があったため")
      : reason == OldFileReason::TextTooLong
          ? Utf8ToAnsi("設定ファイルに上限の ") + TextLimitForUser() + Utf8ToAnsi(" 文字を超える文字列があったため")
          : Utf8ToAnsi("設定ファイルを読み込めなかったため");
  return why + Utf8ToAnsi("、元のファイルを次の名前で残しました。\r\n") + backupPath;
}

// The first free name of Postwarden.xml.bak, Postwarden.xml.1.bak, ...: an
// existing backup may be the user's only good copy and is never replaced.
std::string KeepBeside(const std::string& settingsPath, const std::string& bytes) {
  for (unsigned n = 0;; ++n) {
    const std::string candidate = settingsPath + (n == 0 ? "" : "." + std::to_string(n)) + ".bak";
    if (files::WriteNewFile(candidate, bytes)) return candidate;
  }
}

}  // namespace

// Flattens an element in document order, with a stack on the heap in place of recursion, so deep
// nesting does not use up the call stack. An element a holding the text x and an empty element b
// becomes Open a, Text x, Open b, Close, Close. If dropped is given, it is set when a name could
// not be kept and is never reset here.
KeptXml KeepElement(const xml::Node& element, bool* dropped) {
  KeptXml kept;
  // A name has no escape: one that Shift_JIS cannot hold would be saved with
  // a '?' in it, and the whole file would no longer load.
  auto savable = [&](const std::u16string& name) {
    // A name is kept only if it comes back unchanged from the trip through ANSI.
    if (AnsiToUtf16(Utf16ToAnsi(name)) == name) return true;
    if (dropped) *dropped = true;
    return false;
  };
  struct Open {
    std::vector<xml::NodePtr> children;
    std::size_t next = 0;
  };
  std::vector<Open> open;
  auto keep = [&](const xml::Node& node) {
    switch (node.Kind()) {
      case xml::NodeKind::Text:
        // CDATA sections report themselves as text nodes, so the node name is what tells them
        // apart and lets a save restore them as CDATA.
        kept.push_back({node.Name() == u"#cdata-section" ? KeptXmlItem::Kind::CData : KeptXmlItem::Kind::Text,
                        node.Text(), {}, {}});
        return;
      case xml::NodeKind::ProcessingInstruction:
        if (savable(node.Name())) kept.push_back({KeptXmlItem::Kind::Instruction, node.Name(), {}, node.Text()});
        return;
      case xml::NodeKind::Other:
        if (node.Name() == u"#comment") kept.push_back({KeptXmlItem::Kind::Comment, node.Text(), {}, {}});
        return;
      case xml::NodeKind::Element:
      case xml::NodeKind::Attribute:
        break;
    }
    // Leaving here for an unsavable name drops the whole subtree, because the children are never
    // put on the stack. If this is the outermost element, the result is an empty list.
    if (node.Kind() != xml::NodeKind::Element || !savable(node.Name())) return;
    KeptXmlItem item{KeptXmlItem::Kind::Open, node.Name(), {}, {}};
    for (const xml::NodePtr& attribute : node.Attributes()) {
      if (savable(attribute->Name())) item.attributes.emplace_back(attribute->Name(), attribute->Text());
    }
    kept.push_back(std::move(item));
    open.push_back({node.Children()});
  };
  keep(element);
  while (!open.empty()) {
    Open& top = open.back();
    // Once the last child has been handled, the element is closed and its parent resumes at the
    // position stored in next.
    if (top.next == top.children.size()) {
      kept.push_back({KeptXmlItem::Kind::Close, {}, {}, {}});
      open.pop_back();
      continue;
    }
    // The child is copied and next advanced before keep runs, because keep can push onto open,
    // which may move its entries and make top invalid.
    const xml::NodePtr child = top.children[top.next++];
    keep(*child);
  }
  return kept;
}

void AppendKept(xml::Document& document, xml::Node& parent, const KeptXml& kept) {
  // Each element joins the tree as soon as it is made, while it is still
  // empty: moving a deep subtree makes some engines recurse over it.
  std::vector<xml::NodePtr> open;
  for (const KeptXmlItem& item : kept) {
    // Items go into the innermost open element, or directly into parent while none is open.
    xml::Node& into = open.empty() ? parent : *open.back();
    switch (item.kind) {
      case KeptXmlItem::Kind::Text:
        AppendText(document, into, item.text);
        break;
      case KeptXmlItem::Kind::CData:
        into.AppendChild(document.CreateCDataSection(item.text));
        break;
      case KeptXmlItem::Kind::Comment:
        into.AppendChild(document.CreateComment(item.text));
        break;
      case KeptXmlItem::Kind::Instruction:
        into.AppendChild(document.CreateProcessingInstruction(item.text, item.data));
        break;
      case KeptXmlItem::Kind::Open: {
        xml::NodePtr element = AppendElement(document, into, item.text);
        for (const auto& [name, value] : item.attributes) {
          xml::NodePtr attribute = document.CreateAttribute(name);
          attribute->SetText(value);
          element->SetAttributeNode(attribute);
        }
        // From here on the following items become content of this element, until its Close item
        // takes it off again.
        open.push_back(std::move(element));
        break;
      }
      case KeptXmlItem::Kind::Close:
        // A Close without an open element is ignored, since pop_back on an empty vector is
        // undefined.
        if (!open.empty()) open.pop_back();
        break;
    }
  }
}

SettingsLoadResult LoadSettingsFile(const std::string& dataFolder, const std::string& mailBox,
                                    const std::string& settingsPath, SettingsLists& lists,
                                    SettingsSession& session) {
  lists.Clear();
  session = SettingsSession{};
  // Until the file has been read to its end, a save keeps it first: a load
  // cut short (an allocation that failed) shows less than the file holds.
  session.keepOldFile = true;
  session.keepReason = OldFileReason::Unreadable;
  // The signature nodes must exist before the XML is read, because ReadDocument attaches domains
  // only to nodes already in the list.
  SettingsLoadResult result = LoadSignatureFiles(dataFolder, mailBox, lists);
  try {
    std::unique_ptr<xml::Document> document = xml::Document::Create();
    document->SetPreserveWhiteSpace(true);
    if (!document->Load(settingsPath)) {
      // If no file exists there is nothing to preserve; one that exists but did not load must be
      // kept. In both cases the result still carries the signatures loaded above.
      session.keepOldFile = files::Exists(settingsPath);
      if (const std::optional<xml::OverlongText>& overlong = document->Overlong()) {
        session.keepReason = OldFileReason::TextTooLong;
        result.errors.push_back(Utf8ToAnsi("設定ファイルの " + std::to_string(overlong->line) +
                                           " 行目から始まる文字列が上限の ") +
                                TextLimitForUser() +
                                Utf8ToAnsi(" 文字を超えているため、設定ファイルを読み込めませんでした。"
                                           "保存するときは、元のファイルを別の名前で残します。"));
      }
      return result;
    }
    if (document->ReplacedInvalidBytes()) {
      result.warnings.push_back(
          Utf8ToAnsi("設定ファイルに読み取れない文字があったため、その文字を「?」として読み込みました。"
                     "保存するときは、元のファイルを別の名前で残します。"));
      // The flag set at the start stays on here, as the replaced characters cannot be restored
      // from what was loaded.
      session.keepReason = OldFileReason::InvalidBytes;
    } else {
      // Cleared before ReadDocument, which may set it again when it meets content that a save
      // would lose.
      session.keepOldFile = false;
    }
    ReadDocument(*document, lists, session);
  } catch (const std::exception& e) {
    // The flag may have been cleared before the reading broke off halfway, so it is set again: the
    // lists now hold only part of the file.
    session.keepOldFile = true;
    session.keepReason = OldFileReason::Unreadable;
    result.errors.push_back(ErrorText(e));
  }
  return result;
}

SettingsSaveResult SaveSettingsFile(const std::string& settingsPath, const SettingsLists& lists,
                                    SettingsSession& session) {
  // Built before anything on disk is touched, so an exception here leaves the old file and the
  // session as they were.
  std::unique_ptr<xml::Document> document = BuildDocument(lists, session);
  // The copy is made once per session. After the first save the path holds the newly written file,
  // and copying that would preserve nothing of the original.
  if (session.keepOldFile && !session.oldFileKept && files::Exists(settingsPath)) {
    // This has to happen before Save overwrites the path. If reading or copying throws,
    // oldFileKept stays false and the old file is not replaced.
    session.backupPath = KeepBeside(settingsPath, files::ReadWholeFile(settingsPath));
    session.oldFileKept = true;
  }
  document->Save(settingsPath);
  SettingsSaveResult result;
  // Reached only when Save has returned. If it throws after the copy was made, the session still
  // holds the path and the reason, and the next successful save gives the notice, once.
  if (session.oldFileKept && !session.noticeGiven) {
    result.notice = BackupNotice(session.keepReason, session.backupPath);
    session.noticeGiven = true;
  }
  return result;
}

}  // namespace pw
