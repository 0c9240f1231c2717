#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/iso2022jp.h"

namespace pwhost {

// The Shift_JIS pair (lead byte high) of each JIS X 0208 pair, row by row from
// 0x2121; 0 where the converter the table was taken from gives no single pair.
using JisPairTable = std::array<std::uint16_t, 94 * 94>;

// Decodes the form nearly every message has — ASCII, and JIS X 0208 pairs
// after ESC $ B, with control bytes — through `table` into `out`, which it
// empties first and whose memory it uses again. Anything else (another
// escape, a byte above 0x7F, a pair the table lacks) gives false, so the
// caller's converter decides, byte for byte, what such a text becomes.
// `decodedUpTo`, when given, learns how many bytes of `text` lie behind the
// decoding each time a block of the result is kept.
bool DecodeCommonIso2022Jp(std::string_view text, const JisPairTable& table, std::string& out,
                           const std::function<void(std::size_t)>& decodedUpTo = nullptr);

}  // namespace pwhost
