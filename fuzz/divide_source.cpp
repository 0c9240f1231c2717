// A message source divided into header part, body and attachment part.
// The input is the source as the host decodes it (Shift_JIS, widened as the
// outgoing hook does), or, after a UTF-16LE byte order mark, UTF-16 code
// units as they come, lone surrogates included.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "checks/DividedMessage.h"
#include "fuzz/FuzzSupport.h"
#include "platform/text.h"

namespace {

std::u16string SourceOf(const std::uint8_t* data, std::size_t size) {
  if (size >= 2 && data[0] == 0xFF && data[1] == 0xFE) {
    std::u16string units;
    for (std::size_t i = 2; i + 1 < size; i += 2) {
      units.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    }
    return units;
  }
  return pw::AnsiToUtf16(std::string_view(reinterpret_cast<const char*>(data), size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::u16string source = SourceOf(data, size);
  const pw::DividedMessage message(source);

  // The body is gathered in place: it has no line breaks, and it is never
  // longer than the source.
  const std::u16string_view body = message.Body();
  PW_FUZZ_CHECK(body.size() <= source.size());
  PW_FUZZ_CHECK(std::find_if(body.begin(), body.end(), [](char16_t c) { return c == u'\r' || c == u'\n'; }) ==
                body.end());
  PW_FUZZ_CHECK(message.BodyStart() <= source.size());
  PW_FUZZ_CHECK(message.HeaderPart().size() <= source.size());
  PW_FUZZ_CHECK(message.Boundary().size() <= source.size());

  // The quick answer and the converted part agree.
  const bool noFile = message.HasNoFile();
  PW_FUZZ_CHECK(noFile == (message.AttachmentPart() == "NO FILE"));
  PW_FUZZ_CHECK(message.HasNoFile() == noFile);

  // The hook divides the host's ANSI text before widening it: every part
  // must come out as from the whole text widened.
  if (!(size >= 2 && data[0] == 0xFF && data[1] == 0xFE)) {
    const pw::DividedMessage divided(std::string_view(reinterpret_cast<const char*>(data), size));
    PW_FUZZ_CHECK(divided.HeaderPart() == message.HeaderPart());
    PW_FUZZ_CHECK(divided.Body() == message.Body());
    PW_FUZZ_CHECK(divided.LineStarts() == message.LineStarts());
    PW_FUZZ_CHECK(divided.Boundary() == message.Boundary());
    PW_FUZZ_CHECK(divided.BodyStart() == message.BodyStart());
    PW_FUZZ_CHECK(divided.HasNoFile() == noFile);
    PW_FUZZ_CHECK(!divided.AttachmentPart() || divided.AttachmentPart() == message.AttachmentPart());
  }
  return 0;
}
