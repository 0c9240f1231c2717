#include "checks/SettingsDocument.h"
#include "checks/uPostwarden.h"
#include "platform/text.h"

namespace pw {

checks::AttachmentFindings TCheckSign::FindAttachment() {
  checks::AttachmentFindings findings;
  if (!message_) return findings;
  if (!message_->HasNoFile()) {
    findings.attached = true;
    return findings;
  }
  checks::CheckSettings* settings = OpenSettings();
  if (!settings) return findings;
  findings.settingsLoaded = true;

  findings.keywords = checks::FindKeywords(settings->AttachmentKeywords(), message_->Body());
  return findings;
}

int TCheckSign::CheckAttachment() { return Ask(checks::AttachmentPrompts(FindAttachment())); }

}  // namespace pw
