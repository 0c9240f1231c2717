#include <cstddef>
#include <string>

#include "checks/uPostwarden.h"
#include "platform/text.h"

namespace pw {

namespace {

// Positions count UTF-16 code units from 1; 0 means "not found". Signed, as
// the division computes positions such as k - 3 that may fall below 1.
using Pos = long long;

Pos Find(std::u16string_view what, std::u16string_view in) {
  if (what.empty()) return 0;
  const std::size_t at = in.find(what);
  return at == std::u16string_view::npos ? 0 : static_cast<Pos>(at) + 1;
}

// The text without its first n characters.
std::u16string Drop(const std::u16string& text, Pos n) {
  if (n <= 0) return text;
  if (n >= static_cast<Pos>(text.size())) return {};
  return text.substr(static_cast<std::size_t>(n));
}

// text[from..to], both inclusive; empty when to < from.
std::u16string Slice(const std::u16string& text, Pos from, Pos to) {
  if (from < 1) from = 1;
  if (to > static_cast<Pos>(text.size())) to = static_cast<Pos>(text.size());
  if (to < from) return {};
  return text.substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(to - from + 1));
}

std::u16string WithoutLineBreaks(const std::u16string& text) {
  std::u16string out;
  out.reserve(text.size());
  for (char16_t c : text) {
    if (c != u'\r' && c != u'\n') out += c;
  }
  return out;
}

}  // namespace

TDivideSource::TDivideSource(const std::u16string& source) { Divide(source); }

void TDivideSource::Divide(const std::u16string& source) {
  const std::u16string& s = source;

  // The blank line that ends the header of the text part, or of the whole
  // message when no text part is declared.
  const Pos a = Find(u"Content-Type: text/plain", s);
  const Pos p = Find(u"\r\n\r\n", Drop(s, a));
  const Pos b = a + p;

  headerPart_ = b >= 1 ? Slice(s, 1, b - 1) : s;
  const std::u16string rawBody = Drop(s, b + 2);

  if (Find(u"multipart/mixed;", headerPart_) == 0) {
    attachmentPart_ = "NO FILE";
    body_ = WithoutLineBreaks(rawBody);
    return;
  }

  // Whatever stands before the CR that ends the boundary line is taken as the
  // closing quote and dropped.
  const Pos q = Find(u"boundary=\"", headerPart_);
  const std::u16string t = Drop(headerPart_, q + 9);
  const Pos r = Find(u"\r", t);
  boundary_ = r >= 2 ? Slice(t, 1, r - 2) : t;

  // The two characters in front of the boundary are its leading "--".
  const Pos k = Find(boundary_, rawBody);
  const std::u16string body = k >= 3 ? Slice(rawBody, 1, k - 3) : rawBody;

  std::u16string attachment = rawBody;
  const Pos d = Find(boundary_, attachment);
  if (d >= 2) attachment = attachment.substr(static_cast<std::size_t>(d - 1));

  body_ = WithoutLineBreaks(body);
  attachmentPart_ = Utf16ToAnsi(attachment);
}

}  // namespace pw
