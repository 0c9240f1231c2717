#include "checks/TextSearch.h"

#include <algorithm>
#include <deque>

namespace pw::checks {

namespace {

constexpr std::size_t npos = std::u16string_view::npos;

// Knuth-Morris-Pratt from `from` on: linear whatever the texts are.
template <typename Char>
std::size_t FindByPrefixTable(std::basic_string_view<Char> haystack, std::basic_string_view<Char> needle,
                              std::size_t from) {
  const std::size_t m = needle.size();
  // border[i]: the length of the longest proper border of needle[0..i].
  std::vector<std::size_t> border(m, 0);
  for (std::size_t i = 1, k = 0; i < m; ++i) {
    while (k > 0 && needle[i] != needle[k]) k = border[k - 1];
    if (needle[i] == needle[k]) ++k;
    border[i] = k;
  }
  for (std::size_t i = from, k = 0; i < haystack.size(); ++i) {
    while (k > 0 && haystack[i] != needle[k]) k = border[k - 1];
    if (haystack[i] == needle[k]) ++k;
    if (k == m) return i + 1 - m;
  }
  return npos;
}

template <typename Char>
std::size_t FindFirstOf(std::basic_string_view<Char> haystack, std::basic_string_view<Char> needle) {
  const std::size_t n = haystack.size();
  const std::size_t m = needle.size();
  if (m == 0 || m > n) return npos;
  // The plain search is the fastest on real text; only when its comparisons
  // start to cost more than the text is long does the table search take over.
  const Char first = needle[0];
  std::size_t spent = 0;
  for (std::size_t pos = 0;; ++pos) {
    pos = haystack.find(first, pos);
    if (pos == npos || pos + m > n) return npos;
    std::size_t i = 1;
    while (i < m && haystack[pos + i] == needle[i]) ++i;
    if (i == m) return pos;
    spent += i;
    if (spent > n + m) return FindByPrefixTable(haystack, needle, pos + 1);
  }
}

}  // namespace

std::size_t FindFirst(std::u16string_view haystack, std::u16string_view needle) {
  return FindFirstOf(haystack, needle);
}

std::size_t FindFirst(std::string_view haystack, std::string_view needle) { return FindFirstOf(haystack, needle); }

KeywordSearch::KeywordSearch(const std::vector<std::u16string>& keywords) {
  // The trie is built from the keywords in sorted order: each shares with
  // the one before it the path of their common prefix, and a state's edges
  // come out in the order of their units. No state needs a list of its own.
  std::vector<std::uint32_t> order(keywords.size());
  for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) { return keywords[a] < keywords[b]; });

  struct Made {
    std::uint32_t parent;
    Edge edge;
  };
  std::vector<Made> made;
  std::vector<bool> ends(1, false);
  std::vector<std::uint32_t> path(1, 0);  // path[d]: the state after d units of the previous keyword
  const std::u16string* previous = nullptr;
  keywordState_.assign(keywords.size(), 0);
  keywordLength_.resize(keywords.size());
  for (const std::uint32_t k : order) {
    const std::u16string& keyword = keywords[k];
    std::size_t shared = 0;
    if (previous) {
      const std::size_t most = std::min(previous->size(), keyword.size());
      while (shared < most && (*previous)[shared] == keyword[shared]) ++shared;
    }
    path.resize(shared + 1);
    for (std::size_t d = shared; d < keyword.size(); ++d) {
      const auto next = static_cast<std::uint32_t>(ends.size());
      made.push_back({path.back(), {keyword[d], next}});
      ends.push_back(false);
      path.push_back(next);
    }
    const std::uint32_t state = path.back();
    if (state != 0 && !ends[state]) {
      ends[state] = true;
      ++endStates_;
    }
    keywordState_[k] = state;
    keywordLength_[k] = keyword.size();
    previous = &keyword;
  }

  // Edges grouped by the state they leave, each group in the order made,
  // which is the order of the units.
  states_.resize(ends.size());
  for (const Made& m : made) ++states_[m.parent].edgeCount;
  std::uint32_t first = 0;
  for (State& state : states_) {
    state.firstEdge = first;
    first += state.edgeCount;
  }
  edges_.resize(made.size());
  std::vector<std::uint32_t> filled(states_.size(), 0);
  for (const Made& m : made) edges_[states_[m.parent].firstEdge + filled[m.parent]++] = m.edge;
  for (std::size_t s = 0; s < states_.size(); ++s) states_[s].ends = ends[s];
  MakeSymbols();
  rootNext_.assign(symbols_, 0);
  MakeDenseRows();
  for (std::uint32_t e = 0; e < states_[0].edgeCount; ++e) rootNext_[Symbol(edges_[e].unit)] = edges_[e].target;

  // Failure links in breadth-first order: each state falls back to the
  // longest proper suffix of its path that is also a path from the root.
  std::deque<std::uint32_t> queue;
  for (std::uint32_t e = 0; e < states_[0].edgeCount; ++e) queue.push_back(edges_[e].target);
  while (!queue.empty()) {
    const std::uint32_t s = queue.front();
    queue.pop_front();
    for (std::uint32_t e = states_[s].firstEdge; e < states_[s].firstEdge + states_[s].edgeCount; ++e) {
      const auto [unit, target] = edges_[e];
      std::uint32_t f = states_[s].fail;
      while (f != 0 && Child(f, unit) == 0) f = states_[f].fail;
      states_[target].fail = f == 0 ? rootNext_[Symbol(unit)] : Child(f, unit);
      queue.push_back(target);
    }
  }
}

void KeywordSearch::MakeSymbols() {
  // Numbers in blocks of 256 units, a block only where keywords have units;
  // block 0 numbers every unit 0.
  pageStart_.assign(0x100, 0);
  symbolOf_.assign(0x100, 0);
  bool pageUsed[0x100] = {};
  for (const Edge& edge : edges_) pageUsed[edge.unit >> 8] = true;
  for (std::uint32_t page = 0; page < 0x100; ++page) {
    if (!pageUsed[page]) continue;
    pageStart_[page] = static_cast<std::uint32_t>(symbolOf_.size());
    symbolOf_.resize(symbolOf_.size() + 0x100, 0);
  }
  for (const Edge& edge : edges_) symbolOf_[pageStart_[edge.unit >> 8] + (edge.unit & 0xFF)] = 1;
  std::uint32_t count = 0;
  for (std::size_t i = 0x100; i < symbolOf_.size(); ++i) {
    if (symbolOf_[i] != 0) symbolOf_[i] = ++count;
  }
  symbols_ = count + 1;
}

void KeywordSearch::MakeDenseRows() {
  constexpr std::uint32_t kManyEdges = 16;
  constexpr std::size_t kMostEntries = std::size_t{1} << 22;
  for (std::size_t s = 1; s < states_.size(); ++s) {
    State& state = states_[s];
    if (state.edgeCount < kManyEdges || dense_.size() + symbols_ > kMostEntries) continue;
    state.denseRow = static_cast<std::int32_t>(dense_.size() / symbols_);
    dense_.resize(dense_.size() + symbols_, 0);
    std::uint32_t* row = dense_.data() + static_cast<std::size_t>(state.denseRow) * symbols_;
    for (std::uint32_t e = state.firstEdge; e < state.firstEdge + state.edgeCount; ++e) {
      row[Symbol(edges_[e].unit)] = edges_[e].target;
    }
  }
}

std::uint32_t KeywordSearch::Child(std::uint32_t state, char16_t unit) const {
  if (states_[state].denseRow >= 0) {
    return dense_[static_cast<std::size_t>(states_[state].denseRow) * symbols_ + Symbol(unit)];
  }
  const Edge* begin = edges_.data() + states_[state].firstEdge;
  const Edge* end = begin + states_[state].edgeCount;
  const Edge* it = std::lower_bound(begin, end, unit, [](const Edge& e, char16_t u) { return e.unit < u; });
  return it != end && it->unit == unit ? it->target : 0;
}

std::vector<unsigned char> KeywordSearch::Scan(std::u16string_view text, const std::vector<TextSegment>& segments,
                                               std::vector<std::size_t>* firstEnds) const {
  if (endStates_ == 0) return {};
  if (firstEnds) firstEnds->assign(states_.size(), npos);
  // A state once seen has had its whole failure chain seen too, so the
  // marking stops there and every state is marked at most once.
  std::vector<unsigned char> seen(states_.size(), 0);
  std::uint32_t unseenEnds = endStates_;
  for (const TextSegment& segment : segments) {
    // Each segment starts from the root, so no match runs from one into the next.
    std::uint32_t s = 0;
    const std::size_t n = std::min(segment.end, text.size());
    std::size_t at = std::min(segment.begin, n);
    while (unseenEnds > 0) {
      if (s == 0) {
        // Most of a body begins no keyword: it is stepped over in a tight loop.
        while (at < n && rootNext_[Symbol(text[at])] == 0) ++at;
        if (at == n) break;
        s = rootNext_[Symbol(text[at++])];
      } else {
        if (at == n) break;
        if (Symbol(text[at]) == 0) {
          // No keyword holds this unit, so no match can run through it.
          s = 0;
          ++at;
          continue;
        }
        const std::uint32_t next = Child(s, text[at]);
        if (next == 0) {
          // The same unit again, from the longest suffix that may go on.
          s = states_[s].fail;
          continue;
        }
        s = next;
        ++at;
      }
      for (std::uint32_t v = s; v != 0 && !seen[v]; v = states_[v].fail) {
        seen[v] = 1;
        if (firstEnds) (*firstEnds)[v] = at;
        if (states_[v].ends) --unseenEnds;
      }
    }
  }
  return seen;
}

std::vector<bool> KeywordSearch::Occurring(std::u16string_view text) const {
  std::vector<bool> found(keywordState_.size(), false);
  const std::vector<unsigned char> seen = Scan(text, {{0, text.size()}}, nullptr);
  if (seen.empty()) return found;
  for (std::size_t i = 0; i < keywordState_.size(); ++i) found[i] = keywordState_[i] != 0 && seen[keywordState_[i]];
  return found;
}

std::vector<std::size_t> KeywordSearch::FirstPositions(std::u16string_view text) const {
  return FirstPositions(text, {{0, text.size()}});
}

std::vector<std::size_t> KeywordSearch::FirstPositions(std::u16string_view text,
                                                       const std::vector<TextSegment>& segments) const {
  std::vector<std::size_t> positions(keywordState_.size(), npos);
  std::vector<std::size_t> firstEnds;
  const std::vector<unsigned char> seen = Scan(text, segments, &firstEnds);
  if (seen.empty()) return positions;
  for (std::size_t i = 0; i < keywordState_.size(); ++i) {
    const std::uint32_t state = keywordState_[i];
    if (state != 0 && seen[state]) positions[i] = firstEnds[state] - keywordLength_[i];
  }
  return positions;
}

}  // namespace pw::checks
