#pragma once

// The settings file's format: the names of its elements and attributes, and
// how an element's own text is read from it.
//
//   config_root
//     config_group_of_sign        sign (attribute name; its text; domain*)
//     config_group_of_attachfile  keyword_of_attachfile (its text)
//     config_group_of_custmized   keyword_of_custmized (its text; message_of_custmized*)
//     config_of_keyword_scope     four switch attributes, "1" on
//     config_of_recipient_check   switch and count attributes; internal_domain*
//
// Two readers walk it differently, on purpose. The checks take the keyword
// and sign elements wherever the document holds them (kCheckedElements), as
// the plug-in always has, so that a hand-edited file keeps working. The
// settings dialog reads only what lies in its group under the root, since it
// writes exactly that back; a load notes a file that holds more, so that a
// save keeps the old file first.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "checks/KeywordScope.h"
#include "checks/RecipientRules.h"

namespace pw {

namespace xml {
class Node;
}

namespace schema {

inline constexpr char16_t kRoot[] = u"config_root";
inline constexpr char16_t kSignGroup[] = u"config_group_of_sign";
inline constexpr char16_t kSign[] = u"sign";
inline constexpr char16_t kSignName[] = u"name";
inline constexpr char16_t kDomain[] = u"domain";
inline constexpr char16_t kAttachGroup[] = u"config_group_of_attachfile";
inline constexpr char16_t kAttachKeyword[] = u"keyword_of_attachfile";
inline constexpr char16_t kFeelingGroup[] = u"config_group_of_custmized";
inline constexpr char16_t kFeelingKeyword[] = u"keyword_of_custmized";
inline constexpr char16_t kFeelingMessage[] = u"message_of_custmized";

// The switches that leave parts of the body out of the keyword checks: an
// element under the root after the three groups.
inline constexpr char16_t kScopeElement[] = u"config_of_keyword_scope";
inline constexpr char16_t kAttachmentSkipQuotes[] = u"skip_quote_of_attachfile";
inline constexpr char16_t kAttachmentSkipSignature[] = u"skip_sign_of_attachfile";
inline constexpr char16_t kFeelingSkipQuotes[] = u"skip_quote_of_custmized";
inline constexpr char16_t kFeelingSkipSignature[] = u"skip_sign_of_custmized";
inline constexpr char16_t kSwitchOn[] = u"1";
inline constexpr char16_t kSwitchOff[] = u"0";

// The recipient check's settings: an element under the root after the scope
// element, with the internal domains as its children.
inline constexpr char16_t kRecipientElement[] = u"config_of_recipient_check";
inline constexpr char16_t kConfirmOutside[] = u"confirm_outside_recipients";
inline constexpr char16_t kOnlySeveralDomains[] = u"only_several_outside_domains";
inline constexpr char16_t kBccGuard[] = u"bcc_guard";
inline constexpr char16_t kBccThreshold[] = u"bcc_guard_count";
inline constexpr char16_t kInternalDomain[] = u"internal_domain";

// A switch attribute's value: "1" is on, anything else or none off.
bool SwitchOn(const std::optional<std::u16string>& value);

// One switch: its attribute, and which part of the scope it sets.
struct ScopeAttribute {
  const char16_t* name;
  checks::ScopeSwitches checks::KeywordScope::*part;
  bool checks::ScopeSwitches::*which;
};
inline constexpr ScopeAttribute kScopeAttributes[] = {
    {kAttachmentSkipQuotes, &checks::KeywordScope::attachment, &checks::ScopeSwitches::quotes},
    {kAttachmentSkipSignature, &checks::KeywordScope::attachment, &checks::ScopeSwitches::signature},
    {kFeelingSkipQuotes, &checks::KeywordScope::feeling, &checks::ScopeSwitches::quotes},
    {kFeelingSkipSignature, &checks::KeywordScope::feeling, &checks::ScopeSwitches::signature},
};

// The four switches of a scope element.
checks::KeywordScope ReadScope(const xml::Node& element);

// The recipient check's rules as the checks read a recipient element: the
// switches as the scope's, the count when it is a whole number in range
// (else the default), the entries in document order.
checks::RecipientRules ReadRecipientRules(const xml::Node& element);

// Where the checks find the elements they read, by name anywhere in the
// document, in this order. The recipient element is read only under the root;
// it is listed so that a selection keeps its internal domains.
enum CheckedList : std::size_t { kFeelingList, kAttachmentList, kSignatureList, kRecipientList };
const std::vector<std::u16string>& CheckedElements();

// Where the settings dialog reads and writes each element: directly under
// its parent, the groups directly under the root.
struct Placement {
  std::u16string_view element;
  std::u16string_view parent;  // empty: under the root
};
inline constexpr Placement kPlacements[] = {
    {kSignGroup, u""},
    {kAttachGroup, u""},
    {kFeelingGroup, u""},
    {kSign, kSignGroup},
    {kDomain, kSign},
    {kAttachKeyword, kAttachGroup},
    {kFeelingKeyword, kFeelingGroup},
    {kFeelingMessage, kFeelingKeyword},
};

// An element's own text: the text of its first child node, or empty when it
// has none. A sub-element in first place (a signature or keyword saved with
// empty text, followed by its domains or messages) is not the element's
// text, so it also gives empty. The checks and lint read every text so.
std::u16string OwnText(const xml::Node& element);
std::string OwnTextAnsi(const xml::Node& element);

// An internal domain's text, as the checks, lint and the settings dialog all
// read it: every text and CDATA section directly in the element, in order,
// so that a comment or an instruction beside the domain (a note on whose
// domain it is) neither hides it nor stands for it. The recipient element is
// newer than the keyword rules above and has no earlier reading to keep.
std::u16string InternalDomainText(const xml::Node& element);
// What that reading leaves out of an internal domain: a comment, an
// instruction or an element inside it. None for the plain form.
bool InternalDomainSkipsContent(const xml::Node& element);

// The own text of the first child element with this name, and whether there
// is one.
bool FirstChildOwnText(const xml::Node& element, std::u16string_view name, std::string& ansiText);

// The settings dialog reads texts by older rules, kept because a load shows
// exactly what earlier versions showed. On the files the dialog writes (an
// element with no child or one text) they all give OwnText; a file where
// they differ is kept before a save replaces it (PlainTextOnly).
//   keyword_of_attachfile, domain: every text below the element;
//   keyword_of_custmized: its first child when that is a text;
//   message_of_custmized: its first child, whatever its kind.
std::u16string WholeText(const xml::Node& element);
std::u16string LeadingTextNode(const xml::Node& element);
std::u16string FirstChildText(const xml::Node& element);

// The element has no child or one text: every rule above reads it alike,
// and a save writes it back as read.
bool PlainTextOnly(const xml::Node& element);
// The element's first child, if any, is a text or an element: OwnText and
// LeadingTextNode read it alike.
bool LeadsWithTextOrElement(const xml::Node& element);

// The recipient element's count, as the checks, lint and the settings dialog
// all read it: decimal digits only, from 1 to 999. Any other spelling, or
// none, stands for the default; a save leaves such a spelling as it was
// unless the user changes the count.
std::optional<int> ParseBccThreshold(std::u16string_view text);
int ReadBccThreshold(const std::optional<std::u16string>& value);
std::u16string BccThresholdText(int threshold);

}  // namespace schema
}  // namespace pw
