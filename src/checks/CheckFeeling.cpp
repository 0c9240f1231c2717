/*
 * Finds the feeling keywords in the message, gives each its confirmation message and turns the
 * findings into prompts.
 */
#include "checks/Checker.h"

#include "checks/ScopedSearch.h"

namespace pw {

checks::FeelingFindings Checker::FindFeeling(checks::KeywordDetail detail) {
  checks::FeelingFindings findings;
  if (!message_) return findings;
  checks::CheckSettings* settings = settings_.RunSettings();
  if (!settings) return findings;
  findings.settingsLoaded = true;

  const checks::KeywordList& keywords = settings->FeelingKeywords();
  findings.scope = settings->Scope().feeling;
  checks::FindScopedKeywords(keywords, *settings, *message_, findings.scope, detail, findings.keywords,
                             findings.leftOut);
  // The element is the keyword's place in FeelingKeywords(), which ConfirmationMessage expects;
  // only keywords that were found cost a lookup.
  for (checks::KeywordFinding& found : findings.keywords) found.message = settings->ConfirmationMessage(found.element);
  return findings;
}

int Checker::CheckFeeling() { return Ask(checks::FeelingPrompts(FindFeeling())); }

}  // namespace pw
