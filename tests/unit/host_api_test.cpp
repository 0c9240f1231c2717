/*
 * Checks how pw::HostApi binds the host's functions by name, using a FakeHost that records
 * lookups, calls and requests for the main module. A load first judges the module handle, then
 * looks the names up in table order and stops at a required one that is absent. BKA_SetStatus
 * comes last because the version text, read through the freshly bound BKA_GetVersion, decides
 * whether its absence is an error. The tests change the fake after handing out its lookup and
 * expect the next load to see the change.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakehost/FakeHost.h"
#include "plugin/HostApi.h"

namespace {

using pw::test::FakeHost;

// Moves BKA_SetStatus to the end wherever the table holds it and keeps the other names in order,
// which gives the sequence in which a complete load asks for them.
std::vector<std::string> TableOrder() {
  std::vector<std::string> names;
  for (const char* name : pw::kHostFunctionNames) {
    if (std::string(name) != "BKA_SetStatus") names.push_back(name);
  }
  names.push_back("BKA_SetStatus");
  return names;
}

TEST(HostApiTest, BindsEveryFunctionInTableOrderWithSetStatusLast) {
  FakeHost host;
  pw::HostApi api(host.Lookup());
  ASSERT_TRUE(api.LoadHostFunctions());

  EXPECT_EQ(host.lookups, TableOrder());
  EXPECT_EQ(host.calls, std::vector<std::string>{"BKA_GetVersion"});
  EXPECT_EQ(api.HostModule, reinterpret_cast<void*>(host.handle));
  EXPECT_EQ(reinterpret_cast<void*>(api.BKA_GetVersion), host.Address("BKA_GetVersion"));
  EXPECT_EQ(reinterpret_cast<void*>(api.BKA_GetDataFolder), host.Address("BKA_GetDataFolder"));
  EXPECT_EQ(reinterpret_cast<void*>(api.BKA_GetCurrentMailBox), host.Address("BKA_GetCurrentMailBox"));
  EXPECT_EQ(reinterpret_cast<void*>(api.BKA_CompGetSource), host.Address("BKA_CompGetSource"));
  EXPECT_EQ(reinterpret_cast<void*>(api.BKA_CompGetSpecifiedHeader), host.Address("BKA_CompGetSpecifiedHeader"));
  EXPECT_EQ(reinterpret_cast<void*>(api.BKA_ISO_2022_JP), host.Address("BKA_ISO_2022_JP"));
  EXPECT_EQ(api.BKA_SetStatus, host.Address("BKA_SetStatus"));
  EXPECT_EQ(api.BKA_GetStatus, host.Address("BKA_GetStatus"));
  EXPECT_EQ(api.BKA_ComposeMail, host.Address("BKA_ComposeMail"));
  EXPECT_EQ(api.BKA_Connect, host.Address("BKA_Connect"));
}

// The loop stops before the last name, BKA_SetStatus, whose absence can be allowed. The failing
// name is itself looked up, so a gap at index 3 leaves four recorded lookups. The version is not
// asked for, because that call comes after the required functions are found.
TEST(HostApiTest, AnyMissingRequiredFunctionStopsTheLookupThere) {
  const std::vector<std::string> order = TableOrder();
  for (size_t missing = 0; missing + 1 < order.size(); ++missing) {
    SCOPED_TRACE(order[missing]);
    FakeHost host;
    host.version = "2.00.05";
    host.Remove(order[missing]);
    pw::HostApi api(host.Lookup());

    EXPECT_FALSE(api.LoadHostFunctions());
    EXPECT_EQ(api.HostModule, nullptr);
    EXPECT_EQ(host.lookups, std::vector<std::string>(order.begin(), order.begin() + missing + 1));
    EXPECT_TRUE(host.calls.empty());
    // What was found before the gap stays stored.
    if (missing > 0) {
      EXPECT_EQ(reinterpret_cast<void*>(api.BKA_GetVersion), host.Address("BKA_GetVersion"));
    }
    if (order[missing] == "BKA_Connect") {
      EXPECT_EQ(api.BKA_SerializeRcpts, host.Address("BKA_SerializeRcpts"));
    }
    // Holds in every pass only because BKA_Connect is the last required name: a gap before it ends
    // the lookup first, and in the final pass it is the gap.
    EXPECT_EQ(api.BKA_Connect, nullptr);
    EXPECT_EQ(api.BKA_SetStatus, nullptr);
  }
}

TEST(HostApiTest, VersionRuleDecidesWhetherSetStatusIsNeeded) {
  struct Case {
    const char* version;
    bool hasSetStatus;
    bool binds;
  };
  // BKA_SetStatus may be absent below 2.00.06 and when the version is empty or null. "10.00.00"
  // sorts below "2.00.06" as text but still needs the function, so the rule cannot be the plain
  // text comparison alone.
  const Case cases[] = {
      {"2.00.05", false, true},   {"2.00.05", true, true},    {"2.00.06", false, false},
      {"2.00.06", true, true},    {"2.00.07", false, false},  {"2.0", false, true},
      {"2.0", true, true},        {"10.00.00", false, false}, {"10.00.00", true, true},
      {"2.75.01", false, false},  {"", false, true},          {nullptr, false, true},
      {"2.00.06a", false, false}, {"2.00.0a", false, false},  {"1.26.04", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.version ? c.version : "(null)") + (c.hasSetStatus ? " with" : " without") +
                 " BKA_SetStatus");
    FakeHost host;
    host.version = c.version;
    if (!c.hasSetStatus) host.Remove("BKA_SetStatus");
    pw::HostApi api(host.Lookup());
    EXPECT_EQ(api.LoadHostFunctions(), c.binds);
    EXPECT_EQ(api.HostModule != nullptr, c.binds);
  }
}

TEST(HostApiTest, VersionTextsCompareBytewiseFoldingOnlyAsciiLetters) {
  EXPECT_EQ(pw::CompareVersionText("2.00.06", "2.00.06"), 0);
  EXPECT_LT(pw::CompareVersionText("2.0", "2.00.06"), 0);
  EXPECT_GT(pw::CompareVersionText("2.00.060", "2.00.06"), 0);
  EXPECT_LT(pw::CompareVersionText("10.00.00", "2.00.06"), 0);
  EXPECT_EQ(pw::CompareVersionText("2.00.06B", "2.00.06b"), 0);
  // Letters fold to upper case, so '[' sorts above 'a' and bytes above 0x7F
  // count as unsigned.
  EXPECT_GT(pw::CompareVersionText("[", "a"), 0);
  // 0x82 is 130 unsigned and sorts above '2' (50); as a signed char it would be -126 and sort
  // below.
  EXPECT_GT(pw::CompareVersionText("\x82\xA0", "2"), 0);
}

TEST(HostApiTest, ASecondLoadAfterSuccessAsksTheHostNothing) {
  FakeHost host;
  pw::HostApi api(host.Lookup());
  ASSERT_TRUE(api.LoadHostFunctions());
  host.lookups.clear();
  host.calls.clear();
  host.mainModuleCalls = 0;
  // With the fake's default version this function is required, so a repeated lookup would fail
  // here. Success shows that the first binding is kept.
  host.Remove("BKA_SetStatus");

  EXPECT_TRUE(api.LoadHostFunctions());
  EXPECT_EQ(host.mainModuleCalls, 0);
  EXPECT_TRUE(host.lookups.empty());
  EXPECT_TRUE(host.calls.empty());
}

TEST(HostApiTest, ALoadAfterFailureRepeatsTheWholeLookup) {
  FakeHost host;
  host.Remove("BKA_SetStatus");
  pw::HostApi api(host.Lookup());
  ASSERT_FALSE(api.LoadHostFunctions());

  // The function is still absent, but this version does without it. The full list expected below
  // shows that nothing is carried over from the failed load, and that BKA_SetStatus is looked up
  // even when it is optional.
  host.version = "2.00.05";
  host.lookups.clear();
  EXPECT_TRUE(api.LoadHostFunctions());
  EXPECT_EQ(host.lookups, TableOrder());
}

TEST(HostApiTest, AHandleBelow32IsNoModule) {
  for (std::uintptr_t handle : {std::uintptr_t{0}, std::uintptr_t{1}, std::uintptr_t{31}}) {
    FakeHost host;
    host.handle = handle;
    pw::HostApi api(host.Lookup());
    EXPECT_FALSE(api.LoadHostFunctions());
    EXPECT_EQ(api.HostModule, nullptr);
    EXPECT_TRUE(host.lookups.empty());
  }
  FakeHost host;
  // 32 is the lowest handle taken as a module; 31 above is refused before a single lookup.
  host.handle = 32;
  pw::HostApi api(host.Lookup());
  EXPECT_TRUE(api.LoadHostFunctions());
}

TEST(HostApiTest, ANewBindingIsEmpty) {
  pw::HostApi api;
  EXPECT_EQ(api.HostModule, nullptr);
  EXPECT_EQ(api.BKA_GetVersion, nullptr);
  EXPECT_EQ(api.BKA_Connect, nullptr);
}

}  // namespace
