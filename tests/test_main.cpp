#include <gtest/gtest.h>

#include <string>

#include "drivers/TickLoop.h"
#include "platform/ole.h"

int main(int argc, char** argv) {
  const pw::OleThread ole;
  ::testing::InitGoogleTest(&argc, argv);
  // A driver that gives up fails the test it drives.
  pw::drivers::FailureReporter() = [](const std::string& text) { ADD_FAILURE() << text; };
  return RUN_ALL_TESTS();
}
