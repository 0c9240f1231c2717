#pragma once

// What the checks read of the settings, and where the checker gets them: the
// keywords and signatures of one outgoing run, with the searches made of
// them. The settings store reads them from the settings file.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "checks/Findings.h"
#include "checks/KeywordScope.h"
#include "checks/RecipientRules.h"
#include "checks/TextSearch.h"

namespace pw::checks {

// The ANSI text back in UTF-16, as the body is searched: a character that
// Shift_JIS cannot hold has already become '?' on the way to ANSI.
std::u16string SearchForm(const std::string& ansiText);

// The keywords one check searches, in the file's order.
struct KeywordList {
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
  std::vector<std::string> texts;  // ANSI without CR and LF
  std::vector<std::u16string> searchForms;
};

// The settings of one outgoing run. The lists are read when first asked for;
// what belongs to one keyword or signature only for those a check acts on.
class CheckSettings {
 public:
  virtual ~CheckSettings() = default;

  virtual const KeywordList& FeelingKeywords() = 0;
  virtual const KeywordList& AttachmentKeywords() = 0;
  virtual const SignatureList& Signatures() = 0;
  // All off when the settings hold no switches.
  virtual const KeywordScope& Scope() = 0;
  // All off when the settings hold no recipient element.
  virtual const RecipientRules& Recipients() = 0;
  // The first confirmation message of the feeling keyword at this place of
  // FeelingKeywords(), when it has one.
  virtual std::optional<std::string> ConfirmationMessage(std::size_t keyword) = 0;
  // The name and the allowed domains (ANSI) of the signature at this place
  // of Signatures().
  virtual std::optional<std::string> SignatureName(std::size_t signature) = 0;
  virtual std::vector<std::string> AllowedDomains(std::size_t signature) = 0;

  // Where each keyword of the search both lists share first begins in the
  // whole body: the feeling check's walk finds the attachment check's
  // keywords too, and the attachment check takes them from here while the
  // body is the same.
  const std::vector<std::size_t>& FirstPositionsInBody(std::u16string_view body);
  // The run's message is gone; a later one may lie at the same address.
  void ForgetBody();

 private:
  std::vector<std::size_t> bodyPositions_;
  std::optional<std::u16string_view> searchedBody_;
};

// Where the checker gets the settings of each outgoing run.
class SettingsSource {
 public:
  virtual ~SettingsSource() = default;
  // The settings as this run reads them, or null when there are none to read
  // (the checks then pass silently). Each check asks anew; the source may
  // hand back what it read for an earlier check of the run.
  virtual CheckSettings* RunSettings() = 0;
  // The run is over: what it read may go.
  virtual void EndRun() = 0;
};

}  // namespace pw::checks
