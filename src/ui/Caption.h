#pragma once

// Captions as plain text, for the terminal and for listings. Texts are UTF-8.

#include <string>

namespace pw::ui {

// Without its accelerator marks: "&&" stands for "&" itself, a lone "&" only
// marks the character after it.
std::string PlainCaption(const std::string& caption);

// Without the mnemonic in parentheses that ends a Japanese caption, such as
// "(&Q)"; other captions as PlainCaption gives them.
std::string CaptionWithoutMnemonic(const std::string& caption);

}  // namespace pw::ui
