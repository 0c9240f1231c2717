#include <iconv.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>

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

namespace {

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

constexpr bool IsLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
constexpr bool IsTrail(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }
constexpr bool IsPlainSingle(unsigned char c) { return c < 0x80 || (c >= 0xA1 && c <= 0xDF); }

// What the converter gives for every character a run can hold, taken from the
// converter itself once, so a large text decodes by lookup and exactly as the
// converter would decode it: iconv alone takes most of a send on a message
// of many megabytes.
class DecodeTable {
 public:
  // Null when the converter does not give one code unit per character.
  static const DecodeTable* Get() {
    static const std::unique_ptr<DecodeTable> table = Make();
    made_.store(true, std::memory_order_release);
    return table.get();
  }
  // The table when it has been made already; never makes it.
  static const DecodeTable* IfMade() { return made_.load(std::memory_order_acquire) ? Get() : nullptr; }

  // The characters of `run` up to the first one the table does not hold;
  // returns how many bytes it decoded.
  size_t Decode(std::string_view run, std::u16string& out) const {
    // Block by block, so that the text grows by what is written: room made
    // for a block of ASCII is never left unused across a large text.
    constexpr size_t kBlock = size_t{1} << 16;
    const auto* in = reinterpret_cast<const unsigned char*>(run.data());
    const size_t n = run.size();
    size_t i = 0;
    while (i < n) {
      // Every step takes at least one byte and writes one code unit.
      const size_t limit = std::min(n, i + kBlock);
      const size_t start = out.size();
      out.resize(start + (limit - i));
      char16_t* to = out.data() + start;
      bool stopped = false;
      while (i < limit) {
        const unsigned char b = in[i];
        if (kind_[b] == Kind::Single) {
          *to++ = single_[b];
          ++i;
          if (b >= 0x80 || !asciiAsItself_) continue;
          while (limit - i >= 8) {
            std::uint64_t word;
            std::memcpy(&word, in + i, sizeof word);
            if ((word & 0x8080808080808080ull) != 0) break;
            for (int k = 0; k < 8; ++k) to[k] = in[i + k];
            to += 8;
            i += 8;
          }
        } else if (kind_[b] == Kind::Lead && i + 1 < n && trail_[in[i + 1]]) {
          *to++ = double_[LeadIndex(b)][in[i + 1]];
          i += 2;
        } else {
          stopped = true;
          break;
        }
      }
      out.resize(static_cast<size_t>(to - out.data()));
      if (stopped) break;
    }
    return i;
  }

 private:
  static size_t LeadIndex(unsigned char lead) { return lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + 0x1F; }

  static std::unique_ptr<DecodeTable> Make() {
    // Every character followed by a marker: each must give one code unit and
    // the marker, so the table cannot slip out of step with the input.
    constexpr char kMarker = 'A';
    std::string all;
    for (int b = 0; b < 0x100; ++b) {
      if (!IsPlainSingle(static_cast<unsigned char>(b))) continue;
      all += static_cast<char>(b);
      all += kMarker;
    }
    for (int lead = 0; lead < 0x100; ++lead) {
      if (!IsLead(static_cast<unsigned char>(lead))) continue;
      for (int trail = 0; trail < 0x100; ++trail) {
        if (!IsTrail(static_cast<unsigned char>(trail))) continue;
        all += static_cast<char>(lead);
        all += static_cast<char>(trail);
        all += kMarker;
      }
    }
    std::u16string units;
    DecodeThroughConverter(all, units);
    auto table = std::make_unique<DecodeTable>();
    for (int b = 0; b < 0x100; ++b) {
      const auto byte = static_cast<unsigned char>(b);
      table->kind_[b] = IsPlainSingle(byte) ? Kind::Single : IsLead(byte) ? Kind::Lead : Kind::Other;
      table->trail_[b] = IsTrail(byte);
    }
    size_t at = 0;
    auto next = [&](char16_t& unit) {
      if (at + 1 >= units.size() || units[at + 1] != static_cast<char16_t>(kMarker)) return false;
      unit = units[at];
      at += 2;
      return true;
    };
    for (int b = 0; b < 0x100; ++b) {
      if (IsPlainSingle(static_cast<unsigned char>(b)) && !next(table->single_[b])) return nullptr;
    }
    for (int lead = 0; lead < 0x100; ++lead) {
      if (!IsLead(static_cast<unsigned char>(lead))) continue;
      for (int trail = 0; trail < 0x100; ++trail) {
        if (IsTrail(static_cast<unsigned char>(trail)) &&
            !next(table->double_[LeadIndex(static_cast<unsigned char>(lead))][trail])) {
          return nullptr;
        }
      }
    }
    if (at != units.size()) return nullptr;
    table->asciiAsItself_ = true;
    for (int b = 0; b < 0x80; ++b) {
      if (table->single_[b] != b) table->asciiAsItself_ = false;
    }
    return table;
  }

  // How a byte may begin a character: as one of its own that the table
  // holds, as a lead byte, or neither; and whether it may follow a lead byte.
  enum class Kind : unsigned char { Single, Lead, Other };

  static inline std::atomic<bool> made_{false};

  // Whether the converter gives every ASCII byte as itself, so a run of
  // them can be widened eight at a time.
  bool asciiAsItself_ = false;
  Kind kind_[0x100] = {};
  bool trail_[0x100] = {};
  char16_t single_[0x100] = {};
  char16_t double_[60][0x100] = {};
};

// Below this a run costs the converter less than making the table; once it
// is made, it takes every run.
constexpr size_t kTableFrom = 1 << 16;

}  // namespace

void DecodeWholeCharacters(std::string_view run, std::u16string& out) {
  if (const DecodeTable* table = run.size() >= kTableFrom ? DecodeTable::Get() : DecodeTable::IfMade()) {
    while (!run.empty()) {
      run.remove_prefix(table->Decode(run, out));
      if (run.empty()) break;
      // A character the table does not hold goes through the converter.
      const size_t length = CharLength(run, 0);
      DecodeThroughConverter(run.substr(0, length), out);
      run.remove_prefix(length);
    }
    return;
  }
  DecodeThroughConverter(run, out);
}

std::size_t DecodeByTable(std::string_view ansi, std::u16string& out) {
  const DecodeTable* table = DecodeTable::Get();
  return table ? table->Decode(ansi, out) : std::string_view::npos;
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
