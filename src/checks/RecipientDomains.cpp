#include "checks/RecipientDomains.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>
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
  // A long list of addresses names few domains many times. Repeats of the
  // same bytes go before the sort, which is then over the few: the first of
  // texts that compare equal is the same either way.
  std::vector<std::string> distinct;
  // Reserved, so that the views into it stay where they are.
  distinct.reserve(domains.size());
  std::unordered_set<std::string_view> seen;
  for (std::string& domain : domains) {
    if (seen.contains(domain)) continue;
    distinct.push_back(std::move(domain));
    seen.insert(distinct.back());
  }
  domains = std::move(distinct);
  SortDroppingEqualIgnoreCase(domains);
  items_ = std::move(domains);
}

const char* HeaderName(RecipientHeader header) {
  switch (header) {
    case RecipientHeader::To:
      return "To";
    case RecipientHeader::Cc:
      return "Cc";
    case RecipientHeader::Bcc:
      return "Bcc";
  }
  return "";
}

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string Trimmed(std::string_view text) {
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && IsBlank(text[first])) ++first;
  while (last > first && IsBlank(text[last - 1])) --last;
  return std::string(text.substr(first, last - first));
}

// One entry of a header value as the scan gathers it: the address inside
// angle brackets, and the rest outside quotes and comments.
struct Entry {
  std::string bare;
  std::string angle;
  bool hasAngle = false;

  void Finish(RecipientHeader header, std::vector<RecipientAddress>& out) {
    std::string address = Trimmed(hasAngle ? angle : bare);
    if (!address.empty()) {
      RecipientAddress& added = out.emplace_back();
      added.header = header;
      const std::size_t at = address.rfind('@');
      added.hasAtSign = at != std::string::npos;
      if (added.hasAtSign) added.domain = address.substr(at + 1);
      added.address = std::move(address);
    }
    *this = Entry();
  }
};

void ScanValue(const char* text, RecipientHeader header, Recipients& out) {
  // The domain scan knows nothing of quotes: an at sign anywhere begins a
  // domain, and the domain's end is where the next one may begin.
  const char* domainsResume = text;
  bool quoted = false;
  int commentDepth = 0;
  bool inAngle = false;
  bool escaped = false;
  Entry entry;
  for (const char* p = text; *p != '\0';) {
    const char* next = NextChar(p);
    const std::string_view character(p, static_cast<std::size_t>(next - p));
    if (*p == '@' && p >= domainsResume) {
      const char* start = p + 1;
      const char* end = start;
      while (static_cast<unsigned char>(*end) >= 0x20 && *end != ',' && *end != '>') end = NextChar(end);
      out.domains.emplace_back(start, end);
      domainsResume = end;
    }
    if (escaped) {
      escaped = false;
    } else if (quoted) {
      if (*p == '\\') escaped = true;
      if (*p == '"') quoted = false;
    } else if (commentDepth > 0) {
      if (*p == '\\') escaped = true;
      if (*p == '(') ++commentDepth;
      if (*p == ')') --commentDepth;
    } else if (inAngle) {
      if (*p == '>') {
        inAngle = false;
      } else {
        entry.angle += character;
      }
    } else if (*p == '"') {
      quoted = true;
    } else if (*p == '(') {
      commentDepth = 1;
    } else if (*p == '<') {
      inAngle = true;
      entry.hasAngle = true;
      entry.angle.clear();
    } else if (*p == ',' || *p == ';') {
      entry.Finish(header, out.addresses);
    } else if (*p == ':') {
      // A group's name ("undisclosed-recipients:;") is no address.
      entry = Entry();
    } else {
      entry.bare += character;
    }
    p = next;
  }
  entry.Finish(header, out.addresses);
}

}  // namespace

Recipients ParseRecipients(const char* to, const char* cc, const char* bcc) {
  Recipients recipients;
  const std::pair<const char*, RecipientHeader> values[] = {
      {to, RecipientHeader::To}, {cc, RecipientHeader::Cc}, {bcc, RecipientHeader::Bcc}};
  for (const auto& [text, header] : values) {
    if (text != nullptr) ScanValue(text, header, recipients);
  }
  return recipients;
}

RecipientDomainList CollectRecipientDomains(const char* to, const char* cc, const char* bcc) {
  RecipientDomainList list;
  list.Assign(ParseRecipients(to, cc, bcc).domains);
  return list;
}

}  // namespace pw
