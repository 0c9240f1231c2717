/*
 * Checks how signature files in a mailbox folder become tree nodes. SignatureText and
 * SignatureDisplayName are tried directly on tables of input and expected output. The fixture
 * tests write real files into a temporary folder, let LoadSignatureFiles fill the lists, and read
 * them back through Signatures(). A bad entry adds to the result's errors while the remaining
 * files still load.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "platform/files.h"
#include "platform/text.h"
#include "settings/SettingsFile.h"
#include "settings_test_support.h"

namespace pw {
namespace {

using pw::test::TempFolder;
using pw::test::WriteBytes;

// CR, LF and CRLF each count as one line break, so "\n\r" is two. A last line without a break gets
// one, but empty text stays empty. Text ends at the first NUL; those inputs carry an explicit
// length because a plain literal would be cut there before reaching the function.
TEST(SignatureTextTest, EveryLineEndsInCrLf) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"\r\n", "\r\n"},
      {"one", "one\r\n"},
      {"one\ntwo\n", "one\r\ntwo\r\n"},
      {"one\rtwo\r", "one\r\ntwo\r\n"},
      {"one\r\n\r\ntwo", "one\r\n\r\ntwo\r\n"},
      {"\n\r", "\r\n\r\n"},
      {std::string("  one\r\ntw\0o\r\nthree", 19), "  one\r\ntw\r\n"},
      {std::string("\0rest", 5), ""},
  };
  for (const auto& [content, text] : cases) EXPECT_EQ(SignatureText(content), text) << content;
}

// The cut counts bytes and doesn't look at them: "$$$00001A.txt" has 13, which leaves "A". A name
// of 12 bytes or fewer, such as the 7 of "$$$.txt", gives an empty display name.
TEST(SignatureDisplayNameTest, DropsTheFirstEightAndTheLastFourBytes) {
  const std::pair<std::string, std::string> cases[] = {
      {"$$$.txt", ""},
      {"$$$00001.txt", ""},
      {"$$$00001A.txt", "A"},
      {"$$$00001Work.TXT", "Work"},
  };
  for (const auto& [name, display] : cases) EXPECT_EQ(SignatureDisplayName(name), display) << name;
}

class SignatureCatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mailBox = std::string("box") + files::kPathDelimiter;
    std::filesystem::create_directory(temp.Path() / "box");
  }

  // Both the folder and mailBox end in a delimiter, so plain joining gives a valid path.
  std::string FilePath(const std::string& name) const { return temp.Ansi() + mailBox + name; }

  // Display name and text of every signature node, sorted: the file system
  // decides the listing order.
  std::vector<std::pair<std::string, std::string>> Signatures() const {
    std::vector<std::pair<std::string, std::string>> out;
    for (std::size_t i = 0; i < lists.signatures.RootCount(); ++i) {
      const TreeNode* node = lists.signatures.Root(i);
      // These are EXPECT checks because ASSERT can't be used in a function that returns a value.
      // The test runs on after a failure, hence the second null check on Sign() below.
      EXPECT_EQ(node->ImageIndex(), kImageSignature);
      EXPECT_NE(node->Sign(), nullptr);
      out.emplace_back(node->Text(), node->Sign() != nullptr ? node->Sign()->Text() : "");
    }
    // Pairs sort by name and then by text, which fixes the order of two signatures that share a
    // display name.
    std::sort(out.begin(), out.end());
    return out;
  }

  TempFolder temp;
  std::string mailBox;
  SettingsLists lists;
};

TEST_F(SignatureCatalogueTest, ListsTheSignatureFilesWithTheirTexts) {
  // The ninth byte of this name is the trail byte 0x5C of a double-byte character.
  const std::string trailName = Utf8ToAnsi("$$$abcdソフト.txt");
  // The cut after eight bytes falls inside this character, so its trail byte, which equals a
  // backslash, begins the display name. Without this check, a different conversion would quietly
  // leave that case untested.
  ASSERT_EQ(trailName[8], '\x5C');
  WriteBytes(FilePath("$$$.txt"), "empty name");
  WriteBytes(FilePath("$$$00001Work.txt"), "Work 1\n");
  WriteBytes(FilePath("$$$00002Work.txt"), std::string("Work 2\0junk\r\n", 13));
  WriteBytes(FilePath("$$$00003Home.TXT"), "");
  WriteBytes(FilePath(trailName), "\r\n");
  // Each of these three misses one part of the pattern: the "$$$" prefix, its third dollar sign,
  // or the .txt extension, which "$$$00003Home.TXT" shows may be in capitals.
  WriteBytes(FilePath("sign.txt"), "not a signature");
  WriteBytes(FilePath("$$ x.txt"), "not a signature");
  WriteBytes(FilePath("$$$00004Other.doc"), "not a signature");

  const SettingsLoadResult result = LoadSignatureFiles(temp.Ansi(), mailBox, lists);

  EXPECT_TRUE(result.errors.empty());
  // The trail-byte name comes last because 0x5C sorts after "W" (0x57). Its 17 bytes less 12 leave
  // 5.
  EXPECT_EQ(Signatures(), (std::vector<std::pair<std::string, std::string>>{
                              {"", "empty name\r\n"},
                              {"Home", ""},
                              {"Work", "Work 1\r\n"},
                              {"Work", "Work 2\r\n"},
                              {trailName.substr(8, trailName.size() - 12), "\r\n"},
                          }));
  // Compared by position, since the listing order decides which signature is first.
  EXPECT_EQ(lists.signatures.Selected(), lists.signatures.Root(0));
}

TEST_F(SignatureCatalogueTest, AnUnreadableSignatureIsReportedAndLeftOut) {
  // A folder with a matching name passes the name filter but can't be read as a file.
  std::filesystem::create_directory(temp.Path() / "box" / "$$$00001Broken.txt");
  WriteBytes(FilePath("$$$00002Fine.txt"), "fine");

  const SettingsLoadResult result = LoadSignatureFiles(temp.Ansi(), mailBox, lists);

  // ASSERT stops here on a wrong count, because the next line indexes the first error.
  ASSERT_EQ(result.errors.size(), 1u);
  EXPECT_FALSE(result.errors[0].empty());
  EXPECT_EQ(Signatures(), (std::vector<std::pair<std::string, std::string>>{{"Fine", "fine\r\n"}}));
  EXPECT_EQ(lists.signatures.Selected(), lists.signatures.Root(0));
}

TEST_F(SignatureCatalogueTest, AnEntryThatIsNoRegularFileIsReportedAndNeverOpened) {
#ifdef _WIN32
  GTEST_SKIP() << "a mailbox folder on Windows holds no pipes or device links";
#else
  const std::filesystem::path box = temp.Path() / "box";
  // Opening a pipe for reading blocks until a writer appears, and /dev/zero never ends, so a
  // loader that opened the pipe or read the link to its end would hang instead of failing an
  // expectation.
  ASSERT_EQ(::mkfifo((box / "$$$00001Pipe.txt").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", box / "$$$00002Zero.txt");
  WriteBytes(FilePath("$$$00003Fine.txt"), "fine");

  const SettingsLoadResult result = LoadSignatureFiles(temp.Ansi(), mailBox, lists);

  EXPECT_EQ(result.errors.size(), 2u);
  EXPECT_EQ(Signatures(), (std::vector<std::pair<std::string, std::string>>{{"Fine", "fine\r\n"}}));
#endif
}

// A file whose name is raw Shift_JIS bytes on disk, as another program may
// have made it, is listed and read like any other.
TEST_F(SignatureCatalogueTest, ASignatureNamedInRawShiftJisIsRead) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows names are always Unicode";
#else
  // Written through the path directly, because WriteBytes would convert the name first. The
  // temporary stream closes at the end of the statement, so the content is on disk before loading.
  // The four bytes after "$$$00003" come back unchanged as the display name.
  std::ofstream(temp.Path() / "box" / "$$$00003\x82\xA0\x82\xA2.txt", std::ios::binary) << "raw";
  const SettingsLoadResult result = LoadSignatureFiles(temp.Ansi(), mailBox, lists);
  EXPECT_TRUE(result.errors.empty());
  EXPECT_EQ(Signatures(), (std::vector<std::pair<std::string, std::string>>{{"\x82\xA0\x82\xA2", "raw\r\n"}}));
#endif
}

TEST_F(SignatureCatalogueTest, AMissingMailboxGivesNoSignatures) {
  // A folder that doesn't exist counts as empty rather than as an error, and with no root to
  // select the selection stays null.
  const SettingsLoadResult result = LoadSignatureFiles(temp.Ansi(), std::string("gone") + files::kPathDelimiter, lists);
  EXPECT_TRUE(result.errors.empty());
  EXPECT_TRUE(lists.signatures.Empty());
  EXPECT_EQ(lists.signatures.Selected(), nullptr);
}

}  // namespace
}  // namespace pw
