/*
 * Turns elements and attributes of the settings document into switches, counts and texts, and
 * tells on which element shapes the text readings agree. The readings differ in the child nodes
 * they take: the first one, or all of them. ReadScope and ReadRecipientRules build whole rule sets
 * from the smaller helpers. Apart from one constant list nothing is kept between calls, so they
 * need no order.
 */
#include "settings/SettingsSchema.h"

#include "checks/RecipientRules.h"
#include "platform/text.h"
#include "platform/xml.h"

namespace pw::schema {

bool SwitchOn(const std::optional<std::u16string>& value) { return value && *value == kSwitchOn; }

checks::KeywordScope ReadScope(const xml::Node& element) {
  checks::KeywordScope scope;
  // Each table row holds an attribute name and two member pointers: skip_sign_of_custmized sets
  // scope.feeling.signature. A missing attribute turns its switch off.
  for (const ScopeAttribute& attribute : kScopeAttributes) {
    (scope.*attribute.part).*attribute.which = SwitchOn(element.Attribute(attribute.name));
  }
  return scope;
}

checks::RecipientRules ReadRecipientRules(const xml::Node& element) {
  checks::RecipientRules rules;
  rules.confirmOutside = SwitchOn(element.Attribute(kConfirmOutside));
  rules.onlySeveralDomains = SwitchOn(element.Attribute(kOnlySeveralDomains));
  rules.bccGuard = SwitchOn(element.Attribute(kBccGuard));
  rules.bccThreshold = ReadBccThreshold(element.Attribute(kBccThreshold));
  for (const xml::NodePtr& domain : element.ChildElements(kInternalDomain)) {
    rules.internalDomains.push_back(Utf16ToAnsi(InternalDomainText(*domain)));
  }
  return rules;
}

const std::vector<std::u16string>& CheckedElements() {
  // The order must match CheckedList, whose values are positions here: kSignatureList is 2, and
  // kSign stands third.
  static const std::vector<std::u16string> names = {kFeelingKeyword, kAttachKeyword, kSign, kRecipientElement};
  return names;
}

std::u16string OwnText(const xml::Node& element) {
  xml::NodePtr first = element.FirstChild();
  // Only an element is turned away. A comment in first place is asked for its text, where
  // LeadingTextNode gives empty.
  if (!first || first->Kind() == xml::NodeKind::Element) return {};
  return first->Text();
}

std::string OwnTextAnsi(const xml::Node& element) { return Utf16ToAnsi(OwnText(element)); }

std::u16string InternalDomainText(const xml::Node& element) { return element.DirectText(); }

bool InternalDomainSkipsContent(const xml::Node& element) {
  for (const xml::NodePtr& child : element.Children()) {
    if (child->Kind() != xml::NodeKind::Text) return true;
  }
  return false;
}

bool FirstChildOwnText(const xml::Node& element, std::u16string_view name, std::string& ansiText) {
  std::vector<xml::NodePtr> children = element.ChildElements(name);
  // Without such a child `ansiText` keeps what the caller had in it; of several, the first counts.
  if (children.empty()) return false;
  ansiText = OwnTextAnsi(*children.front());
  return true;
}

std::u16string WholeText(const xml::Node& element) { return element.Text(); }

std::u16string LeadingTextNode(const xml::Node& element) {
  const xml::NodePtr first = element.FirstChild();
  return first && first->Kind() == xml::NodeKind::Text ? first->Text() : std::u16string();
}

std::u16string FirstChildText(const xml::Node& element) {
  const xml::NodePtr first = element.FirstChild();
  return first ? first->Text() : std::u16string();
}

bool PlainTextOnly(const xml::Node& element) {
  const std::vector<xml::NodePtr> children = element.Children();
  // A text, a comment and another text make three children and so fail, although the words alone
  // look plain.
  return children.empty() || (children.size() == 1 && children[0]->Kind() == xml::NodeKind::Text);
}

bool LeadsWithTextOrElement(const xml::Node& element) {
  const xml::NodePtr first = element.FirstChild();
  return !first || first->Kind() == xml::NodeKind::Text || first->Kind() == xml::NodeKind::Element;
}

std::optional<int> ParseBccThreshold(std::u16string_view text) {
  if (text.empty()) return std::nullopt;
  int value = 0;
  for (const char16_t c : text) {
    if (c < u'0' || c > u'9') return std::nullopt;
    value = value * 10 + (c - u'0');
    // Tested after each digit, so a long run of digits stops before `value` can overflow: "1000"
    // passes at 1, 10 and 100 and is refused at 1000. Leading zeros do no harm: "007" gives 7.
    if (value > checks::RecipientRules::kMaximumBccThreshold) return std::nullopt;
  }
  // Catches "0" and "000", which get through the loop.
  if (value < checks::RecipientRules::kMinimumBccThreshold) return std::nullopt;
  return value;
}

int ReadBccThreshold(const std::optional<std::u16string>& value) {
  const std::optional<int> parsed = value ? ParseBccThreshold(*value) : std::nullopt;
  return parsed.value_or(checks::RecipientRules::kDefaultBccThreshold);
}

std::u16string BccThresholdText(int threshold) {
  const std::string digits = std::to_string(threshold);
  // Decimal digits are ASCII, so each char widens to the same UTF-16 unit.
  return std::u16string(digits.begin(), digits.end());
}

}  // namespace pw::schema
