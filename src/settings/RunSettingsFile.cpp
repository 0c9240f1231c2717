/*
 * Answers the checks' questions from the elements that were selected out of one settings file.
 * Keyword lists, signatures, scope and recipient rules are read on the first call for them, stored
 * in an optional and returned by reference from then on. The two keyword lists are read together,
 * because their search forms feed one shared search object. The calls that take an index use the
 * position of an element in its selection, which is also its position in the list read from it,
 * and they read the sub-elements anew each time.
 */
#include "settings/RunSettingsFile.h"

#include <memory>
#include <utility>

#include "checks/InternalDomains.h"
#include "platform/text.h"
#include "settings/SettingsSchema.h"

namespace pw {

namespace {

// The texts split at every NUL, when there are `count` of them.
template <typename Text>
bool SplitAtNul(const Text& joined, size_t count, std::vector<Text>& parts) {
  // The text has to end with a NUL: "ab", NUL, "c", NUL is cut at 2 and 4, and from ends at 5, the
  // size. On a false return, parts can already hold some pieces.
  parts.clear();
  parts.reserve(count);
  size_t from = 0;
  for (size_t at = joined.find(typename Text::value_type{}); at != Text::npos;
       at = joined.find(typename Text::value_type{}, from)) {
    parts.push_back(joined.substr(from, at - from));
    from = at + 1;
  }
  return from == joined.size() && parts.size() == count;
}

std::string WithoutLineBreaks(std::string text) {
  std::erase_if(text, [](char c) { return c == '\r' || c == '\n'; });
  return text;
}

}  // namespace

std::optional<xml::Selection> SelectSettings(const std::string& path) {
  return xml::Select(path, schema::CheckedElements());
}

std::optional<xml::Selection> SelectSettingsIn(std::string_view fileBytes) {
  return xml::SelectFileBytes(fileBytes, schema::CheckedElements());
}

checks::KeywordList RunSettingsFile::ReadKeywords(std::size_t list, std::vector<std::u16string>& searchForms) const {
  checks::KeywordList keywords;
  const std::vector<xml::NodePtr>& elements = selection_.elements[list];
  const size_t count = elements.size();
  // All keywords go to ANSI and back in one conversion each way rather than
  // two conversions a keyword; a NUL, which no XML text holds and no
  // character converts to, keeps them apart.
  std::u16string joined;
  for (const xml::NodePtr& element : elements) {
    joined += schema::OwnText(*element);
    joined += u'\0';
  }
  std::vector<std::u16string> forms;
  const std::string ansi = Utf16ToAnsi(joined);
  // The search forms come from the ANSI text converted back, so they match what ANSI can hold and
  // not the original UTF-16. If either split finds another number of pieces, a piece could belong
  // to the wrong keyword; both lists are then emptied and each keyword is converted by itself.
  if (!SplitAtNul(ansi, count, keywords.keywords) || !SplitAtNul(AnsiToUtf16(ansi), count, forms)) {
    keywords.keywords.clear();
    forms.clear();
    for (const xml::NodePtr& element : elements) {
      keywords.keywords.push_back(schema::OwnTextAnsi(*element));
      forms.push_back(checks::SearchForm(keywords.keywords.back()));
    }
  }
  // The forms of this list start where the previous list ended: with 3 feeling keywords, first is
  // 0 for them and 3 for the attachment list.
  keywords.first = searchForms.size();
  searchForms.insert(searchForms.end(), std::make_move_iterator(forms.begin()), std::make_move_iterator(forms.end()));
  return keywords;
}

void RunSettingsFile::ReadKeywordLists() {
  std::vector<std::u16string> searchForms;
  checks::KeywordList feeling = ReadKeywords(schema::kFeelingList, searchForms);
  checks::KeywordList attachment = ReadKeywords(schema::kAttachmentList, searchForms);
  // The search is built only after both lists have appended their forms, since each list's first
  // counts into the joint vector.
  feeling.search = attachment.search = std::make_shared<const checks::KeywordSearch>(searchForms);
  // An exception before this point leaves both members empty, so the next getter starts the
  // reading over.
  feeling_ = std::move(feeling);
  attachment_ = std::move(attachment);
}

const checks::KeywordList& RunSettingsFile::FeelingKeywords() {
  if (!feeling_) ReadKeywordLists();
  return *feeling_;
}

const checks::KeywordList& RunSettingsFile::AttachmentKeywords() {
  if (!attachment_) ReadKeywordLists();
  return *attachment_;
}

const checks::SignatureList& RunSettingsFile::Signatures() {
  if (!signatures_) {
    checks::SignatureList list;
    for (const xml::NodePtr& sign : selection_.elements[schema::kSignatureList]) {
      // Line breaks go before the search form is made, so text and form describe the same string.
      list.texts.push_back(WithoutLineBreaks(schema::OwnTextAnsi(*sign)));
      list.searchForms.push_back(checks::SearchForm(list.texts.back()));
    }
    signatures_ = std::move(list);
  }
  return *signatures_;
}

const checks::KeywordScope& RunSettingsFile::Scope() {
  if (!scope_) {
    // Read whole before it is kept: the store keeps this file's reading for
    // later sends, so a reading cut short must not stay behind as "all off".
    checks::KeywordScope scope;
    if (selection_.root) {
      const std::vector<xml::NodePtr> elements = selection_.root->ChildElements(schema::kScopeElement);
      if (!elements.empty()) scope = schema::ReadScope(*elements.front());
    }
    scope_ = scope;
  }
  return *scope_;
}

const checks::RecipientRules& RunSettingsFile::Recipients() {
  if (!recipients_) {
    // Read whole before it is kept, as the scope is.
    checks::RecipientRules rules;
    if (selection_.root) {
      const std::vector<xml::NodePtr> elements = selection_.root->ChildElements(schema::kRecipientElement);
      if (!elements.empty()) rules = schema::ReadRecipientRules(*elements.front());
    }
    // The index is built even when no recipient element was found, so it is set on each result.
    rules.internalIndex = std::make_shared<const checks::InternalDomainIndex>(rules.internalDomains);
    recipients_ = std::move(rules);
  }
  return *recipients_;
}

std::optional<std::string> RunSettingsFile::ConfirmationMessage(std::size_t keyword) {
  std::string message;
  // The at() call throws std::out_of_range for an index beyond the selected keywords.
  if (!schema::FirstChildOwnText(*selection_.elements[schema::kFeelingList].at(keyword), schema::kFeelingMessage,
                                 message)) {
    return std::nullopt;
  }
  return message;
}

std::optional<std::string> RunSettingsFile::SignatureName(std::size_t signature) {
  const std::optional<std::u16string> name =
      selection_.elements[schema::kSignatureList].at(signature)->Attribute(schema::kSignName);
  if (!name) return std::nullopt;
  return Utf16ToAnsi(*name);
}

std::vector<std::string> RunSettingsFile::AllowedDomains(std::size_t signature) {
  std::vector<std::string> domains;
  for (const xml::NodePtr& domain :
       selection_.elements[schema::kSignatureList].at(signature)->ChildElements(schema::kDomain)) {
    domains.push_back(schema::OwnTextAnsi(*domain));
  }
  return domains;
}

}  // namespace pw
