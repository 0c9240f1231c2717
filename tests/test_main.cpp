#include <gtest/gtest.h>

#include <string>

#include "drivers/TickLoop.h"

#ifdef _WIN32
#include <windows.h>
#include <objbase.h>
#endif

int main(int argc, char** argv) {
#ifdef _WIN32
  // The host sets up COM on its user-interface thread; the tests stand in for it.
  OleInitialize(nullptr);
#endif
  ::testing::InitGoogleTest(&argc, argv);
  // A driver that gives up fails the test it drives.
  pw::drivers::FailureReporter() = [](const std::string& text) { ADD_FAILURE() << text; };
  int rc = RUN_ALL_TESTS();
#ifdef _WIN32
  OleUninitialize();
#endif
  return rc;
}
