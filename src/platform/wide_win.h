#pragma once

// ANSI text for the wide Win32 calls. Windows only.

#include <string>

#include "platform/text.h"

namespace pw {

inline std::wstring WideText(const std::string& ansi) {
  const std::u16string text = AnsiToUtf16(ansi);
  return std::wstring(text.begin(), text.end());
}

// What a window shows of a text: it stops at the first NUL, so measuring and
// comparing must stop there too.
inline std::wstring WindowText(const std::string& ansi) {
  std::wstring text = WideText(ansi);
  const size_t nul = text.find(L'\0');
  if (nul != std::wstring::npos) text.resize(nul);
  return text;
}

}  // namespace pw
