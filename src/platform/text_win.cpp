#include <windows.h>

#include <climits>

#include "platform/text.h"

namespace pw {

namespace {

constexpr UINT kCodePage = 932;

int ClampLength(size_t n) { return n > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(n); }

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Code page 932 holds no character outside the basic plane, and
// WideCharToMultiByte would give one '?' per surrogate; a character is one
// '?' here whatever its size.
std::u16string OneUnitPerCharacter(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      out += u'?';
      ++i;
    } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
      out += u'?';
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::u16string AnsiToUtf16(std::string_view ansi) {
  if (ansi.empty()) return {};
  int inLen = ClampLength(ansi.size());
  int n = MultiByteToWideChar(kCodePage, 0, ansi.data(), inLen, nullptr, 0);
  if (n <= 0) return {};
  std::u16string out(static_cast<size_t>(n), u'\0');
  n = MultiByteToWideChar(kCodePage, 0, ansi.data(), inLen, reinterpret_cast<wchar_t*>(out.data()), n);
  out.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return out;
}

std::string Utf16ToAnsi(std::u16string_view text) {
  if (text.empty()) return {};
  const std::u16string units = OneUnitPerCharacter(text);
  const wchar_t* in = reinterpret_cast<const wchar_t*>(units.data());
  int inLen = ClampLength(units.size());
  int n = WideCharToMultiByte(kCodePage, 0, in, inLen, nullptr, 0, "?", nullptr);
  if (n <= 0) return {};
  std::string out(static_cast<size_t>(n), '\0');
  n = WideCharToMultiByte(kCodePage, 0, in, inLen, out.data(), n, "?", nullptr);
  out.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return out;
}

int CompareTextIgnoreCase(std::string_view a, std::string_view b) {
  // The texts are code page 932 whatever the system's ANSI code page, so they
  // are widened with it and compared in the user's locale.
  std::u16string wa = AnsiToUtf16(a);
  std::u16string wb = AnsiToUtf16(b);
  int rc = CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, reinterpret_cast<const wchar_t*>(wa.data()),
                          ClampLength(wa.size()), reinterpret_cast<const wchar_t*>(wb.data()),
                          ClampLength(wb.size()));
  if (rc != 0) return rc - CSTR_EQUAL;
  int plain = a.compare(b);
  return plain < 0 ? -1 : plain > 0 ? 1 : 0;
}

}  // namespace pw
