#pragma once

// The keyword input dialog: one line of text asked for with a caption, a
// prompt and a proposed text.
//   Windows: the modal dialog InputKeyDialog over `ownerWindow` (an HWND; null
//            means the thread's active window), centred on the screen.
//   POSIX:   the caption, the prompt and the proposed text on standard error
//            in UTF-8, and one line read from standard input as the new text;
//            the end of input is Cancel.

#include <cstddef>
#include <iosfwd>
#include <string>

namespace pw {

// At most this many bytes of Shift_JIS can be typed into the edit box.
inline constexpr size_t kKeywordMaxBytes = 255;

// Texts are ANSI. True when the user confirmed; then `text` holds the edit
// box's content byte for byte (blanks and an empty text included). On false
// `text` is left as it was.
bool InputKeyword(void* ownerWindow, const std::string& caption, const std::string& prompt, std::string& text);

// The terminal form that POSIX uses: the request on `out` in UTF-8, one line
// from `in`, of which the part within the byte limit is taken.
bool AskKeywordInTerminal(const std::string& caption, const std::string& prompt, std::string& text,
                          std::istream& in, std::ostream& out);

// How tests and the stand-in host find the parts of the Windows dialog.
inline constexpr int kInputKeyLabelId = 101;
inline constexpr int kInputKeyEditId = 102;
inline constexpr int kInputKeyOkId = 103;
inline constexpr int kInputKeyCancelId = 104;

}  // namespace pw
