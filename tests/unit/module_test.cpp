/*
 * Checks function lookup in the main module: an unknown name or a null module gives a null
 * pointer.
 */
#include <gtest/gtest.h>

#include "platform/module.h"

namespace pw::module {
namespace {

TEST(ModuleTest, MainModuleIsFoundAndUnknownNamesAreNot) {
  void* main = MainModule();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(FindFunction(main, "BKA_NoSuchFunctionAnywhere"), nullptr);
  EXPECT_EQ(FindFunction(nullptr, "BKA_GetVersion"), nullptr);
}

}  // namespace
}  // namespace pw::module
