#include "checks/ScopedSearch.h"
#include "checks/SettingsDocument.h"
#include "checks/Checker.h"
#include "platform/text.h"

namespace pw {

checks::FeelingFindings Checker::FindFeeling(checks::KeywordDetail detail) {
  checks::FeelingFindings findings;
  if (!message_) return findings;
  checks::CheckSettings* settings = OpenSettings();
  if (!settings) return findings;
  findings.settingsLoaded = true;

  const checks::KeywordList& keywords = settings->FeelingKeywords();
  findings.scope = settings->Scope().feeling;
  checks::FindScopedKeywords(keywords, *settings, *message_, findings.scope, detail, findings.keywords,
                             findings.leftOut);
  for (checks::KeywordFinding& found : findings.keywords) {
    std::string confirmation;
    if (checks::FirstChildElementText(*keywords.elements[found.element], u"message_of_custmized", confirmation)) {
      found.message = std::move(confirmation);
    }
  }
  return findings;
}

int Checker::CheckFeeling() { return Ask(checks::FeelingPrompts(FindFeeling())); }

}  // namespace pw
