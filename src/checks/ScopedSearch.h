#pragma once

// The keyword search of the feeling and attachment checks with the parts of
// the body that the settings leave out, and the signature search that tells
// where the signature at the end of the body lies.

#include <cstddef>
#include <string_view>
#include <vector>

#include "checks/Findings.h"
#include "checks/CheckSettings.h"

namespace pw {
class DividedMessage;
}

namespace pw::checks {

// A signature compared with the end of the body: the window is the last n
// characters of the body, n being the signature's length in ANSI bytes, so a
// double-byte signature may be followed by a few characters and still count,
// an ASCII one must end the body.
struct TailMatch {
  std::size_t windowStart = 0;
  std::size_t at = std::u16string_view::npos;  // in the body; npos when not found
};
TailMatch FindInTail(std::u16string_view body, std::size_t ansiLength, std::u16string_view searchForm);

// Where each signature of the list that ends the body lies in it.
std::vector<TextSegment> UsedSignaturePlaces(const SignatureList& signatures, std::u16string_view body);

// The keywords of `list` found in the message outside what `switches` leave
// out, and with WithLeftOut also those found only inside it.
void FindScopedKeywords(const KeywordList& list, CheckSettings& settings, const DividedMessage& message,
                        ScopeSwitches switches, KeywordDetail detail, std::vector<KeywordFinding>& found,
                        std::vector<LeftOutFinding>& leftOut);

}  // namespace pw::checks
