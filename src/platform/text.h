#pragma once

// Text seam. ANSI text is std::string holding Shift_JIS bytes (code page 932 on
// every system); UTF-16 text is std::u16string.
//   Windows: MultiByteToWideChar / WideCharToMultiByte with code page 932, and
//            CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE) for the
//            case-insensitive order.
//   POSIX:   iconv between CP932 and UTF-16LE; for the case-insensitive
//            order, ASCII letters that stand as characters of their own are
//            folded, and every other byte (trail bytes included) is compared
//            as unsigned.
// The next-character step and the UTF-8 helpers are portable.

#include <string>
#include <string_view>

namespace pw {

// A malformed byte sequence never throws: it is carried over as well as the
// platform converter can. Throws pw::Error only when the converter itself is
// unavailable.
std::u16string AnsiToUtf16(std::string_view ansi);

// A character that code page 932 cannot hold becomes '?'.
std::string Utf16ToAnsi(std::u16string_view text);

// The code page's next-character step: a lead byte (0x81-0x9F, 0xE0-0xFC)
// followed by a non-NUL byte makes one character of two bytes. Never steps
// past a terminating NUL: at a NUL it returns p itself.
const char* NextChar(const char* p);

// The same step inside counted text: the length in bytes (1 or 2) of the
// character that begins at `i`. A NUL is a character of its own, and a lead
// byte at the end or in front of a NUL stands alone.
size_t CharLength(std::string_view text, size_t i);

// Case-insensitive order of two ANSI texts: negative, zero or positive.
int CompareTextIgnoreCase(std::string_view a, std::string_view b);

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view utf8);

// Portable UTF-8 conversions (invalid input becomes U+FFFD).
std::string Utf16ToUtf8(std::u16string_view text);
std::u16string Utf8ToUtf16(std::string_view utf8);

inline std::string AnsiToUtf8(std::string_view ansi) { return Utf16ToUtf8(AnsiToUtf16(ansi)); }
inline std::string Utf8ToAnsi(std::string_view utf8) { return Utf16ToAnsi(Utf8ToUtf16(utf8)); }

}  // namespace pw
