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
  // A stable sort keeps the first spelling of equal texts in front, where
  // unique keeps it.
  std::stable_sort(domains.begin(), domains.end(),
                   [](const std::string& a, const std::string& b) { return CompareTextIgnoreCase(a, b) < 0; });
  auto end = std::unique(domains.begin(), domains.end(), [](const std::string& a, const std::string& b) {
    return CompareTextIgnoreCase(a, b) == 0;
  });
  domains.erase(end, domains.end());
  items_ = std::move(domains);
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
