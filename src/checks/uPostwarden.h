#pragma once

// The checker: the plug-in's checking and settings state between host
// callbacks, and the division of an outgoing message.

#include <memory>
#include <string>
#include <vector>

#include "platform/prompts.h"

namespace pw {

class SettingsLists;
class TSign;
struct SettingsLoadResult;
struct SettingsSaveResult;

// One message source divided into header part, body and attachment part.
class TDivideSource {
 public:
  explicit TDivideSource(const std::u16string& source);

  const std::u16string& HeaderPart() const { return headerPart_; }
  const std::u16string& Body() const { return body_; }
  const std::u16string& Boundary() const { return boundary_; }
  const std::string& AttachmentPart() const { return attachmentPart_; }

 private:
  void Divide(const std::u16string& source);

  std::u16string headerPart_;
  std::u16string body_;
  std::u16string boundary_;
  std::string attachmentPart_;
};

// Kept sorted under the case-insensitive order; a text equal to one already
// present is not added.
class RecipientDomainList {
 public:
  void Clear() { items_.clear(); }
  void Add(const std::string& domain);
  const std::vector<std::string>& Items() const { return items_; }

 private:
  std::vector<std::string> items_;
};

class TCheckSign {
 public:
  // Copies both texts; a null text counts as empty.
  TCheckSign(const char* dataFolder, const char* mailBox, Prompt prompt = ShowPrompt);
  ~TCheckSign();
  TCheckSign(const TCheckSign&) = delete;
  TCheckSign& operator=(const TCheckSign&) = delete;

  void SetSource(const std::u16string& source);
  void CollectRecipientDomains(const char* to, const char* cc, const char* bcc);

  int CheckFeeling();
  int CheckAttachment();
  int CheckSignature();

  // The settings file's path: the data folder with a delimiter, then "Postwarden.xml".
  std::string SettingsFilePath() const;

  const std::string& DataFolder() const { return dataFolder_; }
  const std::string& MailBox() const { return mailBox_; }
  const TDivideSource* Message() const { return message_.get(); }
  const RecipientDomainList& RecipientDomains() const { return recipientDomains_; }

  // The settings side (src/settings/SettingsFile.h), on the lists of one
  // showing of the settings dialog.
  SettingsLoadResult LoadSettings(SettingsLists& lists) const;
  SettingsSaveResult SaveSettings(SettingsLists& lists) const;
  SettingsLoadResult LoadSignatureFiles(SettingsLists& lists) const;
  // The settings dialog, shown modally; returns when it has closed
  // (src/settings/SettingsDialog.h).
  void ShowSettings();

  void SetPrompt(Prompt prompt) { prompt_ = std::move(prompt); }
  const Prompt& GetPrompt() const { return prompt_; }

 private:
  RecipientDomainList recipientDomains_;
  std::string dataFolder_;
  std::string mailBox_;
  std::unique_ptr<TDivideSource> message_;
  Prompt prompt_;
};

}  // namespace pw
