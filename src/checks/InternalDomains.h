#pragma once

// Which recipient domains count as the company's own. An entry
// "example.co.jp" is that domain; "*.example.co.jp" is any domain below it,
// not the domain itself. Texts are Shift_JIS and are taken character by
// character: only ASCII letters that stand as characters of their own have a
// case, a byte inside a double-byte character is never a letter, a dot, a
// blank or '@'. Blanks around an entry do not count, and one final dot on
// either side does not either ("example.co.jp." names the same domain). A
// domain with an empty label ("a..jp", ".jp", "") is no domain of anyone's
// and is never covered.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pw::checks {

// Why an entry can never match a domain.
enum class InternalDomainFlaw {
  None,
  Empty,
  BlankInside,
  AtSign,             // an address or "@domain", never a domain
  MisplacedWildcard,  // '*' anywhere but a leading "*."
  EmptyLabel,         // two dots in a row, or a dot first
};

InternalDomainFlaw FlawOf(std::string_view entry);

// Whether `entry` covers `domain`; false for an entry with a flaw.
bool InternalDomainMatches(std::string_view entry, std::string_view domain);

// The first entry that covers `domain`, by its place in `entries`, trying
// each in turn.
std::optional<std::size_t> MatchingInternalDomain(const std::vector<std::string>& entries, std::string_view domain);

// The two spellings mean the same entry.
bool SameInternalDomain(std::string_view a, std::string_view b);
// What two entries that mean the same have in common: equal for them and
// only for them. Nothing for an empty entry.
std::optional<std::string> InternalDomainKey(std::string_view entry);

// ASCII letters folded to lower case, every other character as it is.
std::string FoldedDomain(std::string_view domain);

// The entries looked up by a domain's text rather than tried one by one:
// the answer is MatchingInternalDomain's, in time that grows with the
// domain's labels, not with the entries.
class InternalDomainIndex {
 public:
  explicit InternalDomainIndex(const std::vector<std::string>& entries);
  InternalDomainIndex(const InternalDomainIndex&) = delete;
  InternalDomainIndex& operator=(const InternalDomainIndex&) = delete;

  std::optional<std::size_t> Match(std::string_view domain) const;

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  using Places = std::unordered_map<std::string, std::size_t, Hash, std::equal_to<>>;

  // Each folded domain without its final dot, with the place of the first
  // entry that names it: the exact entries, and the "*." entries by what
  // follows "*.".
  Places exact_;
  Places below_;
};

}  // namespace pw::checks
