#include <dlfcn.h>
#include <iconv.h>
#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <utility>

#include "Iso2022Jp.h"
#include "Platform.h"

namespace pwhost {

namespace {

// Invalid input is carried over byte by byte, so nothing of a message is lost.
std::string Convert(const char* to, const char* from, std::string_view in) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error(std::string("no converter from ") + from + " to " + to);
  std::string out;
  // Decoding into Shift_JIS never grows the text: reserving once keeps a large
  // message from being copied while the result grows.
  out.reserve(in.size());
  char buffer[65536];
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  while (srcLeft > 0) {
    char* dst = buffer;
    size_t dstLeft = sizeof buffer;
    const size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    out.append(buffer, dst);
    if (rc == static_cast<size_t>(-1) && errno != E2BIG) {
      out += *src;
      ++src;
      --srcLeft;
    }
  }
  char* dst = buffer;
  size_t dstLeft = sizeof buffer;
  iconv(cd, nullptr, nullptr, &dst, &dstLeft);
  out.append(buffer, dst);
  iconv_close(cd);
  return out;
}

// Nothing when the converter cannot take every byte.
std::optional<std::string> ConvertExactly(const char* to, const char* from, std::string_view in) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error(std::string("no converter from ") + from + " to " + to);
  std::string out;
  char buffer[4096];
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  bool ok = true;
  while (ok && srcLeft > 0) {
    char* dst = buffer;
    size_t dstLeft = sizeof buffer;
    const size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    out.append(buffer, dst);
    if (rc == static_cast<size_t>(-1) && errno != E2BIG) ok = false;
  }
  if (ok) {
    char* dst = buffer;
    size_t dstLeft = sizeof buffer;
    ok = iconv(cd, nullptr, nullptr, &dst, &dstLeft) != static_cast<size_t>(-1);
    out.append(buffer, dst);
  }
  iconv_close(cd);
  if (!ok) return std::nullopt;
  return out;
}

// Each JIS X 0208 pair as the converter decodes it, so the table path gives
// the very bytes the converter would. A row goes through in one call; a pair
// it refuses is left out, and so is any stretch whose output is not one pair
// for each pair in, which then always goes to the converter.
JisPairTable PairTableFromConverter() {
  JisPairTable table{};
  iconv_t cd = iconv_open("CP932", "ISO-2022-JP");
  if (cd == reinterpret_cast<iconv_t>(-1)) return table;
  const auto enterKanji = [cd] {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char escape[] = {'\x1b', '$', 'B'};
    char* src = escape;
    size_t srcLeft = sizeof escape;
    char sink[8];
    char* dst = sink;
    size_t dstLeft = sizeof sink;
    iconv(cd, &src, &srcLeft, &dst, &dstLeft);
  };
  for (int j1 = 0x21; j1 <= 0x7E; ++j1) {
    char row[94 * 2];
    for (int j2 = 0x21; j2 <= 0x7E; ++j2) {
      row[(j2 - 0x21) * 2] = static_cast<char>(j1);
      row[(j2 - 0x21) * 2 + 1] = static_cast<char>(j2);
    }
    enterKanji();
    char* src = row;
    size_t srcLeft = sizeof row;
    while (srcLeft >= 2) {
      char outBytes[sizeof row * 4];
      char* dst = outBytes;
      size_t dstLeft = sizeof outBytes;
      const auto first = (src - row) / 2;
      const size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
      const auto last = (src - row) / 2;
      if ((src - row) % 2 != 0) break;
      if (dst - outBytes == 2 * (last - first)) {
        for (auto k = first; k < last; ++k) {
          table[(j1 - 0x21) * 94 + k] = static_cast<std::uint16_t>(static_cast<unsigned char>(outBytes[2 * (k - first)]) << 8 |
                                                                    static_cast<unsigned char>(outBytes[2 * (k - first) + 1]));
        }
      }
      if (rc != static_cast<size_t>(-1)) break;
      src += 2;
      srcLeft -= 2;
      enterKanji();
    }
  }
  iconv_close(cd);
  return table;
}

// Below this the table costs more to take than the converter would.
constexpr size_t kTableWorthwhile = 64 * 1024;

}  // namespace

std::vector<std::string> Arguments(int argc, char** argv) { return std::vector<std::string>(argv + 1, argv + argc); }

void PrepareConsole() {}

void PrepareUiThread() {}

std::optional<std::string> Utf8ToShiftJis(std::string_view utf8) {
  std::optional<std::string> sjis = ConvertExactly("CP932", "UTF-8", utf8);
  // The converter maps some characters one way only ("¥" to "\\", "〜" to
  // "～"); only a text that comes back as it went is held exactly.
  if (!sjis || ConvertExactly("UTF-8", "CP932", *sjis) != utf8) return std::nullopt;
  return sjis;
}
std::string ShiftJisToUtf8(std::string_view sjis) { return Convert("UTF-8", "CP932", sjis); }
void Iso2022JpToShiftJis(std::string_view text, std::string& out, const std::function<void(std::size_t)>& decodedUpTo) {
  if (text.size() >= kTableWorthwhile) {
    static const JisPairTable table = PairTableFromConverter();
    if (DecodeCommonIso2022Jp(text, table, out, decodedUpTo)) return;
  }
  out = Convert("CP932", "ISO-2022-JP", text);
}

char PathDelimiter() { return '/'; }

std::string CurrentFolder() {
  char buffer[PATH_MAX];
  if (getcwd(buffer, sizeof buffer) == nullptr) return "./";
  std::string folder(buffer);
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

std::string ExecutableFolder() {
  char buffer[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return CurrentFolder();
  std::string path(buffer, static_cast<size_t>(n));
  return path.substr(0, path.rfind('/') + 1);
}

const char* DefaultPluginName() { return "libpostwarden.so"; }

std::unique_ptr<PluginLibrary> PluginLibrary::Load(const std::string& utf8Path, std::string& error) {
  void* handle = dlopen(utf8Path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* reason = dlerror();
    error = reason ? reason : "dlopen failed";
    return nullptr;
  }
  // Our plug-in reports here whether its load routine succeeded, which a
  // Windows DLL would tell the loader itself.
  using LoadResult = int (*)();
  auto loadResult = reinterpret_cast<LoadResult>(dlsym(handle, "PostwardenPosixLoadResult"));
  if (loadResult != nullptr && loadResult() == 0) {
    dlclose(handle);
    error = "the plug-in refused to load (its initialisation failed)";
    return nullptr;
  }
  return std::unique_ptr<PluginLibrary>(new PluginLibrary(handle));
}

PluginLibrary::~PluginLibrary() { dlclose(handle_); }

void* PluginLibrary::Find(const char* name) const { return dlsym(handle_, name); }

}  // namespace pwhost
