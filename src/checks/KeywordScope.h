#pragma once

// Which parts of the body the keyword checks leave out when the user asks
// them to: quoted lines of a reply and the signature at its end. Off, the
// checks search the whole body.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "checks/LineStarts.h"
#include "checks/TextSearch.h"

namespace pw::checks {

// What one keyword check leaves out.
struct ScopeSwitches {
  bool quotes = false;
  bool signature = false;
  bool Any() const { return quotes || signature; }
};

// The four switches as the settings file holds them.
struct KeywordScope {
  ScopeSwitches attachment;
  ScopeSwitches feeling;
};

// A part of the body that a check left out.
struct LeftOut {
  enum class Why { QuotedLine, Signature };
  Why why = Why::QuotedLine;
  TextSegment where;      // in the body the checks search
  std::size_t line = 0;   // a quoted line's number, from 1
};

// Whether a line counts as quoted: its first character after any half- or
// full-width blanks is ">" or "＞".
bool IsQuotedLine(std::u16string_view line);

// The body split into what a check searches and what it leaves out.
struct BodyScope {
  std::vector<LeftOut> leftOut;     // in order of where they begin
  std::vector<TextSegment> kept;    // in order, between the left-out parts
};

// `lineStarts` as DividedMessage gives them; `signatures` the places of the
// signatures that end the body (they may overlap).
BodyScope ScopeOfBody(std::u16string_view body, const LineStarts& lineStarts, ScopeSwitches switches,
                      const std::vector<TextSegment>& signatures);

// For each occurrence, in the order given, the left-out part that it touches
// first; null when it touches none. An occurrence of length 0 touches the
// character at its position. The parts are walked once for all occurrences.
std::vector<const LeftOut*> LeftOutsAt(const BodyScope& scope, const std::vector<TextSegment>& occurrences);

}  // namespace pw::checks
