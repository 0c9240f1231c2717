#include "checks/SettingsDocument.h"

#include "platform/text.h"

namespace pw::checks {

std::unique_ptr<xml::Document> OpenSettingsDocument(const std::string& path) {
  auto document = xml::Document::Create();
  if (!document->Load(path)) return nullptr;
  return document;
}

std::string LeadingTextAnsi(const xml::Node& element) {
  xml::NodePtr first = element.FirstChild();
  if (!first || first->Kind() == xml::NodeKind::Element) return {};
  return Utf16ToAnsi(first->Text());
}

bool FirstChildElementText(const xml::Node& element, std::u16string_view name, std::string& ansiText) {
  std::vector<xml::NodePtr> children = element.ChildElements(name);
  if (children.empty()) return false;
  ansiText = LeadingTextAnsi(*children.front());
  return true;
}

std::u16string SearchForm(const std::string& ansiText) { return AnsiToUtf16(ansiText); }

bool Contains(std::u16string_view haystack, std::u16string_view needle) {
  return !needle.empty() && haystack.find(needle) != std::u16string_view::npos;
}

}  // namespace pw::checks
