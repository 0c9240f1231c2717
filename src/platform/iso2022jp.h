#pragma once

#include <string>
#include <string_view>

namespace pw {

// ISO-2022-JP (JIS X 0208 after ESC $ B or ESC $ @, JIS X 0201 katakana after
// ESC ( I, ASCII or Roman after ESC ( B or ESC ( J) decoded into Shift_JIS by
// arithmetic, without a code page table. Bytes that are no valid JIS pair, and
// text outside the escapes, are carried over as they are.
std::string DecodeIso2022JpToShiftJis(std::string_view text);

}  // namespace pw
