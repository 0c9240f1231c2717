#pragma once

// What each check finds in a message before it asks anything. The checks
// show their prompts by walking these findings, and `explain` prints them, so
// the two never disagree.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "checks/KeywordScope.h"
#include "checks/PromptRequest.h"
#include "checks/RecipientDomains.h"
#include "checks/RecipientRules.h"

namespace pw::checks {

// A keyword of the settings file that occurs in the body.
struct KeywordFinding {
  std::size_t element = 0;   // among the file's elements of its name, from 0, in document order
  std::string keyword;       // ANSI, as the prompt names it
  std::size_t position = 0;  // where it first begins in the body (UTF-16 code units)
  std::size_t length = 0;    // its length in the body
  // Feeling keywords: the first confirmation message, when there is one.
  std::optional<std::string> message;
};

// A keyword that occurs in the body only where the check does not look; its
// position is its first occurrence in the whole body.
struct LeftOutFinding {
  KeywordFinding finding;
  LeftOut leftOut;  // the part it first touches
};

// Whether a keyword check's findings cover the keywords it left out too.
enum class KeywordDetail { FoundOnly, WithLeftOut };

struct FeelingFindings {
  bool settingsLoaded = false;
  ScopeSwitches scope;                   // what the check left out of the body
  std::vector<KeywordFinding> keywords;  // in the file's order
  std::vector<LeftOutFinding> leftOut;   // when asked for, in the file's order
};

struct AttachmentFindings {
  bool attached = false;  // the message carries a file: the keywords are not looked for
  bool settingsLoaded = false;
  ScopeSwitches scope;
  std::vector<KeywordFinding> keywords;
  std::vector<LeftOutFinding> leftOut;
};

// One "sign" element of the settings file and what the check made of it.
struct SignatureFinding {
  std::size_t element = 0;          // among the "sign" elements, from 0
  std::optional<std::string> name;  // its "name" attribute, ANSI
  std::string text;                 // ANSI, without CR and LF
  // The end of the body the signature was compared with.
  std::size_t windowStart = 0;
  std::size_t windowLength = 0;
  bool used = false;
  std::size_t position = 0;  // where it begins in the body, when used
  // Read for every used signature; for the others only when all is asked for.
  std::vector<std::string> allowed;
  std::vector<std::string> heldBack;  // recipient domains this signature does not allow
};

struct SignatureFindings {
  bool settingsLoaded = false;
  std::vector<std::string> recipientDomains;
  std::vector<SignatureFinding> signatures;
};

// Whether a signature's findings cover the signatures that are not used too.
enum class SignatureDetail { UsedOnly, Every };

// One recipient address and whether it is the company's own.
struct RecipientFinding {
  RecipientAddress recipient;
  // The internal-domain entry that covers its domain, by its place in the
  // rules; none for an outside recipient.
  std::optional<std::size_t> internalEntry;
  bool Outside() const { return !internalEntry; }
};

// The outside recipients of one domain (compared without letter case),
// spelled as the first of them spells it; empty for addresses without '@'.
// The unreadable entries make one group of their own, without a domain.
struct OutsideDomain {
  std::string domain;
  std::vector<RecipientAddress> recipients;
  bool unreadable = false;
};

// Whether the recipient findings carry the attached files' names only when
// the confirmation that shows them is due, or always.
enum class NamesDetail { WhenShown, Always };

struct RecipientFindings {
  bool settingsLoaded = false;
  RecipientRules rules;
  std::vector<RecipientFinding> recipients;   // To, Cc, Bcc, each left to right
  std::vector<OutsideDomain> outsideDomains;  // in the order first met
  // Distinct outside addresses (letter case ignored) in To and Cc together.
  std::size_t outsideInToCc = 0;
  std::vector<std::string> attachmentNames;  // ANSI; see NamesDetail
  bool confirmationDue = false;
  bool bccGuardDue = false;
};

// An attached file's name (ANSI) as the warnings show it: each run of more
// than a few blanks (spaces, tabs, ideographic spaces) becomes a marker that
// counts them, so that padding cannot push the real extension out of sight.
std::string FileNameAsShown(std::string_view name);

// The warnings each check shows for its findings, in order, when every one is
// answered Yes. The check stops at the first that is not.
std::vector<PromptRequest> FeelingPrompts(const FeelingFindings& findings);
std::vector<PromptRequest> AttachmentPrompts(const AttachmentFindings& findings);
std::vector<PromptRequest> SignaturePrompts(const SignatureFindings& findings);
// The outside recipients' confirmation, then the Bcc guard.
std::vector<PromptRequest> RecipientPrompts(const RecipientFindings& findings);

}  // namespace pw::checks
