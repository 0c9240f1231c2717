#pragma once

// The recipients of a message: their domains, which the signature check
// compares with the domains each signature allows, and their addresses with
// the header each stands in, which the recipient check sorts into internal
// and outside. One scan of the header values gives both.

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

enum class RecipientHeader { To, Cc, Bcc };
const char* HeaderName(RecipientHeader header);  // "To", "Cc", "Bcc"

// One address of a header value (ANSI): the text between the angle brackets
// when there are any, else the whole entry without its comments and the
// blanks around it.
struct RecipientAddress {
  RecipientHeader header = RecipientHeader::To;
  std::string address;
  // After the last '@' of the address; empty when it has none.
  std::string domain;
  bool hasAtSign = false;
};

struct Recipients {
  // The signature check's domains: the text after each '@' up to a control
  // character, ',' or '>', in the order met, duplicates kept.
  std::vector<std::string> domains;
  // The addresses in To, then Cc, then Bcc, each left to right. Entries are
  // separated by commas (and the semicolon that ends a group) outside quotes,
  // angle brackets and comments, so a display name may hold commas and at
  // signs; a group's name is no entry.
  std::vector<RecipientAddress> addresses;
};

// Both views of the To, Cc and Bcc values (ANSI; null counts as empty).
Recipients ParseRecipients(const char* to, const char* cc, const char* bcc);

// The domains of every address in the To, Cc and Bcc values (ANSI; null counts
// as empty): the text after each '@' up to a control character, ',' or '>'.
RecipientDomainList CollectRecipientDomains(const char* to, const char* cc, const char* bcc);

}  // namespace pw
