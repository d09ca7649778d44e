// The interface scale a window holds: sizes up to 100 % as chosen, larger
// ones only as far as the window keeps 1600 × 900 logical pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "settings/interface_scale.h"

namespace brunvalder::settings {
namespace {

TEST(InterfaceScale, ASizeAboveHundredPercentGrowsOnlyAsFarAsTheWindowHoldsTheScreens) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    // The wanted scale includes the system's factor: 80 % on a system factor of 2 gives 0.8 × 2 =
    // 1.6.
    float chosen, system;
    uint32_t w, h;
    float want;
  };
  // Above 100 % the result is chosen times system, capped by the smaller of w / 1600 and h / 900,
  // but not pushed below the system's factor. For 150 % on 3840 × 1000 the width would allow 2.4
  // and the height 1.11, so 1.11 wins; on 1280 × 720 the cap would be 0.8, and 1.0 holds instead.
  const Case cases[] = {
      {"100 % on the game's window", 1.0f, 1.0f, 1600, 900, 1.0f},
      {"110 % on the game's window", 1.1f, 1.0f, 1600, 900, 1.0f},
      {"150 % on the game's window", 1.5f, 1.0f, 1600, 900, 1.0f},
      {"80 % as chosen", 0.8f, 1.0f, 1600, 900, 0.8f},
      {"90 % on a small window", 0.9f, 1.0f, 800, 600, 0.9f},
      {"125 % on full HD: as far as 1080 rows hold 900", 1.25f, 1.0f, 1920, 1080, 1.2f},
      {"110 % on full HD", 1.1f, 1.0f, 1920, 1080, 1.1f},
      {"150 % on 2560 × 1440", 1.5f, 1.0f, 2560, 1440, 1.5f},
      {"150 % on a wide but low window: the height decides", 1.5f, 1.0f, 3840, 1000, 1000.0f / 900.0f},
      {"125 % on a window smaller than the layout: 100 %", 1.25f, 1.0f, 1280, 720, 1.0f},
      {"the system's factor counts: 150 % on a doubled 1600 × 900", 1.5f, 2.0f, 3200, 1800, 2.0f},
      {"the system's factor counts: 150 % on a doubled 2560 × 1440", 1.5f, 2.0f, 5120, 2880, 3.0f},
      {"the system's factor times 80 %", 0.8f, 2.0f, 3200, 1800, 1.6f},
      {"a broken system factor counts as 1", 1.0f, nan, 1600, 900, 1.0f},
      {"no size: keep the scale", nan, 1.0f, 1600, 900, 0.0f},
      {"a zero size: keep the scale", 0.0f, 1.0f, 1600, 900, 0.0f},
  };
  // The float comparison allows for rounding in quotients such as 1000 / 900, and it fails on a
  // NaN result.
  for (const Case& c : cases) EXPECT_FLOAT_EQ(interface_scale(c.chosen, c.system, c.w, c.h), c.want) << c.what;
}

}  // namespace
}  // namespace brunvalder::settings
