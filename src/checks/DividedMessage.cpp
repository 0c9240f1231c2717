#include "checks/DividedMessage.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>

#include "checks/TextSearch.h"
#include "platform/text.h"

namespace pw {

namespace {

// Positions count code units (or bytes) from 1, so that 0 is "not found" and
// a missing mark adds nothing where positions are summed. Signed, as the
// division computes positions such as boundaryInBody - 3 that may fall
// below 1.
using Pos = long long;

template <typename Char>
Pos Find(std::basic_string_view<Char> what, std::basic_string_view<Char> in) {
  const std::size_t at = checks::FindFirst(in, what);
  return at == std::basic_string_view<Char>::npos ? 0 : static_cast<Pos>(at) + 1;
}

// The text without its first n characters.
template <typename Char>
std::basic_string_view<Char> Drop(std::basic_string_view<Char> text, Pos n) {
  if (n <= 0) return text;
  if (n >= static_cast<Pos>(text.size())) return {};
  return text.substr(static_cast<std::size_t>(n));
}

// text[from..to], both inclusive; empty when to < from.
template <typename Char>
std::basic_string_view<Char> Slice(std::basic_string_view<Char> text, Pos from, Pos to) {
  if (from < 1) from = 1;
  if (to > static_cast<Pos>(text.size())) to = static_cast<Pos>(text.size());
  if (to < from) return {};
  return text.substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(to - from + 1));
}

template <typename Char>
struct Marks;
template <>
struct Marks<char16_t> {
  static constexpr std::u16string_view kTextPart = u"Content-Type: text/plain";
  static constexpr std::u16string_view kBlankLine = u"\r\n\r\n";
  static constexpr std::u16string_view kMixed = u"multipart/mixed;";
  static constexpr std::u16string_view kBoundary = u"boundary=\"";
  static constexpr std::u16string_view kCr = u"\r";
};
template <>
struct Marks<char> {
  static constexpr std::string_view kTextPart = "Content-Type: text/plain";
  static constexpr std::string_view kBlankLine = "\r\n\r\n";
  static constexpr std::string_view kMixed = "multipart/mixed;";
  static constexpr std::string_view kBoundary = "boundary=\"";
  static constexpr std::string_view kCr = "\r";
};

// Where the division falls in a source.
struct Division {
  Pos textPart = 0;          // "Content-Type: text/plain"
  Pos blankAfterTextPart = 0;  // the blank line after it, counted from there
  Pos headerEnd = 0;         // the blank line that ends the header part
  bool multipart = false;
  // Within the header part.
  std::size_t boundaryFrom = 0;
  std::size_t boundaryLength = 0;
  Pos boundaryInBody = 0;    // the boundary in the raw body
};

template <typename Char>
Division Locate(std::basic_string_view<Char> s) {
  using View = std::basic_string_view<Char>;
  using M = Marks<Char>;
  Division d;
  // The blank line that ends the header of the text part, or of the whole
  // message when no text part is declared.
  d.textPart = Find(M::kTextPart, s);
  d.blankAfterTextPart = Find(M::kBlankLine, Drop(s, d.textPart));
  d.headerEnd = d.textPart + d.blankAfterTextPart;
  // Without a blank line the header part is the whole source.
  const View header = d.headerEnd >= 1 ? Slice(s, 1, d.headerEnd - 1) : s;
  if (Find(M::kMixed, header) == 0) return d;
  d.multipart = true;

  // Whatever stands before the CR that ends the boundary line is taken as
  // the closing quote and dropped.
  const Pos boundaryMark = Find(M::kBoundary, header);
  const View afterMark = Drop(header, boundaryMark - 1 + static_cast<Pos>(M::kBoundary.size()));
  const Pos lineEnd = Find(M::kCr, afterMark);
  const View boundary = lineEnd >= 2 ? Slice(afterMark, 1, lineEnd - 2) : afterMark;
  if (!boundary.empty()) {
    d.boundaryFrom = static_cast<std::size_t>(boundary.data() - header.data());
    d.boundaryLength = boundary.size();
  }
  // The two characters in front of the boundary are its leading "--"; the
  // attachment part begins with the boundary itself.
  d.boundaryInBody = Find(boundary, Drop(s, d.headerEnd + 2));
  return d;
}

// The ANSI text as it reads after a trip to UTF-16 and back, in pieces.
std::string RoundTrip(std::string_view ansi) {
  constexpr std::size_t kPiece = 1 << 18;
  std::string out;
  out.reserve(ansi.size());
  std::size_t from = 0;
  while (from < ansi.size()) {
    const std::size_t to = PieceEnd(ansi, from, kPiece);
    out += Utf16ToAnsi(AnsiToUtf16(ansi.substr(from, to - from)));
    from = to;
  }
  return out;
}

const std::optional<std::string> kNoFile = std::string("NO FILE");
const std::optional<std::string> kUnkept;
// Every code unit gives at least one byte, or a pair of them one '?'; and
// every character of one or two bytes comes back as one byte at least: a part
// of more bytes or code units than this cannot come back as "NO FILE".
constexpr std::size_t kMostNoFileBytes = 2 * 7;

}  // namespace

DividedMessage::DividedMessage(std::u16string source) : text_(std::move(source)) { Divide(); }

DividedMessage::DividedMessage(std::string_view ansi, std::u16string room) {
  // Never more code units than bytes: a room at least the source's size
  // takes the whole widened text without growing.
  if (room.capacity() >= ansi.size() && room.capacity() / 2 <= ansi.size()) {
    text_ = std::move(room);
    text_.clear();
  } else {
    room = std::u16string();
  }
  // The division on the bytes only proposes where the attachment part
  // begins; the widened text before it must then divide there too, with
  // nothing after it that could move the division. Else the whole source is
  // widened, as the bytes cannot tell.
  const Division proposed = Locate(ansi);
  const Pos cut = proposed.headerEnd + 2 + proposed.boundaryInBody - 1;
  if (proposed.multipart && proposed.blankAfterTextPart >= 1 && proposed.boundaryInBody >= 3 && cut < static_cast<Pos>(ansi.size()) &&
      EndsOnCharacter(ansi, static_cast<std::size_t>(cut))) {
    const auto at = static_cast<std::size_t>(cut);
    std::size_t end = std::min(at + proposed.boundaryLength, ansi.size());
    while (!EndsOnCharacter(ansi, end)) ++end;
    // Never more code units than bytes: reserved once, the text is widened
    // in place, and only what is written takes memory.
    text_.reserve(end);
    AppendAnsiAsUtf16(ansi.substr(0, at), text_);
    const auto unitsBefore = static_cast<Pos>(text_.size());
    AppendAnsiAsUtf16(ansi.substr(at, end - at), text_);

    const Division confirmed = Locate(std::u16string_view(text_));
    // An ASCII mark in UTF-16 comes from the same bytes, so one that the
    // bytes after the widened text lack cannot be there.
    const std::size_t rest = end - std::min(end, Marks<char>::kTextPart.size() - 1);
    const bool textPartSettled =
        confirmed.textPart >= 1 || checks::FindFirst(ansi.substr(rest), Marks<char>::kTextPart) == std::string_view::npos;
    if (confirmed.multipart && confirmed.blankAfterTextPart >= 1 && confirmed.boundaryInBody >= 3 &&
        textPartSettled && confirmed.headerEnd + 2 + confirmed.boundaryInBody - 1 == unitsBefore) {
      // Copying a part of many megabytes (mostly an attached file) only to
      // learn that it is not "NO FILE" would cost more than the division.
      const std::string_view part = ansi.substr(at);
      if (part.size() <= kMostNoFileBytes) {
        attachmentSource_ = std::string(part);
      } else {
        attachmentUnkept_ = true;
      }
      Divide();
      return;
    }
    text_.clear();
  }
  AppendAnsiAsUtf16(ansi, text_);
  Divide();
}

void DividedMessage::Divide() {
  const std::u16string_view s = text_;
  const Division d = Locate(s);

  if (d.headerEnd >= 1) {
    headerPart_ = Slice(s, 1, d.headerEnd - 1);
  } else {
    // Without a blank line the header part is the whole source, which the
    // body, gathered in place, would overwrite.
    headerCopy_ = text_;
    headerPart_ = headerCopy_;
  }
  const std::u16string_view rawBody = Drop(s, d.headerEnd + 2);

  std::u16string_view body = rawBody;
  if (!d.multipart) {
    noFile_ = true;
  } else {
    boundary_ = headerPart_.substr(d.boundaryFrom, d.boundaryLength);
    // The body ends where the "--" in front of the boundary begins.
    const Pos boundary = d.boundaryInBody;
    if (boundary >= 3) body = Slice(rawBody, 1, boundary - 3);
    if (!attachmentSource_) {
      attachment_ = boundary >= 2 ? rawBody.substr(static_cast<std::size_t>(boundary - 1)) : rawBody;
      // Only a body that ends before the attachment part may be gathered in
      // place without changing it.
      if (boundary < 3) attachmentAnsi_ = Utf16ToAnsi(attachment_);
    }
  }

  if (body.empty()) return;
  char16_t* const begin = text_.data() + (body.data() - text_.data());
  body_ = std::u16string_view(begin, GatherLines(begin, body.size()));
}

std::size_t DividedMessage::GatherLines(char16_t* text, std::size_t size) {
  // CR LF, a lone CR and a lone LF each end a line. The LF in front of the
  // first line ends the blank line above the body, not a line of it.
  std::size_t out = 0;
  std::size_t i = size > 0 && text[0] == u'\n' ? 1 : 0;
  // Room for every line, made once: a vector grown by doubling would fill
  // fresh memory with every copy on a body of many lines.
  lineStarts_.Reset(1 + static_cast<std::size_t>(std::count_if(
                           text, text + size, [](char16_t c) { return c == u'\r' || c == u'\n'; })),
                    size);
  lineStarts_.Add(0);
  for (; i < size; ++i) {
    const char16_t c = text[i];
    if (c == u'\r' || c == u'\n') {
      if (c == u'\r' && i + 1 < size && text[i + 1] == u'\n') ++i;
      lineStarts_.Add(out);
      continue;
    }
    text[out++] = c;
  }
  return out;
}

std::u16string DividedMessage::TakeRoom() && {
  std::u16string room = std::move(text_);
  room.clear();
  headerCopy_.clear();
  headerPart_ = body_ = boundary_ = attachment_ = {};
  return room;
}

const std::optional<std::string>& DividedMessage::AttachmentPart() const {
  if (noFile_) return kNoFile;
  if (attachmentUnkept_) return kUnkept;
  if (!attachmentAnsi_) attachmentAnsi_ = attachmentSource_ ? RoundTrip(*attachmentSource_) : Utf16ToAnsi(attachment_);
  return attachmentAnsi_;
}

bool DividedMessage::HasNoFile() const {
  if (noFile_) return true;
  if (attachmentUnkept_) return false;
  const std::size_t size = attachmentSource_ ? attachmentSource_->size() : attachment_.size();
  if (!attachmentAnsi_ && size > kMostNoFileBytes) return false;
  return AttachmentPart() == kNoFile;
}

}  // namespace pw
