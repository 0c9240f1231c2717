/*
 * Turns one shared keyword search over the body into findings for a single list, keeping the
 * positions until another body is searched or ForgetBody runs.
 */
#include "checks/CheckSettings.h"

#include "platform/text.h"

namespace pw::checks {

std::u16string SearchForm(const std::string& ansiText) { return AnsiToUtf16(ansiText); }

const std::vector<std::size_t>& CheckSettings::FirstPositionsInBody(std::u16string_view body) {
  // Compares address and length, not the characters, so ForgetBody must run before a different
  // text can occupy the same memory.
  const bool same = searchedBody_ && searchedBody_->data() == body.data() && searchedBody_->size() == body.size();
  if (!same) {
    bodyPositions_ = FeelingKeywords().search->FirstPositions(body);
    searchedBody_ = body;
  }
  return bodyPositions_;
}

void CheckSettings::ForgetBody() {
  bodyPositions_ = {};
  searchedBody_.reset();
}

std::vector<KeywordFinding> KeywordFindingsAt(const KeywordList& list, const std::vector<std::size_t>& positions) {
  std::vector<KeywordFinding> found;
  for (std::size_t i = 0; i < list.keywords.size(); ++i) {
    // With first 3, keyword 1 reads positions[4]; an index past the end counts as not found.
    const std::size_t at = list.first + i < positions.size() ? positions[list.first + i] : std::u16string_view::npos;
    if (at == std::u16string_view::npos) continue;
    KeywordFinding& finding = found.emplace_back();
    finding.element = i;
    finding.keyword = list.keywords[i];
    finding.position = at;
    finding.length = SearchForm(finding.keyword).size();
  }
  return found;
}

}  // namespace pw::checks
