#include <gtest/gtest.h>

#include <string>

#include "util/check.h"

using namespace brunvalder;

namespace {

int checked_slot(int slot, int size) {
  BV_CHECK(slot < size, "slot " + std::to_string(slot) + " of " + std::to_string(size));
  return slot;
}

}  // namespace

// The line names the place, the condition as written and the message, and
// the program ends: in every build type, this optimised one included.
TEST(CheckDeathTest, ABrokenInvariantNamesWhatBrokeAndAborts) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(checked_slot(7, 3),
               "ERROR brunvalder::check: check failed at tests/util/check_test.cpp:[0-9]+: "
               "slot < size \\(slot 7 of 3\\)");
  EXPECT_DEATH(BV_CHECK(1 + 1 == 3, ""), "check_test.cpp:[0-9]+: 1 \\+ 1 == 3\n");
}

TEST(Check, AHoldingInvariantEvaluatesOnceAndBuildsNoMessage) {
  int evaluated = 0, messages = 0;
  const auto message = [&] {
    ++messages;
    return std::string("never built");
  };
  BV_CHECK(++evaluated == 1, message());
  EXPECT_EQ(evaluated, 1);
  EXPECT_EQ(messages, 0);
  EXPECT_EQ(checked_slot(2, 3), 2);
}
