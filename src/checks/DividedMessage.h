#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "checks/LineStarts.h"

namespace pw {

// One message source divided into header part, body and attachment part.
// The parts are views into the source, which the object keeps; the body is
// gathered in place, without its line breaks, so a large message is held
// once.
class DividedMessage {
 public:
  explicit DividedMessage(std::u16string source);
  // The source in ANSI, divided exactly as widened whole: the attachment
  // part, often most of a message, is kept in ANSI and never widened.
  explicit DividedMessage(std::string_view ansiSource) : DividedMessage(ansiSource, std::u16string()) {}
  // The same, widened into `room` (an earlier message's TakeRoom()) when it
  // holds this source without being more than twice its size; else it is
  // let go first.
  DividedMessage(std::string_view ansiSource, std::u16string room);
  DividedMessage(const DividedMessage&) = delete;
  DividedMessage& operator=(const DividedMessage&) = delete;

  std::u16string_view HeaderPart() const { return headerPart_; }
  std::u16string_view Body() const { return body_; }
  std::u16string_view Boundary() const { return boundary_; }
  // In ANSI, made when first asked for. Nothing when the division of an ANSI
  // source left a part too long to be "NO FILE" in the source unkept: only
  // its likeness to that marker is ever asked, and HasNoFile answers it.
  const std::optional<std::string>& AttachmentPart() const;
  // Whether AttachmentPart() is "NO FILE", without converting it.
  bool HasNoFile() const;
  // Where the body begins in the source, before its line breaks were taken
  // out; what tells a place in the body by its line.
  std::size_t BodyStart() const { return body_.empty() ? 0 : static_cast<std::size_t>(body_.data() - text_.data()); }
  // Where each line of the body begins in Body(), in order, the first at 0;
  // an empty line begins where the next one does. None when the body is
  // empty before its line breaks are taken out.
  const pw::LineStarts& LineStarts() const { return lineStarts_; }

  // The memory the widened text took, emptied, for the next message. On
  // Windows a block of a megabyte or more goes back to the system when it is
  // freed and comes back as new pages, which cost more to fill than the
  // widening itself; the mail client sends message after message.
  std::u16string TakeRoom() &&;

 private:
  void Divide();
  // Takes the line breaks out of text[0..size) in place, noting where each
  // line begins; returns the length left.
  std::size_t GatherLines(char16_t* text, std::size_t size);

  std::u16string text_;
  // The header part when it overlaps the body (no blank line found).
  std::u16string headerCopy_;
  std::u16string_view headerPart_;
  std::u16string_view body_;
  std::u16string_view boundary_;
  std::u16string_view attachment_;
  pw::LineStarts lineStarts_;
  // The attachment part as the ANSI source holds it, when it was not widened
  // and is short enough to be kept.
  std::optional<std::string> attachmentSource_;
  bool attachmentUnkept_ = false;
  bool noFile_ = false;
  mutable std::optional<std::string> attachmentAnsi_;
};

}  // namespace pw
