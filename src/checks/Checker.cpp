#include "checks/Checker.h"

#include <utility>

namespace pw {

Checker::Checker(checks::SettingsSource& settings, Prompt prompt) : settings_(settings), prompt_(std::move(prompt)) {}

void Checker::SetSource(std::u16string source) {
  EndRun();
  message_.reset();
  message_ = std::make_unique<DividedMessage>(std::move(source));
}

void Checker::SetSource(std::string_view ansiSource) {
  EndRun();
  message_.reset();
  message_ = std::make_unique<DividedMessage>(ansiSource);
}

void Checker::EndRun() { settings_.EndRun(); }

void Checker::CollectRecipientDomains(const char* to, const char* cc, const char* bcc) {
  recipientDomains_ = pw::CollectRecipientDomains(to, cc, bcc);
}

}  // namespace pw
