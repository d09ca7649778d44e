/*
 * Builds results through ok and fail and reads them back through the bool test, the dereference
 * and the two fields. Reading a failed one ends the process, so that case runs as a death test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "util/result.h"

using brunvalder::util::Result;

TEST(Result, HoldsAValueOrTheReason) {
  auto good = Result<std::string>::ok("Karte");
  ASSERT_TRUE(good);
  EXPECT_EQ(*good, "Karte");
  EXPECT_EQ(good->size(), 5u);
  EXPECT_TRUE(good.error.empty());

  const auto bad = Result<std::string>::fail("Zeile 3: zu wenige Werte");
  EXPECT_FALSE(bad);
  EXPECT_FALSE(bad.value.has_value());
  EXPECT_EQ(bad.error, "Zeile 3: zu wenige Werte");

  // A value that is itself "nothing" is still a success.
  const auto none = Result<std::optional<int>>::ok(std::nullopt);
  // This asks the outer result; the next line asks the optional inside it.
  ASSERT_TRUE(none);
  EXPECT_FALSE(none->has_value());

  // Move-only values move out.
  auto owned = Result<std::unique_ptr<int>>::ok(std::make_unique<int>(4));
  // Moving the result first lets the dereference hand out the pointer, which can't be copied.
  const std::unique_ptr<int> taken = *std::move(owned);
  EXPECT_EQ(*taken, 4);
}

TEST(ResultDeathTest, ReadingTheValueOfAFailureStopsWithItsReason) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto bad = Result<int>::fail("kein UTF-8-Text");
  EXPECT_DEATH((void)*bad, "value of a failed result: kein UTF-8-Text");
}
