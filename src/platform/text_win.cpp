#include <windows.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/text.h"

namespace pw {

namespace {

constexpr UINT kCodePage = 932;

int ClampLength(size_t n) { return n > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(n); }

// The text is fixed Shift_JIS bytes: it must not depend on the converter
// that has just failed. "文字コードを変換できません。"
[[noreturn]] void Fail(DWORD code) {
  throw Error("\x95\xB6\x8E\x9A\x83\x52\x81\x5B\x83\x68\x82\xF0\x95\xCF\x8A\xB7\x82\xC5\x82\xAB\x82\xDC\x82\xB9"
              "\x82\xF1\x81\x42 (Error " + std::to_string(code) + ")");
}

int CheckedLength(size_t n) {
  if (n > static_cast<size_t>(INT_MAX)) Fail(ERROR_ARITHMETIC_OVERFLOW);
  return static_cast<int>(n);
}

// With MB_ERR_INVALID_CHARS: false when some character is not in the table.
bool TryDecodeWhole(UINT codePage, std::string_view bytes, std::u16string& out) {
  if (bytes.empty()) return true;
  const int inLen = CheckedLength(bytes.size());
  int n = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), inLen, nullptr, 0);
  if (n <= 0) {
    const DWORD err = GetLastError();
    if (err == ERROR_NO_UNICODE_TRANSLATION) return false;
    Fail(err);
  }
  const size_t at = out.size();
  out.resize(at + static_cast<size_t>(n));
  n = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), inLen,
                          reinterpret_cast<wchar_t*>(out.data() + at), n);
  if (n <= 0) Fail(GetLastError());
  out.resize(at + static_cast<size_t>(n));
  return true;
}

// The same, piece by piece through a buffer on the stack: each byte is
// converted once, where asking for the size first and filling the string
// with zeros before converting walks the text three times. A piece ends on a
// character, so the pieces convert as the whole would; and it never gives
// more code units than it has bytes. Nothing is added when it fails.
bool TryDecode(UINT codePage, std::string_view bytes, std::u16string& out) {
  constexpr size_t kPiece = 8192;
  wchar_t buffer[kPiece];
  const size_t at = out.size();
  for (size_t from = 0; from < bytes.size();) {
    const size_t to = PieceEnd(bytes, from, kPiece);
    if (to - from > kPiece) {
      if (TryDecodeWhole(codePage, bytes.substr(from), out)) return true;
      out.resize(at);
      return false;
    }
    const int n = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data() + from, static_cast<int>(to - from),
                                      buffer, static_cast<int>(kPiece));
    if (n <= 0) {
      const DWORD err = GetLastError();
      out.resize(at);
      if (err == ERROR_NO_UNICODE_TRANSLATION) return false;
      Fail(err);
    }
    out.append(reinterpret_cast<const char16_t*>(buffer), static_cast<size_t>(n));
    from = to;
  }
  return true;
}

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

namespace detail {

void DecodeThroughConverter(std::string_view run, std::u16string& out) {
  if (TryDecode(kCodePage, run, out)) return;
  // Some character is missing from the table: the run is halved until each
  // missing one stands alone, so that only those become U+FFFD and a run
  // with few of them takes few calls.
  size_t half = 0;
  while (half < run.size() / 2) half += CharLength(run, half);
  if (half >= run.size()) {
    out += u'\uFFFD';
    return;
  }
  DecodeThroughConverter(run.substr(0, half), out);
  DecodeThroughConverter(run.substr(half), out);
}

std::u16string MultiByteToUtf16(unsigned codePage, std::string_view bytes) {
  std::u16string out;
  if (!TryDecode(codePage, bytes, out)) Fail(ERROR_NO_UNICODE_TRANSLATION);
  return out;
}

std::string Utf16ToMultiByte(unsigned codePage, std::u16string_view text) {
  if (text.empty()) return {};
  const std::u16string units = OneUnitPerCharacter(text);
  const wchar_t* in = reinterpret_cast<const wchar_t*>(units.data());
  const int inLen = CheckedLength(units.size());
  // Without best fit a character the code page lacks becomes the default
  // character instead of a look-alike that may be a path separator or a dot.
  int n = WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, in, inLen, nullptr, 0, "?", nullptr);
  if (n <= 0) Fail(GetLastError());
  std::string out(static_cast<size_t>(n), '\0');
  n = WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, in, inLen, out.data(), n, "?", nullptr);
  if (n <= 0) Fail(GetLastError());
  out.resize(static_cast<size_t>(n));
  return out;
}

std::string EncodeCharacters(std::u16string_view text) { return Utf16ToMultiByte(kCodePage, text); }

}  // namespace detail

namespace {

// Texts that the locale finds equal are told apart by their bytes, so that
// the order is total and only the same spelling up to case compares equal.
int CompareWidened(std::u16string_view wa, std::string_view a, std::u16string_view wb, std::string_view b) {
  int rc = CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, reinterpret_cast<const wchar_t*>(wa.data()),
                          ClampLength(wa.size()), reinterpret_cast<const wchar_t*>(wb.data()),
                          ClampLength(wb.size()));
  if (rc != 0) return rc - CSTR_EQUAL;
  int plain = a.compare(b);
  return plain < 0 ? -1 : plain > 0 ? 1 : 0;
}

}  // namespace

int CompareTextIgnoreCase(std::string_view a, std::string_view b) {
  // The texts are code page 932 whatever the system's ANSI code page, so they
  // are widened with it and compared in the user's locale.
  return CompareWidened(AnsiToUtf16(a), a, AnsiToUtf16(b), b);
}

void SortDroppingEqualIgnoreCase(std::vector<std::string>& texts) {
  // Widening is most of a comparison's cost: a sort of n texts would widen
  // each of them about 2 log n times. The locale's sort keys would spare the
  // comparisons too, but some engines order by them unlike CompareStringW.
  struct Widened {
    std::u16string wide;
    std::string* text;
  };
  std::vector<Widened> items;
  items.reserve(texts.size());
  for (std::string& text : texts) items.push_back({AnsiToUtf16(text), &text});
  auto order = [](const Widened& x, const Widened& y) { return CompareWidened(x.wide, *x.text, y.wide, *y.text); };
  std::stable_sort(items.begin(), items.end(), [&](const Widened& x, const Widened& y) { return order(x, y) < 0; });
  auto end = std::unique(items.begin(), items.end(), [&](const Widened& x, const Widened& y) { return order(x, y) == 0; });
  std::vector<std::string> sorted;
  sorted.reserve(static_cast<size_t>(end - items.begin()));
  for (auto item = items.begin(); item != end; ++item) sorted.push_back(std::move(*item->text));
  texts = std::move(sorted);
}

}  // namespace pw
