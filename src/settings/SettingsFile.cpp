#include "settings/SettingsFile.h"

#include <exception>
#include <memory>

#include "platform/files.h"
#include "platform/text.h"
#include "platform/xml.h"

namespace pw {

namespace {

constexpr char16_t kRoot[] = u"config_root";
constexpr char16_t kSignGroup[] = u"config_group_of_sign";
constexpr char16_t kSign[] = u"sign";
constexpr char16_t kSignName[] = u"name";
constexpr char16_t kDomain[] = u"domain";
constexpr char16_t kAttachGroup[] = u"config_group_of_attachfile";
constexpr char16_t kAttachKeyword[] = u"keyword_of_attachfile";
constexpr char16_t kFeelingGroup[] = u"config_group_of_custmized";
constexpr char16_t kFeelingKeyword[] = u"keyword_of_custmized";
constexpr char16_t kFeelingMessage[] = u"message_of_custmized";

std::string Ansi(const std::u16string& text) { return Utf16ToAnsi(text); }

// The text of the element's first child node, or empty when it has none.
std::string FirstChildText(const xml::Node& element) {
  const xml::NodePtr first = element.FirstChild();
  return first ? Ansi(first->Text()) : std::string();
}

KeptXmlNode Keep(const xml::Node& node) {
  KeptXmlNode kept;
  if (node.Kind() == xml::NodeKind::Text) {
    kept.isText = true;
    kept.text = node.Text();
    return kept;
  }
  kept.name = node.Name();
  for (const xml::NodePtr& attribute : node.Attributes()) {
    kept.attributes.emplace_back(attribute->Name(), attribute->Text());
  }
  for (const xml::NodePtr& child : node.Children()) {
    if (child->Kind() == xml::NodeKind::Text || child->Kind() == xml::NodeKind::Element) {
      kept.children.push_back(Keep(*child));
    }
  }
  return kept;
}

void ReadSignGroup(const xml::Node& group, const std::vector<TreeNode*>& signatures, SettingsLists& lists) {
  for (const xml::NodePtr& sign : group.ChildElements(kSign)) {
    const std::optional<std::u16string> name = sign->Attribute(kSignName);
    bool taken = false;
    if (name) {
      const std::string ansiName = Ansi(*name);
      for (TreeNode* signature : signatures) {
        if (signature->Text() != ansiName) continue;
        taken = true;
        for (const xml::NodePtr& domain : sign->ChildElements(kDomain)) {
          lists.trvDomain.AddChild(*signature, Ansi(domain->Text()), kImageDomain);
        }
      }
    }
    if (!taken) lists.file.untakenSigns.push_back(Keep(*sign));
  }
}

void ReadDocument(const xml::Document& document, SettingsLists& lists) {
  const xml::NodePtr root = document.DocumentElement();
  if (!root) return;

  // Domains are only ever given to the signature nodes of the catalogue.
  const std::vector<TreeNode*> signatures = [&] {
    std::vector<TreeNode*> nodes;
    for (std::size_t i = 0; i < lists.trvDomain.RootCount(); ++i) nodes.push_back(lists.trvDomain.Root(i));
    return nodes;
  }();
  for (const xml::NodePtr& group : root->ChildElements(kSignGroup)) ReadSignGroup(*group, signatures, lists);

  for (const xml::NodePtr& group : root->ChildElements(kAttachGroup)) {
    for (const xml::NodePtr& keyword : group->ChildElements(kAttachKeyword)) {
      lists.trvAttachFile.AddRoot(Ansi(keyword->Text()), kImageAttachKeyword);
    }
  }

  for (const xml::NodePtr& group : root->ChildElements(kFeelingGroup)) {
    for (const xml::NodePtr& keyword : group->ChildElements(kFeelingKeyword)) {
      const xml::NodePtr first = keyword->FirstChild();
      std::string text;
      if (first && first->Kind() == xml::NodeKind::Text) text = Ansi(first->Text());
      TreeNode* node = lists.trvCustmizedMessage.AddRoot(std::move(text), kImageFeelingKeyword);
      for (const xml::NodePtr& message : keyword->ChildElements(kFeelingMessage)) {
        lists.trvCustmizedMessage.AddChild(*node, FirstChildText(*message), kImageMessage);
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

xml::NodePtr AppendElement(xml::Document& document, xml::Node& parent, std::u16string_view name) {
  xml::NodePtr element = document.CreateElement(name);
  parent.AppendChild(element);
  return element;
}

void WriteKept(xml::Document& document, xml::Node& parent, const KeptXmlNode& kept) {
  if (kept.isText) {
    AppendText(document, parent, kept.text);
    return;
  }
  xml::NodePtr element = AppendElement(document, parent, kept.name);
  for (const auto& [name, value] : kept.attributes) {
    xml::NodePtr attribute = document.CreateAttribute(name);
    attribute->SetText(value);
    element->SetAttributeNode(attribute);
  }
  for (const KeptXmlNode& child : kept.children) WriteKept(document, *element, child);
}

std::unique_ptr<xml::Document> BuildDocument(const SettingsLists& lists) {
  std::unique_ptr<xml::Document> document = xml::Document::Create();
  document->AppendChild(document->CreateProcessingInstruction(u"xml", u"version=\"1.0\" encoding=\"Shift_JIS\""));
  document->SetPreserveWhiteSpace(true);
  xml::NodePtr root = document->CreateElement(kRoot);
  document->AppendChild(root);

  xml::NodePtr signGroup = AppendElement(*document, *root, kSignGroup);
  for (std::size_t i = 0; i < lists.trvDomain.RootCount(); ++i) {
    const TreeNode& signature = *lists.trvDomain.Root(i);
    xml::NodePtr name = document->CreateAttribute(kSignName);
    name->SetText(AnsiToUtf16(signature.Text()));
    xml::NodePtr sign = AppendElement(*document, *signGroup, kSign);
    sign->SetAttributeNode(name);
    if (signature.Sign() != nullptr) AppendText(*document, *sign, signature.Sign()->Text());
    for (std::size_t j = 0; j < signature.ChildCount(); ++j) {
      AppendElement(*document, *sign, kDomain)->SetText(AnsiToUtf16(signature.Child(j)->Text()));
    }
  }
  for (const KeptXmlNode& kept : lists.file.untakenSigns) WriteKept(*document, *signGroup, kept);

  xml::NodePtr attachGroup = AppendElement(*document, *root, kAttachGroup);
  for (std::size_t i = 0; i < lists.trvAttachFile.RootCount(); ++i) {
    xml::NodePtr keyword = AppendElement(*document, *attachGroup, kAttachKeyword);
    AppendText(*document, *keyword, lists.trvAttachFile.Root(i)->Text());
  }

  xml::NodePtr feelingGroup = AppendElement(*document, *root, kFeelingGroup);
  for (std::size_t i = 0; i < lists.trvCustmizedMessage.RootCount(); ++i) {
    const TreeNode& node = *lists.trvCustmizedMessage.Root(i);
    xml::NodePtr keyword = AppendElement(*document, *feelingGroup, kFeelingKeyword);
    AppendText(*document, *keyword, node.Text());
    for (std::size_t j = 0; j < node.ChildCount(); ++j) {
      xml::NodePtr message = AppendElement(*document, *keyword, kFeelingMessage);
      AppendText(*document, *message, node.Child(j)->Text());
    }
  }
  return document;
}

std::string BackupNotice(const std::string& backupPath) {
  return Utf8ToAnsi("設定ファイルを読み込めなかったため、元のファイルを次の名前で残しました。\r\n") + backupPath;
}

}  // namespace

SettingsLoadResult LoadSettingsFile(const std::string& dataFolder, const std::string& mailBox,
                                    const std::string& settingsPath, SettingsLists& lists) {
  lists.Clear();
  SettingsLoadResult result = LoadSignatureFiles(dataFolder, mailBox, lists);
  try {
    std::unique_ptr<xml::Document> document = xml::Document::Create();
    document->SetPreserveWhiteSpace(true);
    if (!document->Load(settingsPath)) {
      lists.file.keepOldFile = files::Exists(settingsPath);
      return result;
    }
    ReadDocument(*document, lists);
  } catch (const std::exception& e) {
    result.errors.push_back(e.what());
    lists.file.keepOldFile = files::Exists(settingsPath);
  }
  return result;
}

SettingsSaveResult SaveSettingsFile(const std::string& settingsPath, SettingsLists& lists) {
  std::unique_ptr<xml::Document> document = BuildDocument(lists);
  const std::string backupPath = settingsPath + ".bak";
  if (lists.file.keepOldFile && !lists.file.oldFileKept && files::Exists(settingsPath)) {
    files::ReplaceFileAtomically(backupPath, files::ReadWholeFile(settingsPath));
    lists.file.oldFileKept = true;
  }
  document->Save(settingsPath);
  SettingsSaveResult result;
  if (lists.file.oldFileKept && !lists.file.noticeGiven) {
    result.notice = BackupNotice(backupPath);
    lists.file.noticeGiven = true;
  }
  return result;
}

}  // namespace pw
