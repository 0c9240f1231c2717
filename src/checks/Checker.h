#pragma once

// The checker: one outgoing run of the four checks over a message and its
// recipients, and the prompts of what they find.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "checks/CheckSettings.h"
#include "checks/DividedMessage.h"
#include "checks/Findings.h"
#include "checks/PromptRequest.h"
#include "checks/RecipientDomains.h"

namespace pw {

class Checker {
 public:
  // The checker reads its settings from `settings`, which must outlive it,
  // and asks the user through `prompt`.
  Checker(checks::SettingsSource& settings, Prompt prompt);
  Checker(const Checker&) = delete;
  Checker& operator=(const Checker&) = delete;

  // Starts the outgoing run of a new message.
  void SetSource(std::u16string source);
  // The same with the source in ANSI, as the host gives it. The attached
  // files' names are read from these bytes only when shown, at the latest
  // before the run's first prompt: they must stay as they are until then.
  void SetSource(std::string_view ansiSource);
  // Ends it: what the run read of the settings is released, and the source's
  // bytes are no longer read.
  void EndRun();
  // The recipients of this run, from the To, Cc and Bcc values (ANSI).
  void CollectRecipientDomains(const char* to, const char* cc, const char* bcc);

  int CheckFeeling();
  int CheckAttachment();
  int CheckSignature();
  int CheckRecipients();

  // What each check finds in the current message, without asking anything;
  // the checks above show the prompts of these findings.
  checks::FeelingFindings FindFeeling(checks::KeywordDetail detail = checks::KeywordDetail::FoundOnly);
  checks::AttachmentFindings FindAttachment(checks::KeywordDetail detail = checks::KeywordDetail::FoundOnly);
  checks::SignatureFindings FindSignatures(checks::SignatureDetail detail = checks::SignatureDetail::UsedOnly);
  checks::RecipientFindings FindRecipients(checks::NamesDetail detail = checks::NamesDetail::WhenShown);

  const DividedMessage* Message() const { return message_.get(); }
  // Whether this message's attached files' names have been read.
  bool AttachmentNamesRead() const { return attachmentNames_.has_value(); }
  const RecipientDomainList& RecipientDomains() const { return recipientDomains_; }

  void SetPrompt(Prompt prompt) { prompt_ = std::move(prompt); }
  const Prompt& GetPrompt() const { return prompt_; }

 private:
  // Shows the prompts in turn until one is not answered Yes.
  int Ask(const std::vector<PromptRequest>& prompts);
  // The attached files' names, read when first asked for.
  const std::vector<std::string>& AttachmentNames();
  // The host may reuse its buffer while a window is up: before a prompt the
  // names that the recipient check may still show are read, and the caller's
  // bytes let go.
  void SettleNamesBeforePrompt();

  checks::SettingsSource& settings_;
  RecipientDomainList recipientDomains_;
  std::vector<RecipientAddress> recipientAddresses_;
  // Where the attached files' names are read from until they are: the
  // caller's bytes (borrowed), or namesCopy_ made of a UTF-16 source. The
  // division keeps neither a large attachment part nor the body's line breaks.
  std::string_view namesSource_;
  bool namesSourceBorrowed_ = false;
  std::string namesCopy_;
  std::optional<std::vector<std::string>> attachmentNames_;
  std::unique_ptr<DividedMessage> message_;
  Prompt prompt_;
};

}  // namespace pw
