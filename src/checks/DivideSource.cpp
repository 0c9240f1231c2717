#include <cstddef>
#include <string>

#include "checks/TextSearch.h"
#include "checks/uPostwarden.h"
#include "platform/text.h"

namespace pw {

namespace {

// Positions count UTF-16 code units from 1; 0 means "not found". Signed, as
// the division computes positions such as k - 3 that may fall below 1.
using Pos = long long;

Pos Find(std::u16string_view what, std::u16string_view in) {
  const std::size_t at = checks::FindFirst(in, what);
  return at == std::u16string_view::npos ? 0 : static_cast<Pos>(at) + 1;
}

// The text without its first n characters.
std::u16string_view Drop(std::u16string_view text, Pos n) {
  if (n <= 0) return text;
  if (n >= static_cast<Pos>(text.size())) return {};
  return text.substr(static_cast<std::size_t>(n));
}

// text[from..to], both inclusive; empty when to < from.
std::u16string_view Slice(std::u16string_view text, Pos from, Pos to) {
  if (from < 1) from = 1;
  if (to > static_cast<Pos>(text.size())) to = static_cast<Pos>(text.size());
  if (to < from) return {};
  return text.substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(to - from + 1));
}

const std::string kNoFile = "NO FILE";

}  // namespace

TDivideSource::TDivideSource(std::u16string source) : text_(std::move(source)) { Divide(); }

void TDivideSource::Divide() {
  const std::u16string_view s = text_;

  // The blank line that ends the header of the text part, or of the whole
  // message when no text part is declared.
  const Pos a = Find(u"Content-Type: text/plain", s);
  const Pos p = Find(u"\r\n\r\n", Drop(s, a));
  const Pos b = a + p;

  if (b >= 1) {
    headerPart_ = Slice(s, 1, b - 1);
  } else {
    // Without a blank line the header part is the whole source, which the
    // body, gathered in place, would overwrite.
    headerCopy_ = text_;
    headerPart_ = headerCopy_;
  }
  const std::u16string_view rawBody = Drop(s, b + 2);

  std::u16string_view body = rawBody;
  if (Find(u"multipart/mixed;", headerPart_) == 0) {
    noFile_ = true;
  } else {
    // Whatever stands before the CR that ends the boundary line is taken as
    // the closing quote and dropped.
    const Pos q = Find(u"boundary=\"", headerPart_);
    const std::u16string_view t = Drop(headerPart_, q + 9);
    const Pos r = Find(u"\r", t);
    boundary_ = r >= 2 ? Slice(t, 1, r - 2) : t;

    // The two characters in front of the boundary are its leading "--"; the
    // attachment part begins with the boundary itself.
    const Pos k = Find(boundary_, rawBody);
    if (k >= 3) body = Slice(rawBody, 1, k - 3);
    attachment_ = k >= 2 ? rawBody.substr(static_cast<std::size_t>(k - 1)) : rawBody;
    // Only a body that ends before the attachment part may be gathered in
    // place without changing it.
    if (k < 3) attachmentAnsi_ = Utf16ToAnsi(attachment_);
  }

  if (body.empty()) return;
  char16_t* const begin = text_.data() + (body.data() - text_.data());
  body_ = std::u16string_view(begin, GatherLines(begin, body.size()));
}

std::size_t TDivideSource::GatherLines(char16_t* text, std::size_t size) {
  // CR LF, a lone CR and a lone LF each end a line. The LF in front of the
  // first line ends the blank line above the body, not a line of it.
  std::size_t out = 0;
  std::size_t i = size > 0 && text[0] == u'\n' ? 1 : 0;
  lineStarts_.assign(1, 0);
  for (; i < size; ++i) {
    const char16_t c = text[i];
    if (c == u'\r' || c == u'\n') {
      if (c == u'\r' && i + 1 < size && text[i + 1] == u'\n') ++i;
      lineStarts_.push_back(out);
      continue;
    }
    text[out++] = c;
  }
  return out;
}

const std::string& TDivideSource::AttachmentPart() const {
  if (noFile_) return kNoFile;
  if (!attachmentAnsi_) attachmentAnsi_ = Utf16ToAnsi(attachment_);
  return *attachmentAnsi_;
}

bool TDivideSource::HasNoFile() const {
  if (noFile_) return true;
  // Every code unit gives at least one byte, or a pair of them one '?'.
  if (!attachmentAnsi_ && attachment_.size() > 2 * kNoFile.size()) return false;
  return AttachmentPart() == kNoFile;
}

}  // namespace pw
