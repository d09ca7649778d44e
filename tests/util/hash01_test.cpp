/*
 * Compares the hash with fixed fractions of 65535, then sweeps 10000 input pairs to check its
 * range.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "util/hash01.h"

namespace brunvalder {
namespace {

// Reference values worked out by hand from the mixing steps (16-bit result / 65535).
TEST(Hash01, MatchesTheMixingSteps) {
  struct Case {
    uint32_t a, b, bits;
  };
  const Case cases[] = {
      {0, 0, 0},          {1, 0, 21241},      {0, 1, 7684},   {7, 99, 63893},
      {9000, 1, 55271},   {UINT32_MAX, UINT32_MAX, 1768},      {123456, 789, 53691},
  };
  for (const Case& c : cases)
    EXPECT_EQ(hash01(c.a, c.b), static_cast<float>(c.bits) / 65535.0f) << c.a << ", " << c.b;
}

TEST(Hash01, StaysInTheUnitInterval) {
  for (uint32_t a = 0; a < 200; ++a)
    for (uint32_t b = 0; b < 50; ++b) {
      // The factor spreads the first input over values up to 199 * 7919 = 1575881.
      const float h = hash01(a * 7919u, b);
      ASSERT_GE(h, 0.0f);
      // 1 itself is allowed, since 65535 / 65535 is a possible result.
      ASSERT_LE(h, 1.0f);
    }
}

}  // namespace
}  // namespace brunvalder
