#pragma once

// The domains of a message's recipients, which the signature check compares
// with the domains each signature allows.

#include <string>
#include <vector>

namespace pw {

// Kept sorted under the case-insensitive order; a text equal to one already
// present is not added.
class RecipientDomainList {
 public:
  void Clear() { items_.clear(); }
  void Add(const std::string& domain);
  // The same list as adding each in turn, in n log n.
  void Assign(std::vector<std::string> domains);
  const std::vector<std::string>& Items() const { return items_; }

 private:
  std::vector<std::string> items_;
};

// The domains of every address in the To, Cc and Bcc values (ANSI; null counts
// as empty): the text after each '@' up to a control character, ',' or '>'.
RecipientDomainList CollectRecipientDomains(const char* to, const char* cc, const char* bcc);

}  // namespace pw
