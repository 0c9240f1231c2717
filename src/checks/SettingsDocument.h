#pragma once

// What the three checks share: the settings document, the way they read texts
// from it and search the body, and the settings as one outgoing run has read
// them.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "checks/Findings.h"
#include "checks/KeywordScope.h"
#include "checks/TextSearch.h"
#include "platform/xml.h"

namespace pw::checks {

// The settings file loaded into a new document, or null when it does not
// load (missing, unreadable, not well-formed): the checks then pass silently.
// Throws pw::Error when no XML document can be created at all.
std::unique_ptr<xml::Document> OpenSettingsDocument(const std::string& path);

// An element's own leading text: the text of its first child node,
// or empty when it has none. A sub-element in first place (a signature or
// keyword saved with empty text, followed by its domains or messages) is not
// the element's text, so it also gives empty.
std::u16string LeadingText(const xml::Node& element);
// The same in ANSI.
std::string LeadingTextAnsi(const xml::Node& element);

// The leading text of the first child element with this name, and whether
// there is one.
bool FirstChildElementText(const xml::Node& element, std::u16string_view name, std::string& ansiText);

// The ANSI text back in UTF-16, as the body is searched: a character that
// Shift_JIS cannot hold has already become '?' on the way to ANSI.
std::u16string SearchForm(const std::string& ansiText);

// Exact, case-sensitive search on UTF-16 code units; an empty needle is never found.
bool Contains(std::u16string_view haystack, std::u16string_view needle);

// The elements one check walks, in document order, with what it searches.
// Built on first use; sub-elements are read only for the entries a check
// acts on.
struct KeywordList {
  std::vector<xml::NodePtr> elements;
  std::vector<std::string> keywords;  // ANSI, as the prompts show them
  // One search holds the keywords of both keyword checks, so that one walk
  // over the body finds them all; this list's keywords are its keywords from
  // `first` on, in the same order.
  std::shared_ptr<const KeywordSearch> search;
  std::size_t first = 0;
};

// The keywords of the list that occur, in the file's order, each at its first
// place, from the first positions of the list's search (npos where a keyword
// does not occur): one pass over the body finds them all.
std::vector<KeywordFinding> KeywordFindingsAt(const KeywordList& list, const std::vector<std::size_t>& positions);

struct SignatureList {
  std::vector<xml::NodePtr> elements;
  std::vector<std::string> texts;  // ANSI without CR and LF
  std::vector<std::u16string> searchForms;
};

// The elements of the settings file that the checks read, in document
// order, as SelectSettings lists them.
enum SettingsList : std::size_t { kFeelingList, kAttachmentList, kSignatureList };

// The settings file read for the checks, or nothing when it does not load (as
// for OpenSettingsDocument). Only what the checks read is kept: see
// xml::Selection. Throws pw::Error when no XML engine can be created.
std::optional<xml::Selection> SelectSettings(const std::string& path);
std::optional<xml::Selection> SelectSettingsIn(std::string_view fileBytes);

// One loaded settings file as the checks read it.
class CheckSettings {
 public:
  explicit CheckSettings(xml::Selection selection) : selection_(std::move(selection)) {}

  const KeywordList& FeelingKeywords();
  const KeywordList& AttachmentKeywords();
  const SignatureList& Signatures();
  // The first scope element under the root; all off without one.
  const KeywordScope& Scope();
  // Where each keyword of the search both lists share first begins in the
  // whole body: the feeling check's walk finds the attachment check's
  // keywords too, and the attachment check takes them from here while the
  // body is the same.
  const std::vector<std::size_t>& FirstPositionsInBody(std::u16string_view body);

 private:
  void ReadKeywordLists();
  KeywordList ReadKeywords(SettingsList which, std::vector<std::u16string>& searchForms) const;

  xml::Selection selection_;
  std::optional<KeywordList> feeling_;
  std::optional<KeywordList> attachment_;
  std::vector<std::size_t> bodyPositions_;
  std::optional<std::u16string_view> searchedBody_;
  std::optional<SignatureList> signatures_;
  std::optional<KeywordScope> scope_;
};

// The settings file as the checks of one outgoing run read it. Each check
// opens it anew, but a file whose bytes are the same as at the last parse is
// not parsed again; a changed file is.
class SettingsCache {
 public:
  // Null when the file does not load. Throws as OpenSettingsDocument does.
  CheckSettings* Open(const std::string& path);
  void Clear();

 private:
  std::string bytes_;
  bool reusable_ = false;
  std::unique_ptr<CheckSettings> settings_;
};

}  // namespace pw::checks
