#pragma once

// Texts from a message, the settings file or a file's name go to a terminal:
// a character that would move the cursor, change the screen or the order in
// which the line reads must show as what it is, never act. These are the C0
// and C1 controls, DEL, the line and paragraph separators and the marks and
// overrides of the bidirectional order (U+061C, U+200E, U+200F,
// U+202A-U+202E, U+2066-U+2069).

#include <string>
#include <string_view>

namespace pw::explain {

// Whether a character must be escaped wherever it is shown.
bool IsHiddenCharacter(char32_t c);

// The character of the UTF-8 text that begins at byte `at` into `c`, and its
// length in bytes; 0 when no well-formed character begins there.
std::size_t CharacterAt(std::string_view utf8, std::size_t at, char32_t& c);

// The UTF-8 text with every such character escaped for a person: \n, \r and
// \t, other C0 controls and DEL as \x1b, the others as \u009b or \u202e. A
// byte that begins no UTF-8 character shows as \xHH too, so the line holds
// nothing but whole characters.
std::string VisibleText(std::string_view utf8);

}  // namespace pw::explain
