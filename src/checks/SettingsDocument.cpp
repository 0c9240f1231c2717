/*
 * Reads the keyword lists, signatures and scope switches out of a settings file and keeps them for
 * later checks. SettingsCache turns the file's bytes into a selection and hands out one
 * CheckSettings, which converts each part on first request and then holds it. Texts go from XML to
 * ANSI and back to UTF-16, and the body is searched with what comes out of that trip. Both keyword
 * lists share one KeywordSearch, so one vector of positions covers them, and KeywordFindingsAt
 * picks out a list's share by its offset.
 */
#include "checks/SettingsDocument.h"

#include "platform/files.h"
#include "platform/text.h"

namespace pw::checks {

namespace {

// The texts split at every NUL, when there are `count` of them.
template <typename Text>
bool SplitAtNul(const Text& joined, size_t count, std::vector<Text>& parts) {
  // Each text must bring its own closing NUL: two texts of one character each make 4 units, and
  // the last cut ends exactly there. Empty texts give empty parts. A wrong number of pieces, or
  // text after the last NUL, gives false with parts already filled.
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

KeywordScope ReadKeywordScope(const xml::NodePtr& root) {
  KeywordScope scope;
  if (!root) return scope;
  const std::vector<xml::NodePtr> elements = root->ChildElements(kScopeElement);
  if (elements.empty()) return scope;
  const xml::Node& element = *elements.front();
  scope.attachment.quotes = ScopeSwitchOn(element.Attribute(kSkipQuoteOfAttachfile));
  scope.attachment.signature = ScopeSwitchOn(element.Attribute(kSkipSignOfAttachfile));
  scope.feeling.quotes = ScopeSwitchOn(element.Attribute(kSkipQuoteOfCustmized));
  scope.feeling.signature = ScopeSwitchOn(element.Attribute(kSkipSignOfCustmized));
  return scope;
}

}  // namespace

std::unique_ptr<xml::Document> OpenSettingsDocument(const std::string& path) {
  auto document = xml::Document::Create();
  if (!document->Load(path)) return nullptr;
  return document;
}

namespace {

const std::vector<std::u16string>& SelectedNames() {
  // The order must follow SettingsList, whose values index the selection's elements: a name moved
  // here alone would hand one check another's list.
  static const std::vector<std::u16string> names = {u"keyword_of_custmized", u"keyword_of_attachfile", u"sign"};
  return names;
}

}  // namespace

std::optional<xml::Selection> SelectSettings(const std::string& path) { return xml::Select(path, SelectedNames()); }

std::optional<xml::Selection> SelectSettingsIn(std::string_view fileBytes) {
  return xml::SelectFileBytes(fileBytes, SelectedNames());
}

std::u16string LeadingText(const xml::Node& element) {
  xml::NodePtr first = element.FirstChild();
  if (!first || first->Kind() == xml::NodeKind::Element) return {};
  return first->Text();
}

std::string LeadingTextAnsi(const xml::Node& element) { return Utf16ToAnsi(LeadingText(element)); }

bool FirstChildElementText(const xml::Node& element, std::u16string_view name, std::string& ansiText) {
  std::vector<xml::NodePtr> children = element.ChildElements(name);
  if (children.empty()) return false;
  ansiText = LeadingTextAnsi(*children.front());
  return true;
}

std::u16string SearchForm(const std::string& ansiText) { return AnsiToUtf16(ansiText); }

bool Contains(std::u16string_view haystack, std::u16string_view needle) {
  return FindFirst(haystack, needle) != std::u16string_view::npos;
}

KeywordList CheckSettings::ReadKeywords(SettingsList which, std::vector<std::u16string>& searchForms) const {
  KeywordList list;
  list.elements = selection_.elements[which];
  const size_t count = list.elements.size();
  // All keywords go to ANSI and back in one conversion each way rather than
  // two conversions a keyword; a NUL, which no XML text holds and no
  // character converts to, keeps them apart.
  std::u16string joined;
  for (const xml::NodePtr& element : list.elements) {
    joined += LeadingText(*element);
    joined += u'\0';
  }
  std::vector<std::u16string> forms;
  const std::string ansi = Utf16ToAnsi(joined);
  if (!SplitAtNul(ansi, count, list.keywords) || !SplitAtNul(AnsiToUtf16(ansi), count, forms)) {
    // A failed split may have left keywords behind, so both vectors restart empty and stay
    // parallel to the elements.
    list.keywords.clear();
    forms.clear();
    for (const xml::NodePtr& element : list.elements) {
      list.keywords.push_back(LeadingTextAnsi(*element));
      forms.push_back(SearchForm(list.keywords.back()));
    }
  }
  // With 3 feeling keywords read first, that list starts at 0 and the attachment list at 3, whose
  // second keyword is then at index 4 of the shared search.
  list.first = searchForms.size();
  searchForms.insert(searchForms.end(), std::make_move_iterator(forms.begin()), std::make_move_iterator(forms.end()));
  return list;
}

void CheckSettings::ReadKeywordLists() {
  std::vector<std::u16string> searchForms;
  KeywordList feeling = ReadKeywords(kFeelingList, searchForms);
  KeywordList attachment = ReadKeywords(kAttachmentList, searchForms);
  feeling.search = attachment.search = std::make_shared<const KeywordSearch>(searchForms);
  // Both members are set only once the shared search exists, so an exception while building it
  // leaves them empty and the next request reads again.
  feeling_ = std::move(feeling);
  attachment_ = std::move(attachment);
}

const KeywordList& CheckSettings::FeelingKeywords() {
  if (!feeling_) ReadKeywordLists();
  return *feeling_;
}

const KeywordList& CheckSettings::AttachmentKeywords() {
  if (!attachment_) ReadKeywordLists();
  return *attachment_;
}

const std::vector<std::size_t>& CheckSettings::FirstPositionsInBody(std::u16string_view body) {
  // The body is recognised by address and length, not by its characters, so the caller must keep
  // the text in place and unaltered between calls that share one walk.
  const bool same = searchedBody_ && searchedBody_->data() == body.data() && searchedBody_->size() == body.size();
  if (!same) {
    bodyPositions_ = FeelingKeywords().search->FirstPositions(body);
    searchedBody_ = body;
  }
  return bodyPositions_;
}

const SignatureList& CheckSettings::Signatures() {
  if (!signatures_) {
    SignatureList list;
    list.elements = selection_.elements[kSignatureList];
    for (const xml::NodePtr& sign : list.elements) {
      // The breaks go before the search form is made, so the form and the byte length that sets
      // the window in FindInTail both count the text without them.
      list.texts.push_back(WithoutLineBreaks(LeadingTextAnsi(*sign)));
      list.searchForms.push_back(SearchForm(list.texts.back()));
    }
    signatures_ = std::move(list);
  }
  return *signatures_;
}

const KeywordScope& CheckSettings::Scope() {
  if (!scope_) scope_ = ReadKeywordScope(selection_.root);
  return *scope_;
}

CheckSettings* SettingsCache::Open(const std::string& path) {
  // What was parsed is exactly the bytes read, so it serves every later
  // check for which the file still holds them.
  if (reusable_ && files::HasContent(path, bytes_)) return settings_.get();
  // The old settings go before the new read, so a failure leaves nothing to reuse, and a pointer
  // handed out earlier ends here.
  Clear();
  std::optional<std::string> bytes = files::ReadWholeFileIfReadable(path);
  if (!bytes) return nullptr;
  std::optional<xml::Selection> selection = SelectSettingsIn(*bytes);
  if (!selection) return nullptr;
  settings_ = std::make_unique<CheckSettings>(std::move(*selection));
  bytes_ = std::move(*bytes);
  reusable_ = true;
  return settings_.get();
}

void SettingsCache::Clear() {
  settings_.reset();
  bytes_.clear();
  reusable_ = false;
}

std::vector<KeywordFinding> KeywordFindingsAt(const KeywordList& list, const std::vector<std::size_t>& positions) {
  std::vector<KeywordFinding> found;
  for (std::size_t i = 0; i < list.keywords.size(); ++i) {
    // An index past the end of the vector counts as not found.
    const std::size_t at = list.first + i < positions.size() ? positions[list.first + i] : std::u16string_view::npos;
    if (at == std::u16string_view::npos) continue;
    KeywordFinding& finding = found.emplace_back();
    finding.element = i;
    finding.keyword = list.keywords[i];
    finding.position = at;
    // Counted in UTF-16 units, as positions are: a keyword of 3 double-byte characters has 6 bytes
    // but length 3.
    finding.length = SearchForm(finding.keyword).size();
  }
  return found;
}

}  // namespace pw::checks
