#pragma once

#include <string>
#include <utility>

namespace pw {

// One signature of the mailbox: its text as read from its file, every line
// followed by CR LF. ANSI (Shift_JIS).
class MailboxSignature {
 public:
  explicit MailboxSignature(std::string text) : text_(std::move(text)) {}

  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace pw
