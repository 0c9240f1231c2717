#pragma once

// Which recipient domains count as the company's own. An entry
// "example.co.jp" is that domain; "*.example.co.jp" is any domain below it,
// not the domain itself. Letter case is ignored (ASCII), and blanks around an
// entry do not count.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pw::checks {

// Why an entry can never match a domain.
enum class InternalDomainFlaw {
  None,
  Empty,
  BlankInside,
  AtSign,             // an address or "@domain", never a domain
  MisplacedWildcard,  // '*' anywhere but a leading "*."
};

InternalDomainFlaw FlawOf(std::string_view entry);

// Whether `entry` covers `domain`; false for an entry with a flaw.
bool InternalDomainMatches(std::string_view entry, std::string_view domain);

// The first entry that covers `domain`, by its place in `entries`.
std::optional<std::size_t> MatchingInternalDomain(const std::vector<std::string>& entries, std::string_view domain);

// The two spellings mean the same entry.
bool SameInternalDomain(std::string_view a, std::string_view b);

// ASCII letters folded to lower case, other bytes as they are.
std::string FoldedDomain(std::string_view domain);

}  // namespace pw::checks
