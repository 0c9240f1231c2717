/*
 * Starts and ends the run of one message and keeps the text its attached file names are read from.
 * Either SetSource ends the previous run, drops the cached names and builds a new division. A
 * UTF-16 source is copied to ANSI for the names; an ANSI source is only borrowed, so that view is
 * emptied at EndRun or before a prompt.
 */
#include "checks/Checker.h"

#include <utility>

#include "checks/AttachmentNames.h"
#include "platform/text.h"

namespace pw {

Checker::Checker(checks::SettingsSource& settings, Prompt prompt) : settings_(settings), prompt_(std::move(prompt)) {}

void Checker::SetSource(std::u16string source) {
  EndRun();
  message_.reset();
  attachmentNames_.reset();
  // Converted before the source is moved into the message below.
  namesCopy_ = Utf16ToAnsi(source);
  namesSource_ = namesCopy_;
  namesSourceBorrowed_ = false;
  message_ = std::make_unique<DividedMessage>(std::move(source));
}

void Checker::SetSource(std::string_view ansiSource) {
  EndRun();
  std::u16string room;
  if (message_) room = std::move(*message_).TakeRoom();
  message_.reset();
  attachmentNames_.reset();
  namesCopy_ = std::string();
  namesSource_ = ansiSource;
  namesSourceBorrowed_ = true;
  message_ = std::make_unique<DividedMessage>(ansiSource, std::move(room));
}

void Checker::EndRun() {
  settings_.EndRun();
  if (namesSourceBorrowed_) {
    namesSource_ = {};
    namesSourceBorrowed_ = false;
  }
}

const std::vector<std::string>& Checker::AttachmentNames() {
  if (!attachmentNames_) attachmentNames_ = checks::AttachmentFileNames(namesSource_);
  return *attachmentNames_;
}

void Checker::SettleNamesBeforePrompt() {
  if (!namesSourceBorrowed_) return;
  if (!attachmentNames_) {
    checks::CheckSettings* settings = settings_.RunSettings();
    // Called only to fill the cache while the borrowed bytes can still be read.
    if (settings && settings->Recipients().confirmOutside) AttachmentNames();
  }
  namesSource_ = {};
  namesSourceBorrowed_ = false;
}

void Checker::CollectRecipientDomains(const char* to, const char* cc, const char* bcc) {
  Recipients recipients = ParseRecipients(to, cc, bcc);
  recipientDomains_.Assign(std::move(recipients.domains));
  recipientAddresses_ = std::move(recipients.addresses);
}

}  // namespace pw
