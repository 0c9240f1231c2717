#pragma once

// The checker: one outgoing run of the four checks over a message and its
// recipients, and the prompts of what they find.

#include <memory>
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
  // The same with the source in ANSI, as the host gives it.
  void SetSource(std::string_view ansiSource);
  // Ends it: what the run read of the settings is released.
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
  checks::RecipientFindings FindRecipients();

  const DividedMessage* Message() const { return message_.get(); }
  const RecipientDomainList& RecipientDomains() const { return recipientDomains_; }

  void SetPrompt(Prompt prompt) { prompt_ = std::move(prompt); }
  const Prompt& GetPrompt() const { return prompt_; }

 private:
  // Shows the prompts in turn until one is not answered Yes.
  int Ask(const std::vector<PromptRequest>& prompts) const;

  checks::SettingsSource& settings_;
  RecipientDomainList recipientDomains_;
  std::vector<RecipientAddress> recipientAddresses_;
  // Read as the source is set: the attachment part may not be kept.
  std::vector<std::string> attachmentNames_;
  std::unique_ptr<DividedMessage> message_;
  Prompt prompt_;
};

}  // namespace pw
