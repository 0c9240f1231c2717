/*
 * Runs a keyword list over a message body with quotes or the closing signature left out, and on
 * request reports which keywords turn up only there. The switches lead to the signature places,
 * those to the kept segments, and the list's search then walks these. A second, whole-body lookup,
 * whose positions CheckSettings keeps, supplies the keywords that the kept parts lack.
 */
#include "checks/ScopedSearch.h"

#include "checks/DividedMessage.h"

namespace pw::checks {

namespace {

constexpr std::size_t npos = std::u16string_view::npos;

}  // namespace

TailMatch FindInTail(std::u16string_view body, std::size_t ansiLength, std::u16string_view searchForm) {
  TailMatch match;
  // A text of 4 double-byte characters has 8 bytes, so in a body of 100 units the window starts at
  // 92 and a match may begin anywhere from 92 to 96. A body no longer than the byte count is
  // searched whole.
  match.windowStart = ansiLength < body.size() ? body.size() - ansiLength : 0;
  const std::size_t at = FindFirst(body.substr(match.windowStart), searchForm);
  if (at != npos) match.at = match.windowStart + at;
  return match;
}

std::vector<TextSegment> UsedSignaturePlaces(const SignatureList& signatures, std::u16string_view body) {
  std::vector<TextSegment> places;
  for (std::size_t i = 0; i < signatures.texts.size(); ++i) {
    const TailMatch match = FindInTail(body, signatures.texts[i].size(), signatures.searchForms[i]);
    if (match.at != npos) places.push_back({match.at, match.at + signatures.searchForms[i].size()});
  }
  return places;
}

void FindScopedKeywords(const KeywordList& list, CheckSettings& settings, const DividedMessage& message,
                        ScopeSwitches switches, KeywordDetail detail, std::vector<KeywordFinding>& found,
                        std::vector<LeftOutFinding>& leftOut) {
  const std::u16string_view body = message.Body();
  if (!switches.Any()) {
    // leftOut stays as the caller passed it, and the positions come from the stored whole-body
    // walk.
    found = KeywordFindingsAt(list, settings.FirstPositionsInBody(body));
    return;
  }
  const std::vector<TextSegment> signatures =
      switches.signature ? UsedSignaturePlaces(settings.Signatures(), body) : std::vector<TextSegment>{};
  const BodyScope scope = ScopeOfBody(body, message.LineStarts(), switches, signatures);
  found = KeywordFindingsAt(list, list.search->FirstPositions(body, scope.kept));
  if (detail != KeywordDetail::WithLeftOut || scope.leftOut.empty()) return;

  // Every occurrence outside the left-out parts lies inside one kept part, so
  // a keyword that the kept parts lack touches a left-out part wherever it is.
  std::vector<bool> kept(list.keywords.size(), false);
  for (const KeywordFinding& finding : found) kept[finding.element] = true;
  std::vector<KeywordFinding> candidates;
  candidates.reserve(list.keywords.size());
  // These are first places in the whole body, given in list order rather than body order.
  for (KeywordFinding& finding : KeywordFindingsAt(list, settings.FirstPositionsInBody(body))) {
    if (!kept[finding.element]) candidates.push_back(std::move(finding));
  }
  std::vector<TextSegment> occurrences;
  occurrences.reserve(candidates.size());
  for (const KeywordFinding& finding : candidates) {
    occurrences.push_back({finding.position, finding.position + finding.length});
  }
  const std::vector<const LeftOut*> parts = LeftOutsAt(scope, occurrences);
  leftOut.reserve(candidates.size());
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    if (parts[i] != nullptr) leftOut.push_back({std::move(candidates[i]), *parts[i]});
  }
}

}  // namespace pw::checks
