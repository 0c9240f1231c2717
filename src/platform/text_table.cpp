#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/text.h"

namespace pw::detail {

namespace {

constexpr bool IsLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
constexpr bool IsTrail(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }
constexpr bool IsPlainSingle(unsigned char c) { return c < 0x80 || (c >= 0xA1 && c <= 0xDF); }

// What the converter gives for every character a run can hold, taken from the
// converter itself once, so a large text decodes by lookup and exactly as the
// converter would decode it. The converters are slow on a large text: iconv
// took most of a send of many megabytes, and Windows' converter, asked to
// refuse what it cannot map, is slower still under some engines.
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

  // Every character followed by a marker: each must give one code unit and
  // the marker, so the table cannot slip out of step with the input. The
  // single bytes go in one call and each lead byte's row in one more: a
  // converter that has to find the characters it lacks one by one then
  // looks for them in a row, not across the whole code page.
  static constexpr char kMarker = 'A';

  static bool Take(const std::u16string& units, char16_t* to, size_t count) {
    if (units.size() != 2 * count) return false;
    for (size_t k = 0; k < count; ++k) {
      if (units[2 * k + 1] != static_cast<char16_t>(kMarker)) return false;
      to[k] = units[2 * k];
    }
    return true;
  }

  static std::unique_ptr<DecodeTable> Make() {
    auto table = std::make_unique<DecodeTable>();
    std::string bytes;
    std::u16string units;
    char16_t row[0x100];
    size_t count = 0;
    for (int b = 0; b < 0x100; ++b) {
      const auto byte = static_cast<unsigned char>(b);
      table->kind_[b] = IsPlainSingle(byte) ? Kind::Single : IsLead(byte) ? Kind::Lead : Kind::Other;
      table->trail_[b] = IsTrail(byte);
      if (!IsPlainSingle(byte)) continue;
      bytes += static_cast<char>(b);
      bytes += kMarker;
      ++count;
    }
    DecodeThroughConverter(bytes, units);
    if (!Take(units, row, count)) return nullptr;
    for (int b = 0, k = 0; b < 0x100; ++b) {
      if (IsPlainSingle(static_cast<unsigned char>(b))) table->single_[b] = row[k++];
    }
    for (int lead = 0; lead < 0x100; ++lead) {
      if (!IsLead(static_cast<unsigned char>(lead))) continue;
      bytes.clear();
      units.clear();
      count = 0;
      for (int trail = 0; trail < 0x100; ++trail) {
        if (!IsTrail(static_cast<unsigned char>(trail))) continue;
        bytes += static_cast<char>(lead);
        bytes += static_cast<char>(trail);
        bytes += kMarker;
        ++count;
      }
      DecodeThroughConverter(bytes, units);
      if (!Take(units, row, count)) return nullptr;
      char16_t* entries = table->double_[LeadIndex(static_cast<unsigned char>(lead))];
      for (int trail = 0, k = 0; trail < 0x100; ++trail) {
        if (IsTrail(static_cast<unsigned char>(trail))) entries[trail] = row[k++];
      }
    }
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

}  // namespace pw::detail
