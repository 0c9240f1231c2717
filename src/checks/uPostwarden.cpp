/*
 * Holds what the checks work on: the divided message and the distinct domains found in the three
 * address texts. SetSource and CollectRecipientDomains each replace the result of an earlier call,
 * so nothing carries over from one message to the next.
 */
#include "checks/uPostwarden.h"

#include <algorithm>
#include <utility>

#include "platform/files.h"
#include "platform/text.h"

namespace pw {

void RecipientDomainList::Add(const std::string& domain) {
  // The search needs the same order the list is kept in. It stops at the domain's equal or at the
  // place to insert it: with "a.jp" and "c.jp" held, "B.jp" goes between them and "A.JP" is
  // dropped.
  auto at = std::lower_bound(items_.begin(), items_.end(), domain, [](const std::string& item, const std::string& key) {
    return CompareTextIgnoreCase(item, key) < 0;
  });
  if (at != items_.end() && CompareTextIgnoreCase(*at, domain) == 0) return;
  items_.insert(at, domain);
}

TCheckSign::TCheckSign(const char* dataFolder, const char* mailBox, Prompt prompt)
    : dataFolder_(dataFolder ? dataFolder : ""), mailBox_(mailBox ? mailBox : ""), prompt_(std::move(prompt)) {}

TCheckSign::~TCheckSign() = default;

void TCheckSign::SetSource(const std::u16string& source) { message_ = std::make_unique<TDivideSource>(source); }

void TCheckSign::CollectRecipientDomains(const char* to, const char* cc, const char* bcc) {
  recipientDomains_.Clear();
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
      recipientDomains_.Add(std::string(start, end));
      p = end;
    }
  }
}

std::string TCheckSign::SettingsFilePath() const {
  return files::IncludeTrailingDelimiter(dataFolder_) + "Postwarden.xml";
}

}  // namespace pw
