/*
 * Splits a body into the stretches a keyword check searches and those it leaves out, then tells
 * which left-out part an occurrence touches. ScopeOfBody gathers the parts, orders them by where
 * they begin and derives the kept stretches from the gaps; LeftOutsAt depends on that order for
 * its single walk.
 */
#include "checks/KeywordScope.h"

#include <algorithm>
#include <numeric>

namespace pw::checks {

bool IsQuotedLine(std::u16string_view line) {
  for (const char16_t c : line) {
    if (c == u' ' || c == u'\u3000') continue;
    return c == u'>' || c == u'\uFF1E';
  }
  return false;
}

BodyScope ScopeOfBody(std::u16string_view body, const LineStarts& lineStarts, ScopeSwitches switches,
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
    // Quoted lines were pushed first, so the stable sort keeps one ahead of a signature that
    // begins at the same place.
    std::stable_sort(scope.leftOut.begin(), scope.leftOut.end(),
                     [](const LeftOut& a, const LeftOut& b) { return a.where.begin < b.where.begin; });
  }

  std::size_t from = 0;
  for (const LeftOut& part : scope.leftOut) {
    if (part.where.begin > from) scope.kept.push_back({from, part.where.begin});
    // Parts may overlap: with {5, 12} and {8, 10} in a body of 20, max holds `from` at 12, so {0,
    // 5} and {12, 20} are kept.
    from = std::max(from, part.where.end);
  }
  if (from < body.size()) scope.kept.push_back({from, body.size()});
  return scope;
}

std::vector<const LeftOut*> LeftOutsAt(const BodyScope& scope, const std::vector<TextSegment>& occurrences) {
  std::vector<std::size_t> order(occurrences.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return occurrences[a].begin < occurrences[b].begin; });
  // The parts are in order of where they begin, and a part that ends before
  // one occurrence ends before every later one too: the first part that an
  // occurrence may touch only moves on.
  std::vector<const LeftOut*> parts(occurrences.size(), nullptr);
  std::size_t first = 0;
  for (const std::size_t i : order) {
    const std::size_t position = occurrences[i].begin;
    const std::size_t end = std::max(occurrences[i].end, position + 1);
    while (first < scope.leftOut.size() && scope.leftOut[first].where.end <= position) ++first;
    // The pointers lead into scope.leftOut, so `scope` must outlive the result unchanged.
    if (first < scope.leftOut.size() && scope.leftOut[first].where.begin < end) parts[i] = &scope.leftOut[first];
  }
  return parts;
}

}  // namespace pw::checks
