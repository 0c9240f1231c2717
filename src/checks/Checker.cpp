#include "checks/Checker.h"

#include <utility>

#include "checks/AttachmentNames.h"
#include "platform/text.h"

namespace pw {

Checker::Checker(checks::SettingsSource& settings, Prompt prompt) : settings_(settings), prompt_(std::move(prompt)) {}

void Checker::SetSource(std::u16string source) {
  EndRun();
  message_.reset();
  attachmentNames_ = checks::AttachmentFileNames(Utf16ToAnsi(source));
  message_ = std::make_unique<DividedMessage>(std::move(source));
}

void Checker::SetSource(std::string_view ansiSource) {
  EndRun();
  std::u16string room;
  if (message_) room = std::move(*message_).TakeRoom();
  message_.reset();
  attachmentNames_ = checks::AttachmentFileNames(ansiSource);
  message_ = std::make_unique<DividedMessage>(ansiSource, std::move(room));
}

void Checker::EndRun() { settings_.EndRun(); }

void Checker::CollectRecipientDomains(const char* to, const char* cc, const char* bcc) {
  Recipients recipients = ParseRecipients(to, cc, bcc);
  recipientDomains_.Assign(std::move(recipients.domains));
  recipientAddresses_ = std::move(recipients.addresses);
}

}  // namespace pw
