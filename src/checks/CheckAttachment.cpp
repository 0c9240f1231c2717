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

  // One pass finds every keyword; the findings then follow the file's order.
  const checks::KeywordList& keywords = settings->AttachmentKeywords();
  const std::vector<std::size_t> positions = keywords.search->FirstPositions(message_->Body());
  for (std::size_t i = 0; i < positions.size(); ++i) {
    if (positions[i] == std::u16string_view::npos) continue;
    checks::KeywordFinding& found = findings.keywords.emplace_back();
    found.element = i;
    found.keyword = keywords.keywords[i];
    found.position = positions[i];
    found.length = checks::SearchForm(found.keyword).size();
  }
  return findings;
}

int TCheckSign::CheckAttachment() { return Ask(checks::AttachmentPrompts(FindAttachment())); }

}  // namespace pw
