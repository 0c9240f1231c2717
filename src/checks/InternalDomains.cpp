/*
 * Decides whether a recipient's domain is covered by an entry, either an exact one or a "*." one.
 * An entry is trimmed, checked by FlawOf and reduced by ComparedDomain; a domain goes through
 * ComparedDomain alone, so both sides meet in one spelling and plain comparison is enough. The
 * list can be tried entry by entry, or loaded once into InternalDomainIndex, whose two maps are
 * filled in the constructor and only read by Match. Both ways answer with the lowest place that
 * covers the domain.
 */
#include "checks/InternalDomains.h"

#include <algorithm>

#include "platform/text.h"

namespace pw::checks {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Calls `visit(at, length)` for each character of the text in turn.
template <typename Visit>
void ForEachCharacter(std::string_view text, Visit visit) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = CharLength(text, at);
    visit(at, length);
    at += length;
  }
}

// Whether the single-byte character `c` stands anywhere in the text as a
// character of its own.
bool HoldsCharacter(std::string_view text, char c) {
  bool found = false;
  ForEachCharacter(text, [&](std::size_t at, std::size_t length) { found = found || (length == 1 && text[at] == c); });
  return found;
}

std::string_view Trimmed(std::string_view text) {
  // These starting values leave first >= end when the text is empty or all blanks, which gives the
  // empty view. For " a b " they become 1 and 4, so the inner blank stays.
  std::size_t first = text.size();
  std::size_t end = 0;
  ForEachCharacter(text, [&](std::size_t at, std::size_t length) {
    if (length == 1 && IsBlank(text[at])) return;
    first = std::min(first, at);
    end = at + length;
  });
  return first < end ? text.substr(first, end - first) : std::string_view();
}

// The domain as it is compared: folded, without one final dot; nothing when
// a label is empty.
std::optional<std::string> ComparedDomain(std::string_view domain) {
  std::string folded;
  folded.reserve(domain.size());
  bool labelEmpty = true;  // nothing since the last dot, or since the start
  bool emptyLabel = false;
  ForEachCharacter(domain, [&](std::size_t at, std::size_t length) {
    const char c = domain[at];
    if (length == 1 && c == '.') {
      // In "a..jp" the second dot finds labelEmpty still true; in ".jp" the first dot does,
      // because the flag starts out true.
      emptyLabel = emptyLabel || labelEmpty;
      labelEmpty = true;
    } else {
      labelEmpty = false;
    }
    if (length == 1 && c >= 'A' && c <= 'Z') {
      folded += static_cast<char>(c - 'A' + 'a');
    } else {
      // The whole character goes over at once, so a trail byte with the value of a capital letter
      // is not folded.
      folded.append(domain, at, length);
    }
  });
  // A final dot names the same domain; what stands before it must not be
  // empty.
  if (labelEmpty && !folded.empty() && folded.back() == '.' && !emptyLabel) {
    folded.pop_back();
    return folded.empty() ? std::nullopt : std::optional<std::string>(std::move(folded));
  }
  if (emptyLabel || labelEmpty) return std::nullopt;
  return folded;
}

struct ParsedEntry {
  bool below = false;  // "*.x": the domains below x
  std::string domain;  // x as it is compared
};

std::optional<ParsedEntry> Parsed(std::string_view entry) {
  // ComparedDomain looks only at labels and would accept "a b" or "x@y"; FlawOf has to turn those
  // away first.
  if (FlawOf(entry) != InternalDomainFlaw::None) return std::nullopt;
  const std::string_view text = Trimmed(entry);
  ParsedEntry parsed;
  parsed.below = text.starts_with("*.");
  std::optional<std::string> domain = ComparedDomain(parsed.below ? text.substr(2) : text);
  if (!domain) return std::nullopt;
  parsed.domain = std::move(*domain);
  return parsed;
}

// Calls `visit(suffix)` for each domain that `domain` lies below, nearest
// first: what follows each of its dots.
template <typename Visit>
void ForEachParent(std::string_view domain, Visit visit) {
  ForEachCharacter(domain, [&](std::size_t at, std::size_t length) {
    // "a.b.jp" gives "b.jp", then "jp", but never itself, which is why "*.b.jp" does not cover
    // "b.jp". The suffixes are views into `domain`.
    if (length == 1 && domain[at] == '.') visit(domain.substr(at + 1));
  });
}

}  // namespace

// Unlike ComparedDomain this keeps a final dot and empty labels, so it has a result for every
// text.
std::string FoldedDomain(std::string_view domain) {
  std::string folded;
  folded.reserve(domain.size());
  ForEachCharacter(domain, [&](std::size_t at, std::size_t length) {
    const char c = domain[at];
    if (length == 1 && c >= 'A' && c <= 'Z') {
      folded += static_cast<char>(c - 'A' + 'a');
    } else {
      folded.append(domain, at, length);
    }
  });
  return folded;
}

// The order of the tests decides which flaw is reported when there are several: "a b@c" is
// BlankInside, not AtSign.
InternalDomainFlaw FlawOf(std::string_view entry) {
  const std::string_view text = Trimmed(entry);
  if (text.empty()) return InternalDomainFlaw::Empty;
  bool blank = false;
  ForEachCharacter(text, [&](std::size_t at, std::size_t length) { blank = blank || (length == 1 && IsBlank(text[at])); });
  if (blank) return InternalDomainFlaw::BlankInside;
  if (HoldsCharacter(text, '@')) return InternalDomainFlaw::AtSign;
  // Only one leading "*." is taken off: "*." leaves nothing and "*.*.jp" leaves "*.jp", both
  // MisplacedWildcard, while "*..jp" leaves ".jp" and is an EmptyLabel.
  const std::string_view rest = text.starts_with("*.") ? text.substr(2) : text;
  if (rest.empty() || HoldsCharacter(rest, '*')) return InternalDomainFlaw::MisplacedWildcard;
  if (!ComparedDomain(rest)) return InternalDomainFlaw::EmptyLabel;
  return InternalDomainFlaw::None;
}

bool InternalDomainMatches(std::string_view entry, std::string_view domain) {
  const std::optional<ParsedEntry> parsed = Parsed(entry);
  const std::optional<std::string> compared = ComparedDomain(domain);
  if (!parsed || !compared) return false;
  if (!parsed->below) return *compared == parsed->domain;
  bool below = false;
  ForEachParent(*compared, [&](std::string_view parent) { below = below || parent == parsed->domain; });
  return below;
}

std::optional<std::size_t> MatchingInternalDomain(const std::vector<std::string>& entries, std::string_view domain) {
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (InternalDomainMatches(entries[i], domain)) return i;
  }
  return std::nullopt;
}

// A flawed entry's key cannot equal a valid one's: folding leaves the flaw in place, and a valid
// key is itself a valid entry.
std::optional<std::string> InternalDomainKey(std::string_view entry) {
  const std::string_view text = Trimmed(entry);
  if (text.empty()) return std::nullopt;
  if (const std::optional<ParsedEntry> parsed = Parsed(text)) {
    return (parsed->below ? "*." : "") + parsed->domain;
  }
  // An entry that never matches is still the same entry as its other
  // spellings by case.
  return FoldedDomain(text);
}

bool SameInternalDomain(std::string_view a, std::string_view b) {
  const std::optional<std::string> keyA = InternalDomainKey(a);
  // Two empty optionals compare equal, so keyA is tested first; otherwise two blank entries would
  // count as the same.
  return keyA && keyA == InternalDomainKey(b);
}

InternalDomainIndex::InternalDomainIndex(const std::vector<std::string>& entries) {
  for (std::size_t i = 0; i < entries.size(); ++i) {
    std::optional<ParsedEntry> parsed = Parsed(entries[i]);
    // try_emplace keeps the place already stored, so "a.jp" at 0 wins over "A.JP." at 1. Flawed
    // entries are skipped but still counted in i, which keeps places true to `entries`.
    if (parsed) (parsed->below ? below_ : exact_).try_emplace(std::move(parsed->domain), i);
  }
}

std::optional<std::size_t> InternalDomainIndex::Match(std::string_view domain) const {
  const std::optional<std::string> compared = ComparedDomain(domain);
  if (!compared) return std::nullopt;
  std::optional<std::size_t> first;
  const auto consider = [&first](const Places& places, std::string_view key) {
    const auto found = places.find(key);
    // The lowest place wins, not the closest match: with "*.b.jp" at 0 and "a.b.jp" at 1, "a.b.jp"
    // first finds 1, then 0 through its parent.
    if (found != places.end() && (!first || found->second < *first)) first = found->second;
  };
  consider(exact_, *compared);
  if (!below_.empty()) ForEachParent(*compared, [&](std::string_view parent) { consider(below_, parent); });
  return first;
}

}  // namespace pw::checks
