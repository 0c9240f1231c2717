#include "checks/InternalDomains.h"

namespace pw::checks {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

char Folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualFolded(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Folded(a[i]) != Folded(b[i])) return false;
  }
  return true;
}

}  // namespace

std::string FoldedDomain(std::string_view domain) {
  std::string folded(domain);
  for (char& c : folded) c = Folded(c);
  return folded;
}

InternalDomainFlaw FlawOf(std::string_view entry) {
  const std::string_view text = Trimmed(entry);
  if (text.empty()) return InternalDomainFlaw::Empty;
  for (char c : text) {
    if (IsBlank(c)) return InternalDomainFlaw::BlankInside;
  }
  if (text.find('@') != std::string_view::npos) return InternalDomainFlaw::AtSign;
  const std::string_view rest = text.starts_with("*.") ? text.substr(2) : text;
  if (rest.empty() || rest.find('*') != std::string_view::npos) return InternalDomainFlaw::MisplacedWildcard;
  return InternalDomainFlaw::None;
}

bool InternalDomainMatches(std::string_view entry, std::string_view domain) {
  if (FlawOf(entry) != InternalDomainFlaw::None) return false;
  const std::string_view text = Trimmed(entry);
  if (!text.starts_with("*.")) return EqualFolded(text, domain);
  // "*.x" needs at least one label in front of ".x".
  const std::string_view suffix = text.substr(1);
  return domain.size() > suffix.size() && EqualFolded(domain.substr(domain.size() - suffix.size()), suffix);
}

std::optional<std::size_t> MatchingInternalDomain(const std::vector<std::string>& entries, std::string_view domain) {
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (InternalDomainMatches(entries[i], domain)) return i;
  }
  return std::nullopt;
}

bool SameInternalDomain(std::string_view a, std::string_view b) { return EqualFolded(Trimmed(a), Trimmed(b)); }

}  // namespace pw::checks
