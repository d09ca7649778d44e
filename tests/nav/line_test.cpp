// Straight-line clearance tests against wall and water segments.
#include <limits>
#include <gtest/gtest.h>

#include "nav/nav.h"

using namespace brunvalder;

TEST(LineClear, Cases) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    std::vector<Segment> segs;
    float ax, az, bx, bz, c;
    bool clear;
  };
  const Case cases[] = {
      {"no segments", {}, 0, 0, 100, 100, 4, true},
      // Parallel wall 10 away, width 2: blocked at c = 8, clear when 0.001 further.
      {"parallel at exactly c + w", {{-5, 10, 5, 10, 2}}, -5, 0, 5, 0, 8, false},
      {"parallel at c + w + 0.001", {{-5, 10.001f, 5, 10.001f, 2}}, -5, 0, 5, 0, 8, true},
      {"crossing, zero clearance", {{0, -5, 0, 5, 0}}, -5, 0, 5, 0, 0, false},
      {"passing an end", {{0, 3, 0, 50, 1}}, -5, 0, 5, 0, 1.9f, true},
      {"touching an end", {{0, 3, 0, 50, 1}}, -5, 0, 5, 0, 2.0f, false},
      {"far away (boxes apart)", {{100, 100, 200, 100, 5}}, 0, 0, 10, 0, 4, true},
      {"lake on the way", {{20, 1, 20, 1, 3}}, 0, 0, 40, 0, 1, false},
      {"lake beside the way", {{20, 5, 20, 5, 3}}, 0, 0, 40, 0, 1.5f, true},
      {"zero-length move next to a lake", {{0, 5, 0, 5, 3}}, 0, 0, 0, 0, 1.9f, true},
      {"zero-length move touching a lake", {{0, 5, 0, 5, 3}}, 0, 0, 0, 0, 2.0f, false},
      {"second segment blocks", {{100, 100, 200, 100, 5}, {5, -1, 5, 1, 0.5f}}, 0, 0, 10, 0, 0,
       false},
      {"nan segment is ignored", {{kNaN, 0, 5, 0, 1}}, 0, 0, 10, 0, 1, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(line_clear(c.segs, c.ax, c.az, c.bx, c.bz, c.c), c.clear) << c.name;
    // The direction of the move does not matter.
    EXPECT_EQ(line_clear(c.segs, c.bx, c.bz, c.ax, c.az, c.c), c.clear) << c.name << " reversed";
  }
}

TEST(LineClear, NanPointsAndClearancesNeverBlock) {
  // NaN compares false everywhere: no segment gets within a NaN clearance,
  // and these moves with a NaN end pass none; either way round.
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  const std::vector<Segment> segs = {{-5, 10, 5, 10, 2}, {3, 3, 3, 3, 1}};
  struct Case {
    const char* name;
    float ax, az, bx, bz, c;
  };
  const Case cases[] = {
      {"nan start", kNaN, 0, 5, 5, 1},
      {"nan end and clearance", 0, 0, kNaN, kNaN, kNaN},
      {"nan clearance through the lake", 0, 3, 6, 3, kNaN},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(line_clear(segs, c.ax, c.az, c.bx, c.bz, c.c)) << c.name;
    EXPECT_TRUE(line_clear(segs, c.bx, c.bz, c.ax, c.az, c.c)) << c.name << " reversed";
  }
  // The same moves with finite numbers are blocked.
  EXPECT_FALSE(line_clear(segs, 0, 3, 6, 3, 1));
  EXPECT_FALSE(line_clear(segs, 0, 0, 5, 5, 1));
}
