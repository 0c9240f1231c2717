#pragma once

// Searches of the body whose time stays linear in the text and the pattern
// lengths, however the two are made: every check may meet a body of many
// megabytes and a keyword, signature or boundary of thousands of characters
// while the user's window waits.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pw::checks {

// Where `needle` first begins in `haystack`, comparing UTF-16 code units
// exactly; npos when it does not occur or is empty.
std::size_t FindFirst(std::u16string_view haystack, std::u16string_view needle);
// The same on bytes.
std::size_t FindFirst(std::string_view haystack, std::string_view needle);

// A part of a text, [begin, end) in code units.
struct TextSegment {
  std::size_t begin = 0;
  std::size_t end = 0;
};

// Which of many keywords occur in a text, found in one pass over it
// (Aho-Corasick on UTF-16 code units). An empty keyword never occurs; equal
// keywords occur together.
class KeywordSearch {
 public:
  explicit KeywordSearch(const std::vector<std::u16string>& keywords);

  // One flag per keyword, in the keywords' order.
  std::vector<bool> Occurring(std::u16string_view text) const;
  // Where each keyword first begins in the text, in the keywords' order;
  // npos for one that does not occur. The same pass as Occurring.
  std::vector<std::size_t> FirstPositions(std::u16string_view text) const;
  // The same, for occurrences that lie wholly inside one of the segments,
  // which are in order and do not overlap; positions count from the start
  // of the text. Still one pass over the segments.
  std::vector<std::size_t> FirstPositions(std::u16string_view text, const std::vector<TextSegment>& segments) const;

 private:
  struct Edge {
    char16_t unit;
    std::uint32_t target;
  };
  struct State {
    std::uint32_t fail = 0;
    std::uint32_t firstEdge = 0;  // into edges_, sorted by unit
    std::uint32_t edgeCount = 0;
    std::int32_t denseRow = -1;  // into dense_, for a state of many edges
    bool ends = false;           // a keyword ends here
  };

  // Marks every state that the text reaches; with `firstEnds`, also where
  // each was first reached (the end of its first occurrence).
  std::vector<unsigned char> Scan(std::u16string_view text, const std::vector<TextSegment>& segments,
                                  std::vector<std::size_t>* firstEnds) const;
  void MakeSymbols();
  void MakeDenseRows();
  std::uint32_t Child(std::uint32_t state, char16_t unit) const;

  std::vector<State> states_;                // 0 is the root
  std::vector<Edge> edges_;
  // Every unit that some keyword holds has a number from 1; the others 0.
  std::uint32_t Symbol(char16_t unit) const { return symbolOf_[pageStart_[unit >> 8] + (unit & 0xFF)]; }
  std::vector<std::uint32_t> pageStart_;
  std::vector<std::uint32_t> symbolOf_;
  std::size_t symbols_ = 0;
  std::vector<std::uint32_t> rootNext_;  // the root's step for every number
  // Many keywords make states with many edges; they step through a row of
  // every number.
  std::vector<std::uint32_t> dense_;
  std::vector<std::uint32_t> keywordState_;  // 0 for an empty keyword
  std::vector<std::size_t> keywordLength_;
  std::uint32_t endStates_ = 0;
};

}  // namespace pw::checks
