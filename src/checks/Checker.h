#pragma once

// The checker: the plug-in's checking and settings state between host
// callbacks, and the division of an outgoing message.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "checks/Findings.h"
#include "ui/Prompt.h"

namespace pw {

namespace checks {
class CheckSettings;
class SettingsCache;
}

class SettingsLists;
class MailboxSignature;
struct SettingsLoadResult;
struct SettingsSaveResult;

// One message source divided into header part, body and attachment part.
// The parts are views into the source, which the object keeps; the body is
// gathered in place, without its line breaks, so a large message is held
// once.
class DividedMessage {
 public:
  explicit DividedMessage(std::u16string source);
  // The source in ANSI, divided exactly as widened whole: the attachment
  // part, often most of a message, is kept in ANSI and never widened.
  explicit DividedMessage(std::string_view ansiSource);
  DividedMessage(const DividedMessage&) = delete;
  DividedMessage& operator=(const DividedMessage&) = delete;

  std::u16string_view HeaderPart() const { return headerPart_; }
  std::u16string_view Body() const { return body_; }
  std::u16string_view Boundary() const { return boundary_; }
  // In ANSI, made when first asked for. Nothing when the division of an ANSI
  // source left a part too long to be "NO FILE" in the source unkept: only
  // its likeness to that marker is ever asked, and HasNoFile answers it.
  const std::optional<std::string>& AttachmentPart() const;
  // Whether AttachmentPart() is "NO FILE", without converting it.
  bool HasNoFile() const;
  // Where the body begins in the source, before its line breaks were taken
  // out; what tells a place in the body by its line.
  std::size_t BodyStart() const { return body_.empty() ? 0 : static_cast<std::size_t>(body_.data() - text_.data()); }
  // Where each line of the body begins in Body(), in order, the first at 0;
  // an empty line begins where the next one does. None when the body is
  // empty before its line breaks are taken out.
  const std::vector<std::size_t>& LineStarts() const { return lineStarts_; }

 private:
  void Divide();
  // Takes the line breaks out of text[0..size) in place, noting where each
  // line begins; returns the length left.
  std::size_t GatherLines(char16_t* text, std::size_t size);

  std::u16string text_;
  // The header part when it overlaps the body (no blank line found).
  std::u16string headerCopy_;
  std::u16string_view headerPart_;
  std::u16string_view body_;
  std::u16string_view boundary_;
  std::u16string_view attachment_;
  std::vector<std::size_t> lineStarts_;
  // The attachment part as the ANSI source holds it, when it was not widened
  // and is short enough to be kept.
  std::optional<std::string> attachmentSource_;
  bool attachmentUnkept_ = false;
  bool noFile_ = false;
  mutable std::optional<std::string> attachmentAnsi_;
};

// Kept sorted under the case-insensitive order; a text equal to one already
// present is not added.
class RecipientDomainList {
 public:
  void Clear() { items_.clear(); }
  void Add(const std::string& domain);
  // The same list as adding each in turn, in n log n.
  void Assign(std::vector<std::string> domains);
  const std::vector<std::string>& Items() const { return items_; }

 private:
  std::vector<std::string> items_;
};

class Checker {
 public:
  // Copies both texts; a null text counts as empty.
  Checker(const char* dataFolder, const char* mailBox, Prompt prompt = ui::ShowPrompt);
  ~Checker();
  Checker(const Checker&) = delete;
  Checker& operator=(const Checker&) = delete;

  // Starts the outgoing run of a new message.
  void SetSource(std::u16string source);
  // The same with the source in ANSI, as the host gives it.
  void SetSource(std::string_view ansiSource);
  // Ends it: what the run cached of the settings file is released.
  void EndRun();
  void CollectRecipientDomains(const char* to, const char* cc, const char* bcc);

  int CheckFeeling();
  int CheckAttachment();
  int CheckSignature();

  // What each check finds in the current message, without asking anything;
  // the checks above show the prompts of these findings.
  checks::FeelingFindings FindFeeling(checks::KeywordDetail detail = checks::KeywordDetail::FoundOnly);
  checks::AttachmentFindings FindAttachment(checks::KeywordDetail detail = checks::KeywordDetail::FoundOnly);
  checks::SignatureFindings FindSignatures(checks::SignatureDetail detail = checks::SignatureDetail::UsedOnly);

  // The settings file's path: the data folder with a delimiter, then "Postwarden.xml".
  std::string SettingsFilePath() const;

  const std::string& DataFolder() const { return dataFolder_; }
  const std::string& MailBox() const { return mailBox_; }
  const DividedMessage* Message() const { return message_.get(); }
  const RecipientDomainList& RecipientDomains() const { return recipientDomains_; }

  // The settings side (src/settings/SettingsFile.h), on the lists of one
  // showing of the settings dialog.
  SettingsLoadResult LoadSettings(SettingsLists& lists) const;
  SettingsSaveResult SaveSettings(SettingsLists& lists) const;
  SettingsLoadResult LoadSignatureFiles(SettingsLists& lists) const;
  // The settings dialog, shown modally; returns when it has closed
  // (src/dialogs/SettingsDialog.h).
  void ShowSettings();

  void SetPrompt(Prompt prompt) { prompt_ = std::move(prompt); }
  const Prompt& GetPrompt() const { return prompt_; }

 private:
  // The settings file as this run has read it, or null when it does not load.
  checks::CheckSettings* OpenSettings();
  // Shows the prompts in turn until one is not answered Yes.
  int Ask(const std::vector<PromptRequest>& prompts) const;

  RecipientDomainList recipientDomains_;
  std::string dataFolder_;
  std::string mailBox_;
  std::unique_ptr<DividedMessage> message_;
  std::unique_ptr<checks::SettingsCache> settings_;
  Prompt prompt_;
};

}  // namespace pw
