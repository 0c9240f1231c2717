#pragma once

// Why a message would be warned about, or not: what each check finds in it
// and the prompts it would show, as if every prompt were answered Yes so that
// every check has its say. Nothing is shown and nothing is sent.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "checks/Findings.h"
#include "checks/LineStarts.h"

namespace pw {

class Checker;
class SettingsStore;

namespace explain {

// A place in the message body: its line, line 1 being the first line after
// the blank line that ends the header, and its column, both from 1.
struct Place {
  std::size_t line = 1;
  std::size_t column = 1;
};

// Where a finding lies and a little of the body around it, in UTF-8. The body
// is the text the checks search, without its line breaks, so an excerpt may
// run across lines as the search does.
struct Excerpt {
  Place place;
  std::string before;
  std::string match;
  std::string after;
};

struct KeywordExplained {
  checks::KeywordFinding finding;
  Excerpt excerpt;
};

// A keyword that the check's switches left out: found only in a quoted line
// or in the signature at the end of the body.
struct LeftOutExplained {
  checks::LeftOutFinding finding;
  Excerpt excerpt;
};

struct SignatureExplained {
  checks::SignatureFinding finding;
  // Whether a signature file of the mailbox has the element's name; unset
  // when the mailbox could not be listed.
  std::optional<bool> inCatalogue;
  std::string window;              // the compared end of the body, UTF-8
  std::optional<Excerpt> excerpt;  // where a used signature begins
};

struct Explanation {
  checks::FeelingFindings feeling;
  std::vector<KeywordExplained> feelingKeywords;
  std::vector<LeftOutExplained> feelingLeftOut;
  std::vector<PromptRequest> feelingPrompts;

  checks::AttachmentFindings attachment;
  std::vector<KeywordExplained> attachmentKeywords;
  std::vector<LeftOutExplained> attachmentLeftOut;
  std::vector<PromptRequest> attachmentPrompts;

  checks::SignatureFindings signature;
  std::vector<SignatureExplained> signatures;
  std::vector<PromptRequest> signaturePrompts;
  std::optional<std::string> catalogueError;  // ANSI

  checks::RecipientFindings recipients;
  std::vector<PromptRequest> recipientPrompts;

  // Why the settings file does not load, when that is known (UTF-8).
  std::optional<std::string> settingsProblem;

  bool WouldAsk() const {
    return !feelingPrompts.empty() || !attachmentPrompts.empty() || !signaturePrompts.empty() ||
           !recipientPrompts.empty();
  }
};

// Runs every check's findings on `source` with the checker, whose settings
// come from `store`, and the store's mailbox; the recipient headers given as
// the host hands them over (ANSI).
Explanation Explain(Checker& checker, const SettingsStore& store, const std::u16string& source, const char* to,
                    const char* cc, const char* bcc);

// The place of position `position` of the body that the checks search, from
// where its lines begin (DividedMessage::LineStarts): the same lines that the
// checks number quoted lines by.
Place PlaceInBody(const LineStarts& lineStarts, std::size_t position);

// For a person and for scripts, in UTF-8.
std::string RenderText(const Explanation& explanation);
// Why a settings file too large to read does not load, as explain and lint
// say it.
std::string TooLargeText();
std::string RenderJson(const Explanation& explanation);

}  // namespace explain
}  // namespace pw
