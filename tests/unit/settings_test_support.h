#pragma once

// A temporary folder for the settings tests, with paths as ANSI text the way
// the plug-in sees them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "settings/SettingsStore.h"
#include "platform/files.h"
#include "platform/text.h"

namespace pw::test {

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

// Makes the file `size` bytes long without writing the bytes added: a sparse
// file where the file system has them.
void Lengthen(const std::string& ansiPath, std::uint64_t size);

inline void WriteBytes(const std::string& ansiPath, const std::string& bytes) {
  std::ofstream out(FsPath(ansiPath), std::ios::binary);
  out << bytes;
  ASSERT_TRUE(out.good()) << ansiPath;
}

inline std::string ReadBytes(const std::string& ansiPath) {
  std::ifstream in(FsPath(ansiPath), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Settings files the XML engines refuse, each built around ANSI XML content
// that would be read were the file accepted: entity expansion, an external
// entity, an external DTD and an external parameter entity naming the file
// at namedFile, and 300 levels of nesting.
struct RefusedFile {
  const char* name;
  std::string bytes;
};

inline std::vector<RefusedFile> RefusedSettingsFiles(const std::string& content, const std::string& namedFile) {
  std::string url = "file:///" + Utf16ToUtf8(AnsiToUtf16(namedFile));
  std::replace(url.begin(), url.end(), '\\', '/');
  const std::string head = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>";
  std::string laughs = "<!ENTITY a \"" + content + "\">";
  for (char name = 'b'; name <= 'k'; ++name) {
    laughs += std::string("<!ENTITY ") + name + " \"";
    for (int i = 0; i < 10; ++i) laughs += std::string("&") + static_cast<char>(name - 1) + ";";
    laughs += "\">";
  }
  std::string nested;
  for (int i = 0; i < 300; ++i) nested += "<n>";
  nested += content;
  for (int i = 0; i < 300; ++i) nested += "</n>";
  return {
      {"entity expansion", head + "<!DOCTYPE config_root [" + laughs + "]><config_root>&k;</config_root>"},
      {"external entity", head + "<!DOCTYPE config_root [<!ENTITY e SYSTEM \"" + url + "\">]><config_root>&e;</config_root>"},
      {"external DTD", head + "<!DOCTYPE config_root SYSTEM \"" + url + "\"><config_root>" + content + "</config_root>"},
      {"external parameter entity",
       head + "<!DOCTYPE config_root [<!ENTITY % e SYSTEM \"" + url + "\"> %e;]><config_root/>"},
      {"300 levels of nesting", head + "<config_root>" + nested + "</config_root>"},
  };
}

// Loads the store's file into `lists`, gives every signature the domain
// "a.example" and saves, so that the save writes an element for each.
inline void SaveWithADomainForEverySignature(const SettingsStore& store, SettingsLists& lists) {
  SettingsSession session;
  store.LoadSettings(lists, session);
  for (std::size_t i = 0; i < lists.signatures.RootCount(); ++i) {
    lists.signatures.AddChild(*lists.signatures.Root(i), "a.example", kImageDomain);
  }
  store.SaveSettings(lists, session);
}

// A data folder with an empty mailbox and a settings store over both: where the
// settings file and the settings dialog are tried.
class MailboxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mailBox = std::string("box") + files::kPathDelimiter;
    std::filesystem::create_directory(temp.Path() / "box");
    store = std::make_unique<SettingsStore>(temp.Ansi().c_str(), mailBox.c_str());
  }

  std::string SettingsPath() const { return temp.Ansi() + "Postwarden.xml"; }
  void AddSignature(const std::string& fileName, const std::string& content) const {
    WriteBytes(temp.Ansi() + mailBox + fileName, content);
  }

  TempFolder temp;
  std::string mailBox;
  std::unique_ptr<SettingsStore> store;
};

}  // namespace pw::test
