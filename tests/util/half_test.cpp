// Half-float conversions: the renderer's round-to-nearest one and the
// clamped, truncating one of the computed lighting images.
#include "util/half.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace brunvalder {
namespace {

TEST(Half, ConversionTable) {
  const struct {
    float in;
    uint16_t bits;
  } cases[] = {
      {0.0f, 0x0000},         {-0.0f, 0x8000},        {1.0f, 0x3C00},          {-2.0f, 0xC000},
      {0.3f, 0x34CD},         // nearest (round to even), not truncated
      {65504.0f, 0x7BFF},     // largest finite half
      {65520.0f, 0x7C00},     // rounds up to infinity
      {1e9f, 0x7C00},         {6.103515625e-05f, 0x0400},  // smallest normal
      {5.9604645e-08f, 0x0001},  // smallest subnormal
      {2.9802322e-08f, 0x0000},  // exactly half of it: ties to even (zero)
      {100.0f, 0x5640},       {std::numeric_limits<float>::infinity(), 0x7C00},
  };
  for (const auto& c : cases) EXPECT_EQ(half_from_float(c.in), c.bits) << c.in;
  const uint16_t nan = half_from_float(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(nan & 0x7C00, 0x7C00);
  EXPECT_NE(nan & 0x03FF, 0);
}

TEST(Half, EveryFiniteHalfRoundTrips) {
  for (uint32_t h = 0; h < 0x10000; ++h) {
    if ((h & 0x7C00) == 0x7C00) continue;  // infinities and NaNs
    const float f = float_from_half(static_cast<uint16_t>(h));
    ASSERT_EQ(half_from_float(f), h) << std::hex << h;
  }
  EXPECT_EQ(float_from_half(0x3555), 0.333251953125f);
  EXPECT_EQ(float_from_half(0x0001), 5.9604644775390625e-08f);
}

TEST(Half, ClampedConversionTable) {
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    float in;
    uint16_t bits;
  } cases[] = {
      {0.0f, 0x0000},
      {-0.0f, 0x0000},
      {-3.0f, 0x0000},                 // negatives clamp to 0
      {-inf, 0x0000},
      {std::numeric_limits<float>::quiet_NaN(), 0x0000},
      {5e-05f, 0x0000},                // would be a subnormal half: flushed
      {6.1035152e-05f, 0x0000},        // the float just below 2^-14
      {6.103515625e-05f, 0x0400},      // smallest normal half
      {1.0f, 0x3C00},
      {0.3f, 0x34CC},                  // truncated, not the nearest 0x34CD
      {100.0f, 0x5640},
      {40.62f, 0x5113},
      {64992.0f, 0x7BEF},
      {65000.0f, 0x7BEF},              // the clamp
      {65504.0f, 0x7BEF},
      {1e9f, 0x7BEF},
      {inf, 0x7BEF},
  };
  for (const auto& c : cases) EXPECT_EQ(half_from_float_clamped(c.in), c.bits) << c.in;
}

TEST(Half, ClampedConversionNeverRoundsUp) {
  // Every result reads back at or below its input, within one half step.
  for (float v = 6.103515625e-05f; v < 65000.0f; v *= 1.0137f) {
    const float back = float_from_half(half_from_float_clamped(v));
    ASSERT_LE(back, v);
    ASSERT_GT(back, v * (1.0f - 1.0f / 1024.0f));
  }
}

}  // namespace
}  // namespace brunvalder
