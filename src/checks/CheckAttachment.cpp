#include "checks/ScopedSearch.h"
#include "checks/SettingsDocument.h"
#include "checks/Checker.h"
#include "platform/text.h"

namespace pw {

checks::AttachmentFindings Checker::FindAttachment(checks::KeywordDetail detail) {
  checks::AttachmentFindings findings;
  if (!message_) return findings;
  if (!message_->HasNoFile()) {
    findings.attached = true;
    return findings;
  }
  checks::CheckSettings* settings = OpenSettings();
  if (!settings) return findings;
  findings.settingsLoaded = true;

  findings.scope = settings->Scope().attachment;
  checks::FindScopedKeywords(settings->AttachmentKeywords(), *settings, *message_, findings.scope, detail,
                             findings.keywords, findings.leftOut);
  return findings;
}

int Checker::CheckAttachment() { return Ask(checks::AttachmentPrompts(FindAttachment())); }

}  // namespace pw
