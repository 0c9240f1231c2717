/*
 * Runs the file helpers of pw::files against a real, randomly named folder that the fixture
 * creates before each of its tests and removes afterwards. The helpers receive ANSI strings built
 * from folder_, while the tests mostly prepare and inspect the disk through root_ and
 * std::filesystem, so a wrong name conversion shows up as a missing or misnamed file. Platform
 * branches cover what only one system has, such as share modes on Windows or pipes and permission
 * bits on POSIX.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "platform/error.h"
#include "platform/files.h"
#include "platform/text.h"
#include "unit/settings_test_support.h"

namespace pw::files {
namespace {

namespace fs = std::filesystem;

std::string Sj(const char* utf8) { return Utf8ToAnsi(utf8); }

// Goes through std::u8string because a path built from a plain std::string would read the bytes in
// the system's narrow encoding, not as UTF-8.
fs::path FsPath(const std::string& ansi) {
  std::string utf8 = AnsiToUtf8(ansi);
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string AnsiPath(const fs::path& path) {
  std::u8string u8 = path.u8string();
  return Utf8ToAnsi(std::string(u8.begin(), u8.end()));
}

// Directory listings come in no promised order, so comparisons sort both sides by byte value;
// "B.TXT" therefore stands before "a.txt".
std::vector<std::string> Sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

// Binary mode keeps "\r\n" and lone "\n" as given on Windows. A failed ASSERT_TRUE leaves only
// this helper; the calling test runs on.
void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  ASSERT_TRUE(out.good()) << path;
}

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    root_ = fs::temp_directory_path() / ("pw-files-" + std::to_string(rd()));
    fs::create_directories(root_);
    // Ends in the delimiter so that tests can append a bare file name.
    folder_ = IncludeTrailingDelimiter(AnsiPath(root_));
  }
  void TearDown() override {
    std::error_code ec;
#ifndef _WIN32
    // One test takes write permission from the folder, and without it the entries inside cannot be
    // deleted. The error_code overloads keep a failed cleanup from throwing.
    fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ec);
#endif
    fs::remove_all(root_, ec);
  }

  // Creates a file in the test folder; the name is ANSI.
  void Make(const std::string& name, const std::string& bytes = "x") { WriteFile(FsPath(folder_ + name), bytes); }

  // Lists everything, not just .txt names, so that a forgotten temporary file is noticed.
  std::vector<std::string> AllEntries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(root_)) names.push_back(AnsiPath(e.path().filename()));
    return Sorted(names);
  }

  fs::path root_;
  std::string folder_;  // ANSI, ends in the delimiter
};

TEST(FilesPathTest, IncludeTrailingDelimiterLooksAtTheLastCharacterNotByte) {
  const std::string d(1, kPathDelimiter);
  const std::string hyo = "\x95\x5C";  // 表: its trail byte is a backslash
  struct Case {
    std::string in;
    std::string out;
  };
  // Where the delimiter is a backslash, a check of the last byte alone would take the second byte
  // of hyo for one and add nothing. Existing delimiters are kept as they are: two stay two.
  const Case cases[] = {
      {"", d},
      {"data", "data" + d},
      {"data" + d, "data" + d},
      {"data" + d + d, "data" + d + d},
      {hyo, hyo + d},
      {"a" + hyo, "a" + hyo + d},
      {hyo + d, hyo + d},
      {"\x82", "\x82" + d},  // a lone lead byte at the end
  };
  for (const Case& c : cases) EXPECT_EQ(IncludeTrailingDelimiter(c.in), c.out) << c.in;
}

TEST_F(FilesTest, ListingMatchesTxtIgnoringCaseAndAdmitsEveryKindOfEntry) {
  // The last four names are near misses. A Windows wildcard such as *.txt can also match long.txtx
  // through its 8.3 short name, so the extension has to be compared in full.
  for (const char* name : {"a.txt", "B.TXT", "c.Txt", "d.txt.bak", "e.text", "ftxt", "long.txtx"}) Make(name);
  // A folder whose name fits is expected in the listing as well; telling it from a file is left to
  // the caller.
  fs::create_directory(root_ / "folder.txt");
#ifdef _WIN32
  Make("hidden.txt");
  Make("readonly.txt");
  SetFileAttributesW((root_ / "hidden.txt").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
  SetFileAttributesW((root_ / "readonly.txt").c_str(), FILE_ATTRIBUTE_READONLY);
  const std::vector<std::string> hidden = {"hidden.txt", "readonly.txt"};
#else
  Make(".hidden.txt");
  const std::vector<std::string> hidden = {".hidden.txt"};
#endif
  std::vector<std::string> expected = {"a.txt", "B.TXT", "c.Txt", "folder.txt"};
  expected.insert(expected.end(), hidden.begin(), hidden.end());
  EXPECT_EQ(Sorted(ListTxtEntries(folder_)), Sorted(expected));
#ifdef _WIN32
  // A read-only file can resist deletion on Windows, so the attribute is cleared before TearDown
  // removes the folder.
  SetFileAttributesW((root_ / "readonly.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
#endif
}

TEST_F(FilesTest, ListingTakesTheNameBeginningAfterTheLastDelimiter) {
  // The second bytes of a and dzi are 'A' and 'a', so folding case byte by byte would make the two
  // characters equal. The second byte of hyo is a backslash, which a bytewise search for the last
  // delimiter would mistake for the end of the folder part.
  const std::string a = Sj("ア"), dzi = Sj("ヂ"), hyo = Sj("表");  // 0x83 0x41, 0x83 0x61, 0x95 0x5C
  for (const std::string& name : {std::string("$$$sig.txt"), std::string("$$$SIG2.TXT"), std::string("$$ x.txt"),
                                  std::string("sign.txt"), a + "1.txt", dzi + "1.txt", hyo + "a.txt"}) {
    Make(name);
  }
  struct Case {
    std::string namePrefix;
    std::vector<std::string> expected;
  };
  // The space in "$$ x.txt" keeps it out of the "$$$" results but not out of the "$$" ones. The
  // prefix a must find one file only, although dzi + "1.txt" differs from it just in that
  // letter-like byte.
  const Case cases[] = {
      {"$$$", {"$$$SIG2.TXT", "$$$sig.txt"}},
      {"$$$s", {"$$$SIG2.TXT", "$$$sig.txt"}},
      {"$$$sig2", {"$$$SIG2.TXT"}},
      {"$$", {"$$ x.txt", "$$$SIG2.TXT", "$$$sig.txt"}},
      {a, {a + "1.txt"}},
      {hyo, {hyo + "a.txt"}},
      {"none", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Sorted(ListTxtEntries(folder_ + c.namePrefix)), Sorted(c.expected)) << c.namePrefix;
  }
  // A folder that does not exist gives an empty list, not an exception.
  EXPECT_TRUE(ListTxtEntries(folder_ + "missing" + kPathDelimiter + "$$$").empty());
}

TEST_F(FilesTest, ShiftJisNameRoundTripsThroughListingAndReading) {
  const std::string name = Sj("$$$表ソ署名.txt");
  ReplaceFileAtomically(folder_ + name, "body\r\n");
  // Checks the name on disk independently of the helpers: if writing and listing shared the same
  // wrong conversion, the round trip alone would still pass.
  EXPECT_TRUE(fs::exists(root_ / fs::path(u8"$$$表ソ署名.txt")));
  EXPECT_TRUE(Exists(folder_ + name));
  const std::vector<std::string> listed = ListTxtEntries(folder_ + "$$$");
  ASSERT_EQ(listed, std::vector<std::string>{name});
  EXPECT_EQ(ReadWholeFile(folder_ + listed[0]), "body\r\n");
}

// Names on disk that are not the UTF-8 of a Shift_JIS text are listed as
// their bytes and open again under those bytes, in folders as in files.
TEST_F(FilesTest, NameThatIsNotUtf8OfShiftJisIsKeptAsBytes) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows names are always Unicode";
#else
  const struct {
    const char* label;
    std::string raw;
  } cases[] = {
      {"neither UTF-8 nor Shift_JIS", "\x81\x7F.txt"},
      {"raw Shift_JIS", "$$$00003\x82\xA0\x82\xA2.txt"},
      {"UTF-8 of a character Shift_JIS lacks", "$$$00004\xC3\xA9.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Each case starts with an empty folder, so the listing must hold exactly the one raw name.
    fs::remove_all(root_);
    fs::create_directories(root_);
    WriteFile(root_ / c.raw, "raw");
    ASSERT_EQ(ListTxtEntries(folder_), std::vector<std::string>{c.raw});
    EXPECT_TRUE(Exists(folder_ + c.raw));
    EXPECT_EQ(ReadWholeFile(folder_ + c.raw), "raw");

    // The same raw name now serves as a folder with a file of that name inside, so both parts of
    // the path have to reach the disk unconverted.
    fs::remove(root_ / c.raw);
    fs::create_directories(root_ / c.raw);
    WriteFile(root_ / c.raw / c.raw, "inner");
    EXPECT_EQ(ReadWholeFile(folder_ + c.raw + kPathDelimiter + c.raw), "inner");
  }
#endif
}

TEST_F(FilesTest, ReadWholeFileTakesEveryByte) {
  // The explicit length of 11 is needed because the text would otherwise end at the NUL, after
  // four bytes. The mix of line ends shows any newline translation, and the 200000 letters added
  // next call for more than a small buffer.
  std::string bytes("a\r\nb\0c\rd\n\x95\x5C", 11);
  bytes += std::string(200000, 'z');
  Make("data.bin", bytes);
  EXPECT_EQ(ReadWholeFile(folder_ + "data.bin"), bytes);
  Make("empty.txt", "");
  EXPECT_EQ(ReadWholeFile(folder_ + "empty.txt"), "");
}

// A reader's limit is on the file's size: a larger file, however little of
// it is written (a sparse one), is refused before any of it is read.
TEST_F(FilesTest, ReadWholeFileRefusesAFileOverItsLimit) {
  Make("sixteen.bin", std::string(16, 'a'));
  // The limit is inclusive: 16 bytes pass a limit of 16 and fail one of 15.
  // ReadWholeFileIfReadable turns the same refusal into an empty result instead of an exception.
  EXPECT_EQ(ReadWholeFile(folder_ + "sixteen.bin", 16), std::string(16, 'a'));
  EXPECT_THROW(ReadWholeFile(folder_ + "sixteen.bin", 15), FileTooLarge);
  EXPECT_FALSE(ReadWholeFileIfReadable(folder_ + "sixteen.bin", 15));
  Make("sparse.bin", "");
  // Gives the file a size of 1 GiB, sixteen times the limit of 64 << 20 bytes used below. The
  // error has to name the file and state that limit in megabytes.
  pw::test::Lengthen(folder_ + "sparse.bin", std::uint64_t{1} << 30);
  try {
    ReadWholeFile(folder_ + "sparse.bin", std::uint64_t{64} << 20);
    ADD_FAILURE() << "read";
  } catch (const FileTooLarge& e) {
    const std::string text = e.what();
    EXPECT_NE(text.find(folder_ + "sparse.bin"), std::string::npos) << text;
    EXPECT_NE(text.find("64 MB"), std::string::npos) << text;
  }
}

// The checks ask whether the settings file still holds what they parsed; a
// difference anywhere, past the first piece read too, must tell.
TEST_F(FilesTest, HasContentComparesEveryByte) {
  std::string bytes = std::string(200000, 'z') + "\x95\x5C";
  Make("data.bin", bytes);
  std::string lastChanged = bytes;
  lastChanged.back() = 'x';
  std::string middleChanged = bytes;
  middleChanged[70000] = 'y';
  EXPECT_TRUE(HasContent(folder_ + "data.bin", bytes));
  // The first two have the right length and differ in one byte, at index 200001 and 70000. The
  // others are one byte longer, one byte shorter and empty, so comparing only the common part
  // would not be enough.
  for (const std::string& other : {lastChanged, middleChanged, bytes + "z", bytes.substr(1), std::string()}) {
    EXPECT_FALSE(HasContent(folder_ + "data.bin", other)) << other.size();
  }
  Make("empty.txt", "");
  EXPECT_TRUE(HasContent(folder_ + "empty.txt", ""));
  fs::create_directory(root_ / "folder.txt");
  // A folder and a missing file do not count as having empty content, unlike the empty file above,
  // and neither throws.
  EXPECT_FALSE(HasContent(folder_ + "folder.txt", ""));
  EXPECT_FALSE(HasContent(folder_ + "missing.txt", ""));
}

TEST_F(FilesTest, ReadWholeFileFailsWithAReadableText) {
  fs::create_directory(root_ / "folder.txt");
  std::vector<std::string> names = {"missing.txt", "folder.txt"};
#ifndef _WIN32
  // Neither is a file: one would block the read for ever, the other never end.
  ASSERT_EQ(::mkfifo((root_ / "pipe.txt").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", root_ / "zero.txt");
  names.insert(names.end(), {"pipe.txt", "zero.txt"});
#endif
  for (const std::string& name : names) {
    try {
      ReadWholeFile(folder_ + name);
      ADD_FAILURE() << name << " was read";
    } catch (const pw::Error& e) {
      std::string text = e.what();
      EXPECT_NE(text.find(folder_ + name), std::string::npos) << text;
      // The message must hold more than 20 bytes besides the path, so a bare file name without a
      // reason does not pass.
      EXPECT_GT(text.size(), (folder_ + name).size() + 20) << text;
    }
  }
  EXPECT_FALSE(Exists(folder_ + "missing.txt"));
  // Exists answers for folders too, so a true result does not promise that ReadWholeFile will
  // succeed.
  EXPECT_TRUE(Exists(folder_ + "folder.txt"));
}

TEST_F(FilesTest, ReadWholeFileLetsOthersReadButNotWrite) {
#ifdef _WIN32
  Make("shared.txt", "text");
  const std::wstring path = (root_ / "shared.txt").wstring();
  HANDLE reader = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  EXPECT_EQ(ReadWholeFile(folder_ + "shared.txt"), "text");
  // Must be closed before the next open: this handle shares reading only, so it would make the
  // request for write access fail.
  CloseHandle(reader);
  // This handle shares both reading and writing, so the failure expected below can only come from
  // ReadWholeFile itself not admitting a writer.
  HANDLE writer = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  EXPECT_THROW(ReadWholeFile(folder_ + "shared.txt"), pw::Error);
  CloseHandle(writer);
#else
  GTEST_SKIP() << "POSIX has no share modes";
#endif
}

TEST_F(FilesTest, ReplaceFileAtomicallyWritesAndReplacesWithoutLeftovers) {
  const std::string path = folder_ + "Postwarden.xml";
  ReplaceFileAtomically(path, "first, the longer one");
  EXPECT_EQ(ReadWholeFile(path), "first, the longer one");
  // Six bytes replace 21, so any tail left from the longer text would show, and the NUL in the
  // middle must not cut the content short.
  ReplaceFileAtomically(path, std::string("sec\0nd", 6));
  EXPECT_EQ(ReadWholeFile(path), std::string("sec\0nd", 6));
  ReplaceFileAtomically(path, "");
  EXPECT_EQ(ReadWholeFile(path), "");
  EXPECT_EQ(AllEntries(), std::vector<std::string>{"Postwarden.xml"});
}

TEST_F(FilesTest, ReplaceFileAtomicallyFailsCleanly) {
  const std::string old = "<old>\r\n";
  fs::create_directory(root_ / "folder.xml");
  Make("kept.xml", old);

  // The two targets fail for different reasons: one is an existing folder, the other lies in a
  // folder that does not exist.
  for (const std::string& target : {folder_ + "folder.xml", folder_ + "missing" + kPathDelimiter + "new.xml"}) {
    try {
      ReplaceFileAtomically(target, "new");
      ADD_FAILURE() << target << " was written";
    } catch (const pw::Error& e) {
      std::string text = e.what();
      EXPECT_NE(text.find(target), std::string::npos) << text;
      EXPECT_GT(text.size(), target.size() + 20) << text;
    }
  }
  EXPECT_TRUE(fs::is_directory(root_ / "folder.xml"));
  // Nothing may have been dropped into the folder in place of replacing it.
  EXPECT_TRUE(fs::is_empty(root_ / "folder.xml"));

#ifdef _WIN32
  // A file that another program holds open without sharing its deletion
  // cannot be replaced.
  HANDLE holder = CreateFileW((root_ / "kept.xml").c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  EXPECT_THROW(ReplaceFileAtomically(folder_ + "kept.xml", "new"), pw::Error);
  CloseHandle(holder);
#else
  // The superuser is not bound by permission bits, so the write would succeed and the check would
  // fail.
  if (geteuid() != 0) {
    // Creating or renaming an entry needs write permission on the folder, not on the file, so it
    // is taken from root_.
    fs::permissions(root_, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    EXPECT_THROW(ReplaceFileAtomically(folder_ + "kept.xml", "new"), pw::Error);
    fs::permissions(root_, fs::perms::owner_write, fs::perm_options::add);
  }
#endif
  // After the failures the old bytes are intact and no half-written file remains beside them.
  EXPECT_EQ(ReadWholeFile(folder_ + "kept.xml"), old);
  EXPECT_EQ(AllEntries(), (std::vector<std::string>{"folder.xml", "kept.xml"}));
}

}  // namespace
}  // namespace pw::files
