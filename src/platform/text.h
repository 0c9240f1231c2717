#pragma once

// Text seam. ANSI text is std::string holding Shift_JIS bytes (code page 932 on
// every system); UTF-16 text is std::u16string.
//   Windows: MultiByteToWideChar (MB_ERR_INVALID_CHARS) / WideCharToMultiByte
//            (WC_NO_BEST_FIT_CHARS) with code page 932, and
//            CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE) for the
//            case-insensitive order.
//   POSIX:   iconv between CP932 and UTF-16LE; for the case-insensitive
//            order, ASCII letters that stand as characters of their own are
//            folded, and every other byte (trail bytes included) is compared
//            as unsigned.
// Where a Shift_JIS character begins and ends is decided here, the same on
// both, and so is what a malformed sequence becomes; the platform converter
// only maps whole characters. A large text decodes on both through a table
// taken once from the platform converter. The next-character step and the
// UTF-8 helpers are portable.

#include <string>
#include <string_view>
#include <vector>

namespace pw {

// A malformed sequence becomes one U+FFFD and never takes a byte that cannot
// be its trail byte: a lead byte at the end or in front of such a byte stands
// alone, and a lead and trail byte that the table lacks make one U+FFFD
// together. The single bytes 0x80, 0xA0 and 0xFD-0xFF, which code page 932
// maps, become U+0080 and U+F8F0-U+F8F3. As no character of the table is
// U+FFFD, a U+FFFD in the result tells that the input was malformed.
// Throws pw::Error when the converter itself fails.
std::u16string AnsiToUtf16(std::string_view ansi);
// The same, appended to `out`: a large text is then widened straight into
// the text that keeps it.
void AppendAnsiAsUtf16(std::string_view ansi, std::u16string& out);

// A character that code page 932 cannot hold becomes '?', never a look-alike:
// a character becomes bytes only when they read back as that character, so é
// is '?', never 'e', and ¥ never a backslash. Throws pw::Error when the
// converter itself fails.
std::string Utf16ToAnsi(std::u16string_view text);

// The code page's next-character step: a lead byte (0x81-0x9F, 0xE0-0xFC)
// followed by a non-NUL byte makes one character of two bytes. Never steps
// past a terminating NUL: at a NUL it returns p itself.
const char* NextChar(const char* p);

// The same step inside counted text: the length in bytes (1 or 2) of the
// character that begins at `i`. A NUL is a character of its own, and a lead
// byte at the end or in front of a NUL stands alone.
size_t CharLength(std::string_view text, size_t i);

// Whether a piece of ANSI text that ends at `end` ends on a character: at
// either end of the text, or just after a byte below 0x40, which is never part
// of a double-byte character. Pieces cut there convert as the whole would.
bool EndsOnCharacter(std::string_view text, size_t end);
// The end of the longest piece from `from`, at most `most` bytes long, that
// ends on a character; the end of the text when no such piece ends sooner.
size_t PieceEnd(std::string_view text, size_t from, size_t most);

// Case-insensitive order of two ANSI texts: negative, zero or positive.
int CompareTextIgnoreCase(std::string_view a, std::string_view b);
// Puts the texts in the order of CompareTextIgnoreCase, keeping the first of
// texts that compare equal and dropping the others. Each text is made ready
// for comparing once, not at every comparison.
void SortDroppingEqualIgnoreCase(std::vector<std::string>& texts);

// The UTF-8 character that begins at `at`: its code point and its length in
// bytes; a length of 0 where no well-formed character begins there (an
// overlong form, a surrogate, anything above U+10FFFF, a byte out of place,
// a character cut short by the end).
struct Utf8Character {
  char32_t code = 0;
  size_t length = 0;
};
Utf8Character DecodeUtf8At(std::string_view utf8, size_t at);

// Strict UTF-8: every character well-formed, as DecodeUtf8At reads them.
bool IsValidUtf8(std::string_view utf8);

// Portable UTF-8 conversions (invalid input becomes U+FFFD).
std::string Utf16ToUtf8(std::u16string_view text);
std::u16string Utf8ToUtf16(std::string_view utf8);

namespace detail {

// The platform's converter, the part of AnsiToUtf16 that maps characters:
// appends the characters of `run`, which holds whole characters only (every
// lead byte with a trail byte, no byte that AnsiToUtf16 maps itself); a
// character the code page lacks becomes U+FFFD.
void DecodeThroughConverter(std::string_view run, std::u16string& out);

// The same through a table taken from the converter once, on every platform:
// made for the first run of 64 KB or more, then used for every run.
void DecodeWholeCharacters(std::string_view run, std::u16string& out);

// The table's way through a large text: decodes from the start of `ansi` up
// to the first byte that stands alone (see AnsiToUtf16) and returns how many
// bytes it decoded, or npos when the converter gives no table.
std::size_t DecodeByTable(std::string_view ansi, std::u16string& out);

// The platform's part of Utf16ToAnsi: each character the converter cannot
// give becomes one '?'.
std::string EncodeCharacters(std::u16string_view text);

#ifdef _WIN32
// The Windows conversions with any code page, so that the failure of the
// converter itself can be shown.
std::u16string MultiByteToUtf16(unsigned codePage, std::string_view bytes);
std::string Utf16ToMultiByte(unsigned codePage, std::u16string_view text);
#endif

}  // namespace detail

inline std::string AnsiToUtf8(std::string_view ansi) { return Utf16ToUtf8(AnsiToUtf16(ansi)); }
inline std::string Utf8ToAnsi(std::string_view utf8) { return Utf16ToAnsi(Utf8ToUtf16(utf8)); }

}  // namespace pw
