// What lint asks of memory on a settings file of deep element paths: in
// proportion to the file, however long the paths.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "alloc/failing_allocations.h"
#include "explain/Lint.h"
#include "unit/checks_fixture.h"

namespace pw {
namespace {

namespace alloc = pw::test::alloc;

// Elements of long names nested as deep as the XML engines read, with many
// small elements at the bottom, a few of which lint has something to say of.
std::string DeepPathFile(std::size_t leaves) {
  const std::size_t depth = 250;
  const std::string name(200, 'n');
  std::string xml = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><config_root>";
  for (std::size_t i = 1; i < depth; ++i) xml += "<" + name + ">";
  for (std::size_t i = 0; i < leaves; ++i) xml += i % 100 == 0 ? "<keyword_of_attachfile/>" : "<x/>";
  for (std::size_t i = 1; i < depth; ++i) xml += "</" + name + ">";
  return xml + "</config_root>";
}

TEST(LintMemoryTest, ADeepFileCostsInProportionToItsSize) {
  test::TempDataFolder folder;
  std::filesystem::create_directories(test::FsPath(folder.Path() + "mb"));
  const std::string file = DeepPathFile(4000);
  folder.WriteBytes(file);

  alloc::FailNth(0);
  const std::vector<explain::LintFinding> findings = explain::Lint(folder.Path(), "mb/");
  const std::size_t bytes = alloc::CountedBytes();
  alloc::Disarm();

  EXPECT_EQ(findings.size(), 80u) << "an empty keyword outside its group, 40 times";
  // The document itself takes about a dozen bytes for each of the file's;
  // a copy of every ancestor's name for each element took thousands.
  EXPECT_LT(bytes, 64 * file.size()) << bytes << " bytes for a file of " << file.size();
}

}  // namespace
}  // namespace pw
