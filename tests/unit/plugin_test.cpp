/*
 * Takes the plugin through the calls a host makes: bind the host's functions, start, answer the
 * setup and info requests, exit, unload. The lifecycle tests share the globals pw::Host,
 * pw::ActiveChecker and pw::ActiveStore, so their fixture undoes the load after each test, while
 * the info tests rely on nothing being bound. A FakeHost supplies the function lookup, records the
 * calls made to it and can lose an export to make the binding fail.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "fakehost/FakeHost.h"
#include "plugin/Plugin.h"
#include "version.h"

namespace {

using pw::test::FakeHost;

// The literals are split where a hex escape meets a letter that is also a hex digit: \x83 and f in
// one literal would read as the single escape \x83f.
const std::string kName = "ZENTREVA \x83|\x83X\x83g\x83\x8F\x81[\x83" "f\x83\x93";
const std::string kVendor = "\x8A\x94\x8E\xAE\x89\xEF\x8E\xD0 \x83[\x83\x93\x83g\x83\x8C\x83\x94\x83@";
const std::string kVersion = "Version " POSTWARDEN_VERSION;
const std::string kDescription =
    "\x83\x81\x81[\x83\x8B\x82\xCC\x91\x97\x90M\x8E\x9E\x82\xC9\x81" "A\x83\x81\x81[\x83\x8B\x96{\x95\xB6\x82\xC9\x95s"
    "\x93K\x90\xD8\x82\xC8\x8F\x90\x96\xBC(\x82\xE2\x95\xB6\x8C\xBE)\x82\xAA\x8A\xDC\x82\xDC\x82\xEA\x82\xC4\x82\xA2"
    "\x82\xBD\x8F\xEA\x8D\x87\x82\xC9\x8Cx\x8D\x90\x82\xB7\x82\xE9\x83v\x83\x89\x83O\x83" "C\x83\x93\x82\xC5\x82\xB7"
    "\x81" "B";

class PluginLifecycle : public ::testing::Test {
 protected:
  // Undoes start before load. Some tests have already made these calls or never loaded at all, so
  // both functions have to accept being called again.
  void TearDown() override {
    pw::OnExit();
    pw::FinalizePlugin();
  }
  FakeHost host;
};

TEST_F(PluginLifecycle, LoadBindsTheHostAndUnloadDestroysTheBinding) {
  ASSERT_TRUE(pw::InitializePlugin(host.Lookup()));
  EXPECT_TRUE(pw::HostBound());
  ASSERT_NE(pw::Host, nullptr);
  // Loading only binds; the checker appears in OnStart.
  EXPECT_EQ(pw::ActiveChecker, nullptr);

  pw::FinalizePlugin();
  EXPECT_EQ(pw::Host, nullptr);
  EXPECT_FALSE(pw::HostBound());
}

TEST_F(PluginLifecycle, AFailedBindingFailsTheLoad) {
  host.Remove("BKA_SetStatus");
  EXPECT_FALSE(pw::InitializePlugin(host.Lookup()));
  EXPECT_FALSE(pw::HostBound());
}

TEST_F(PluginLifecycle, AProgramThatExportsNoHostFunctionsCannotLoadThePlugin) {
  EXPECT_FALSE(pw::InitializePlugin());
  EXPECT_FALSE(pw::HostBound());
}

TEST_F(PluginLifecycle, AnErrorDuringLoadFailsItWithoutEscapingAndLeavesTheHostUnbound) {
  // The first lookup throws while finding the module. The second ignores the module pointer, so
  // its made-up address only has to get past that first step.
  const pw::HostLookup throwing[] = {
      {[]() -> void* { throw std::bad_alloc(); }, nullptr},
      // The main module is found; the error comes while binding its functions.
      {[]() -> void* { return reinterpret_cast<void*>(0x10000); },
       [](void*, const char*) -> void* { throw std::bad_alloc(); }},
  };
  for (const pw::HostLookup& lookup : throwing) {
    EXPECT_FALSE(pw::InitializePlugin(lookup));
    EXPECT_FALSE(pw::HostBound());
    // Starting after a failed load still reports success to the host, but creates nothing.
    EXPECT_EQ(pw::OnStart(), 0);
    EXPECT_EQ(pw::ActiveChecker, nullptr);
  }
}

TEST_F(PluginLifecycle, StartAsksForMailBoxThenDataFolderAndKeepsCopies) {
  ASSERT_TRUE(pw::InitializePlugin(host.Lookup()));
  // Drops whatever the load recorded, so that the list compared below holds the calls of OnStart
  // alone.
  host.calls.clear();
  std::string dataFolder = "C:\\Becky!\\";
  std::string mailBox = "1234abcd\\";
  host.dataFolder = dataFolder.c_str();
  host.mailBox = mailBox.c_str();

  EXPECT_EQ(pw::OnStart(), 0);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"BKA_GetCurrentMailBox", "BKA_GetDataFolder"}));
  ASSERT_NE(pw::ActiveChecker, nullptr);
  // The new texts are as long as the old ones, 10 and 9 characters, so they overwrite the same
  // buffers. A store that had kept the host's pointers would show the change.
  dataFolder.assign("changed...");
  mailBox.assign("changed..");
  EXPECT_EQ(pw::ActiveStore->DataFolder(), "C:\\Becky!\\");
  EXPECT_EQ(pw::ActiveStore->MailBox(), "1234abcd\\");

  EXPECT_EQ(pw::OnExit(), 0);
  EXPECT_EQ(pw::ActiveChecker, nullptr);
  EXPECT_EQ(pw::OnExit(), 0);
}

TEST_F(PluginLifecycle, NullTextsFromTheHostCountAsEmpty) {
  ASSERT_TRUE(pw::InitializePlugin(host.Lookup()));
  host.dataFolder = nullptr;
  host.mailBox = nullptr;
  EXPECT_EQ(pw::OnStart(), 0);
  ASSERT_NE(pw::ActiveChecker, nullptr);
  EXPECT_EQ(pw::ActiveStore->DataFolder(), "");
  EXPECT_EQ(pw::ActiveStore->MailBox(), "");
}

TEST_F(PluginLifecycle, WithoutABindingStartCreatesNothing) {
  host.Remove("BKA_Connect");
  ASSERT_FALSE(pw::InitializePlugin(host.Lookup()));
  host.calls.clear();
  EXPECT_EQ(pw::OnStart(), 0);
  EXPECT_EQ(pw::ActiveChecker, nullptr);
  EXPECT_TRUE(host.calls.empty());

  // An unload must leave the same state as the failed load above.
  pw::FinalizePlugin();
  EXPECT_EQ(pw::OnStart(), 0);
  EXPECT_EQ(pw::ActiveChecker, nullptr);
}

TEST_F(PluginLifecycle, SetupAnswersMinusOneWithOrWithoutAChecker) {
  EXPECT_EQ(pw::OnPlugInSetup(nullptr), -1);
#ifndef _WIN32
  // Windows opens the dialog here; the UI tests drive that one.
  ASSERT_TRUE(pw::InitializePlugin(host.Lookup()));
  host.dataFolder = "/nonexistent-postwarden-data/";
  ASSERT_EQ(pw::OnStart(), 0);
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(pw::OnPlugInSetup(nullptr), -1);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "[署名をポストワーデン]\n[添付ファイルをポストワーデン]\n[気持ちをポストワーデン]\n");
#endif
}

// With its terminator the text takes 95 of the 128 bytes its field has in the info block.
TEST(PluginInfo, DescriptionIs94Bytes) { EXPECT_EQ(kDescription.size(), 94u); }

TEST(PluginInfo, WritesTheFourTextsAndLeavesEveryByteBehindTheirTerminators) {
  // Works in every state: no binding and no checker here.
  ASSERT_EQ(pw::Host, nullptr);
  unsigned char block[240 + 128];
  std::memset(block, 0xCC, sizeof block);

  EXPECT_EQ(pw::OnPlugInInfo(block), 0);

  struct Field {
    size_t offset;
    size_t size;
    const std::string& text;
  };
  const Field fields[] = {{0, 80, kName}, {80, 80, kVendor}, {160, 80, kVersion}, {240, 128, kDescription}};
  for (const Field& field : fields) {
    SCOPED_TRACE(field.offset);
    const unsigned char* at = block + field.offset;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(at), field.text.size()), field.text);
    EXPECT_EQ(at[field.text.size()], 0);
    // For the description, the terminator is at 240 + 94 = 334, and bytes 335 to 367 must keep the
    // fill value. ASSERT stops at the first overwritten byte.
    for (size_t i = field.text.size() + 1; i < field.size; ++i) ASSERT_EQ(at[i], 0xCC) << "byte " << i;
  }
}

TEST(PluginInfo, ANullBlockIsLeftAlone) { EXPECT_EQ(pw::OnPlugInInfo(nullptr), 0); }

}  // namespace
