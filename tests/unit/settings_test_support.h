#pragma once

// A temporary folder for the settings tests, with paths as ANSI text the way
// the plug-in sees them.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <system_error>

#include "platform/text.h"

namespace pw::testing {

inline std::filesystem::path FsPath(const std::string& ansi) { return std::filesystem::path(AnsiToUtf16(ansi)); }
inline std::string AnsiPath(const std::filesystem::path& path) { return Utf16ToAnsi(path.u16string()); }

class TempFolder {
 public:
  TempFolder() {
    std::random_device random;
    path_ = std::filesystem::temp_directory_path() / ("pw-settings-" + std::to_string(random()));
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // The folder as ANSI text with a trailing delimiter.
  std::string Ansi() const { return AnsiPath(path_ / ""); }

 private:
  std::filesystem::path path_;
};

inline void WriteBytes(const std::string& ansiPath, const std::string& bytes) {
  std::ofstream out(FsPath(ansiPath), std::ios::binary);
  out << bytes;
  ASSERT_TRUE(out.good()) << ansiPath;
}

inline std::string ReadBytes(const std::string& ansiPath) {
  std::ifstream in(FsPath(ansiPath), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace pw::testing
