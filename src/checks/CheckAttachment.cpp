/*
 * Looks for attachment keywords in the message only when it carries no file, and turns the
 * findings into prompts.
 */
#include "checks/Checker.h"

#include "checks/ScopedSearch.h"

namespace pw {

checks::AttachmentFindings Checker::FindAttachment(checks::KeywordDetail detail) {
  checks::AttachmentFindings findings;
  if (!message_) return findings;
  if (!message_->HasNoFile()) {
    // Returns before the settings are asked for, so settingsLoaded stays false here even when
    // settings exist.
    findings.attached = true;
    return findings;
  }
  checks::CheckSettings* settings = settings_.RunSettings();
  if (!settings) return findings;
  findings.settingsLoaded = true;

  findings.scope = settings->Scope().attachment;
  checks::FindScopedKeywords(settings->AttachmentKeywords(), *settings, *message_, findings.scope, detail,
                             findings.keywords, findings.leftOut);
  return findings;
}

int Checker::CheckAttachment() { return Ask(checks::AttachmentPrompts(FindAttachment())); }

}  // namespace pw
