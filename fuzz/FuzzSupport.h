#pragma once

// What the fuzz targets share: cutting one input into parts, a scratch
// folder for the files a target must hand the plug-in by path, and a check
// that fails the run loudly (libFuzzer and the replay both take an abort as
// a finding).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/text.h"

#define PW_FUZZ_CHECK(condition)                                                   \
  do {                                                                             \
    if (!(condition)) {                                                            \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                \
    }                                                                              \
  } while (false)

namespace pw::fuzz {

// Parts are separated by a line of their own, "\n%%\n", so that a seed is
// readable and written by hand; a missing part is empty.
inline std::vector<std::string> SplitParts(const std::uint8_t* data, std::size_t size, std::size_t count) {
  constexpr std::string_view kSeparator = "\n%%\n";
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> parts;
  while (parts.size() + 1 < count) {
    const std::size_t at = rest.find(kSeparator);
    if (at == std::string_view::npos) break;
    parts.emplace_back(rest.substr(0, at));
    rest.remove_prefix(at + kSeparator.size());
  }
  parts.emplace_back(rest);
  parts.resize(count);
  return parts;
}

// One folder per process, made on first use and removed at exit; each input
// overwrites what the previous one wrote.
class ScratchFolder {
 public:
  static const ScratchFolder& Get() {
    static ScratchFolder folder;
    return folder;
  }

  const std::filesystem::path& Path() const { return path_; }
  // The folder as ANSI text with a trailing delimiter, as the host gives it.
  std::string Ansi() const { return Utf16ToAnsi((path_ / "").u16string()); }

  void Write(const std::filesystem::path& relative, std::string_view bytes) const {
    const std::filesystem::path file = path_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    PW_FUZZ_CHECK(out.good());
  }

  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

 private:
  ScratchFolder() {
    std::random_device random;
    path_ = std::filesystem::temp_directory_path() / ("pw-fuzz-" + std::to_string(random()));
    std::filesystem::create_directories(path_);
  }

  std::filesystem::path path_;
};

// The scratch folder as a data folder: a mailbox "mb/" with two signature
// files, one of them with a Japanese name and text.
inline const ScratchFolder& SettingsFolder() {
  const ScratchFolder& folder = ScratchFolder::Get();
  folder.Write("mb/$$$00001Taro.txt", "--\r\nTaro\r\n");
  folder.Write(std::filesystem::path(u"mb/$$$00002\u5C71\u7530.txt"), "\x8E\x52\x93\x63\n");
  return folder;
}

}  // namespace pw::fuzz
