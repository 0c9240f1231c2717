#pragma once

// The recipients of a message: their domains, which the signature check
// compares with the domains each signature allows, and their addresses with
// the header each stands in, which the recipient check sorts into internal
// and outside. The two are read apart: the domains by a plain scan for at
// signs, the addresses by their syntax, so that what the reading cannot take
// apart exactly stays whole and counts as outside.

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

// One entry of a header value (ANSI). A readable entry is one address, with
// or without a display name and angle brackets: its local part as written (a
// quoted one keeps its quotes), then "@" and its domain, or a local part
// alone. Anything else is unreadable: two addresses with a blank or a
// full-width comma between them, an unclosed quote, comment or bracket, text
// after the angle brackets, a domain with an empty label. An unreadable
// entry stands as written, since no part of it can be told to be the
// address; the recipient check counts it as outside.
struct RecipientAddress {
  RecipientHeader header = RecipientHeader::To;
  // The address as written; for an unreadable entry its whole text, without
  // the blanks around it.
  std::string address;
  // After the address's '@'; empty when it has none, and for an unreadable
  // entry.
  std::string domain;
  bool hasAtSign = false;
  bool unreadable = false;

  // Whether an internal domain may cover it: a readable address whose domain
  // is a name, not a bracketed literal.
  bool MayBeInternal() const { return !unreadable && hasAtSign && !domain.starts_with('['); }
};

struct Recipients {
  // The signature check's domains: the text after each '@' up to a control
  // character, ',' or '>', in the order met, duplicates kept.
  std::vector<std::string> domains;
  // The addresses in To, then Cc, then Bcc, each left to right. Entries are
  // separated by commas (and the semicolon that ends a group) outside quotes,
  // angle brackets, domain literals and comments, so a display name may hold
  // commas and at signs; a group's name is no entry. An unclosed quote,
  // comment or bracket makes one unreadable entry up to the end of the value.
  std::vector<RecipientAddress> addresses;
};

// Both views of the To, Cc and Bcc values (ANSI; null counts as empty).
Recipients ParseRecipients(const char* to, const char* cc, const char* bcc);

// The domains of every address in the To, Cc and Bcc values (ANSI; null counts
// as empty): the text after each '@' up to a control character, ',' or '>'.
RecipientDomainList CollectRecipientDomains(const char* to, const char* cc, const char* bcc);

}  // namespace pw
