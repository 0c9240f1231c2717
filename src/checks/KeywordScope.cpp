#include "checks/KeywordScope.h"

#include <algorithm>

namespace pw::checks {

bool ScopeSwitchOn(const std::optional<std::u16string>& value) { return value && *value == u"1"; }

bool IsQuotedLine(std::u16string_view line) {
  for (const char16_t c : line) {
    if (c == u' ' || c == u'\u3000') continue;
    return c == u'>' || c == u'\uFF1E';
  }
  return false;
}

BodyScope ScopeOfBody(std::u16string_view body, const std::vector<std::size_t>& lineStarts, ScopeSwitches switches,
                      const std::vector<TextSegment>& signatures) {
  BodyScope scope;
  if (switches.quotes) {
    for (std::size_t i = 0; i < lineStarts.size(); ++i) {
      const std::size_t begin = std::min(lineStarts[i], body.size());
      const std::size_t end = i + 1 < lineStarts.size() ? std::min(lineStarts[i + 1], body.size()) : body.size();
      if (begin < end && IsQuotedLine(body.substr(begin, end - begin))) {
        scope.leftOut.push_back({LeftOut::Why::QuotedLine, {begin, end}, i + 1});
      }
    }
  }
  if (switches.signature) {
    for (const TextSegment& signature : signatures) {
      if (signature.begin < signature.end) scope.leftOut.push_back({LeftOut::Why::Signature, signature, 0});
    }
    std::stable_sort(scope.leftOut.begin(), scope.leftOut.end(),
                     [](const LeftOut& a, const LeftOut& b) { return a.where.begin < b.where.begin; });
  }

  std::size_t from = 0;
  for (const LeftOut& part : scope.leftOut) {
    if (part.where.begin > from) scope.kept.push_back({from, part.where.begin});
    from = std::max(from, part.where.end);
  }
  if (from < body.size()) scope.kept.push_back({from, body.size()});
  return scope;
}

const LeftOut* LeftOutAt(const BodyScope& scope, std::size_t position, std::size_t length) {
  const std::size_t end = position + std::max<std::size_t>(length, 1);
  for (const LeftOut& part : scope.leftOut) {
    if (part.where.begin >= end) break;
    if (part.where.end > position) return &part;
  }
  return nullptr;
}

}  // namespace pw::checks
