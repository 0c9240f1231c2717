#include "checks/RecipientDomains.h"

#include <algorithm>
#include <utility>

#include "platform/text.h"

namespace pw {

void RecipientDomainList::Add(const std::string& domain) {
  auto at = std::lower_bound(items_.begin(), items_.end(), domain, [](const std::string& item, const std::string& key) {
    return CompareTextIgnoreCase(item, key) < 0;
  });
  if (at != items_.end() && CompareTextIgnoreCase(*at, domain) == 0) return;
  items_.insert(at, domain);
}

void RecipientDomainList::Assign(std::vector<std::string> domains) {
  // Each domain is keyed once: a long To line holds thousands of them, and a
  // comparison in the locale converts both texts every time.
  std::vector<std::pair<std::string, std::string>> keyed;
  keyed.reserve(domains.size());
  for (std::string& domain : domains) keyed.emplace_back(IgnoreCaseSortKey(domain), std::move(domain));
  // A stable sort keeps the first spelling of equal texts in front, where
  // unique keeps it.
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  auto end = std::unique(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first == b.first; });
  keyed.erase(end, keyed.end());
  std::vector<std::string> items;
  items.reserve(keyed.size());
  for (auto& [key, domain] : keyed) items.push_back(std::move(domain));
  items_ = std::move(items);
}

RecipientDomainList CollectRecipientDomains(const char* to, const char* cc, const char* bcc) {
  std::vector<std::string> domains;
  for (const char* text : {to, cc, bcc}) {
    if (text == nullptr) continue;
    const char* p = text;
    while (*p != '\0') {
      if (*p != '@') {
        p = NextChar(p);
        continue;
      }
      // A space, ';', ')' or a quote does not end a domain: only a control
      // character, ',' or '>' does.
      const char* start = p + 1;
      const char* end = start;
      while (static_cast<unsigned char>(*end) >= 0x20 && *end != ',' && *end != '>') end = NextChar(end);
      domains.emplace_back(start, end);
      p = end;
    }
  }
  RecipientDomainList list;
  list.Assign(std::move(domains));
  return list;
}

}  // namespace pw
