#include <dlfcn.h>
#include <iconv.h>
#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <stdexcept>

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

}  // namespace

std::vector<std::string> Arguments(int argc, char** argv) { return std::vector<std::string>(argv + 1, argv + argc); }

void PrepareConsole() {}

void PrepareUiThread() {}

std::string Utf8ToShiftJis(std::string_view utf8) { return Convert("CP932", "UTF-8", utf8); }
std::string ShiftJisToUtf8(std::string_view sjis) { return Convert("UTF-8", "CP932", sjis); }
std::string Iso2022JpToShiftJis(std::string_view text) { return Convert("CP932", "ISO-2022-JP", text); }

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
