#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/error.h"
#include "platform/text.h"

namespace pw {

namespace {

class Converter {
 public:
  Converter(const char* to, const char* from) : handle_(iconv_open(to, from)) {
    if (handle_ == reinterpret_cast<iconv_t>(-1)) {
      throw Error(std::string("iconv: ") + from + " -> " + to + ": " + std::strerror(errno));
    }
  }
  ~Converter() { iconv_close(handle_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts as much of [in, in + inLeft) as it can, appending to out. Returns
  // 0 when everything was converted, else the errno that stopped it (EILSEQ or
  // EINVAL) with `in` and `inLeft` left at the offending bytes.
  int Convert(const char*& in, size_t& inLeft, std::string& out) {
    char buffer[4096];
    while (inLeft > 0) {
      char* src = const_cast<char*>(in);
      char* dst = buffer;
      size_t dstLeft = sizeof buffer;
      size_t rc = iconv(handle_, &src, &inLeft, &dst, &dstLeft);
      int err = rc == static_cast<size_t>(-1) ? errno : 0;
      out.append(buffer, static_cast<size_t>(dst - buffer));
      in = src;
      if (err == E2BIG) continue;
      if (err != 0) {
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);
        return err;
      }
    }
    return 0;
  }

 private:
  iconv_t handle_;
};

char ExtraSingleChar(char16_t c) {
  switch (c) {
    case u'\u0080': return static_cast<char>(0x80);
    case u'\uF8F0': return static_cast<char>(0xA0);
    case u'\uF8F1': return static_cast<char>(0xFD);
    case u'\uF8F2': return static_cast<char>(0xFE);
    case u'\uF8F3': return static_cast<char>(0xFF);
    default: return 0;
  }
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

std::string ToUtf16LeBytes(std::u16string_view text) {
  std::string bytes;
  bytes.reserve(text.size() * 2);
  for (char16_t c : text) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  return bytes;
}

void AppendFromUtf16LeBytes(std::u16string& out, const std::string& bytes) {
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    out += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                 (static_cast<unsigned char>(bytes[i + 1]) << 8));
  }
}

}  // namespace

namespace detail {

void DecodeThroughConverter(std::string_view run, std::u16string& out) {
  // One converter per thread: opening one costs more than most conversions.
  thread_local Converter converter("UTF-16LE", "CP932");
  const char* in = run.data();
  size_t left = run.size();
  std::string chunk;
  while (left > 0) {
    chunk.clear();
    int err = converter.Convert(in, left, chunk);
    AppendFromUtf16LeBytes(out, chunk);
    if (err == 0) break;
    const size_t length = CharLength(std::string_view(in, left), 0);
    out += u'\uFFFD';
    in += length;
    left -= length;
  }
}

std::string EncodeCharacters(std::u16string_view text) {
  thread_local Converter converter("CP932", "UTF-16LE");
  std::string out;
  out.reserve(text.size() * 2);
  const std::string bytes = ToUtf16LeBytes(text);
  const char* in = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    if (converter.Convert(in, left, out) == 0) break;
    size_t pos = static_cast<size_t>(in - bytes.data()) / 2;
    char16_t c = text[pos];
    char extra = ExtraSingleChar(c);
    out += extra != 0 ? extra : '?';
    size_t units = IsHighSurrogate(c) && pos + 1 < text.size() && IsLowSurrogate(text[pos + 1]) ? 2 : 1;
    in += units * 2;
    left -= units * 2;
  }
  return out;
}

}  // namespace detail

int CompareTextIgnoreCase(std::string_view a, std::string_view b) {
  auto fold = [](unsigned char c) -> unsigned char { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
  size_t n = a.size() < b.size() ? a.size() : b.size();
  // A trail byte in the range of the letters belongs to a double-byte
  // character: folding it would make two different characters equal. Up to
  // the first difference both texts have the same character boundaries.
  bool trail = false;
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (!trail) {
      x = fold(x);
      y = fold(y);
    }
    if (x != y) return x < y ? -1 : 1;
    trail = !trail && CharLength(a, i) == 2;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

void SortDroppingEqualIgnoreCase(std::vector<std::string>& texts) {
  // A stable sort keeps the first spelling of equal texts in front, where
  // unique keeps it.
  std::stable_sort(texts.begin(), texts.end(),
                   [](const std::string& a, const std::string& b) { return CompareTextIgnoreCase(a, b) < 0; });
  auto end = std::unique(texts.begin(), texts.end(),
                         [](const std::string& a, const std::string& b) { return CompareTextIgnoreCase(a, b) == 0; });
  texts.erase(end, texts.end());
}

}  // namespace pw
