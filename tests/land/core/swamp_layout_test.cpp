/*
 * Pins the pure layout functions of the swamps: how many puffs a radius gives, where pools and
 * puffs lie, how a puff moves, and which inputs form the rebuild key. The tests pass literal
 * circles, puffs or a bare Sim and compare what comes back, so no ECS world is needed. The scatter
 * is checked by ranges over 30 swamp indices and by one exact repeat call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "land/layout.h"

namespace brunvalder::land {
namespace {

TEST(SwampLayout, PuffCountsFollowTheRadius) {
  // The count is bounded at both ends: radii 0 and 10 both give 4, while 100 and 1e9 both give 14.
  // NAN ends at the lower bound.
  const struct {
    float r;
    uint32_t n;
  } cases[] = {{10, 4}, {0, 4}, {45, 10}, {62.9f, 13}, {100, 14}, {1e9f, 14}, {NAN, 4}};
  for (const auto& c : cases) EXPECT_EQ(puff_count(c.r), c.n) << c.r;
}

TEST(SwampLayout, PoolsStackAndSpanTheSwamp) {
  const Circle swamp{12, -30, 40};
  const struct {
    uint32_t w;
    float y;
  } cases[] = {{0, -3.95f}, {1, -3.946f}, {5, -3.93f}};
  // The height rises by 0.004 per index, so index 5 gives -3.95 + 5 × 0.004 = -3.93. Overlapping
  // pools therefore never share a plane, which would make them flicker.
  for (const auto& c : cases) {
    const Transform p = swamp_water_pose(c.w, swamp);
    EXPECT_NEAR(p.translation.y, c.y, 1e-6f) << c.w;
    EXPECT_EQ(p.translation.x, 12);
    EXPECT_EQ(p.translation.z, -30);
    EXPECT_EQ(p.scale, (geom::Vec3{42, 42, 1}));
    EXPECT_NEAR(geom::rotate(p.rotation, {0, 0, 1}).y, 1.0f, 1e-6f) << "the quad faces up";
  }
  EXPECT_NE(swamp_water_pose(0, swamp).rotation, swamp_water_pose(1, swamp).rotation);
}

TEST(SwampLayout, PuffsAreScatteredSizedAndColoured) {
  int small = 0, large = 0;
  for (uint32_t w = 0; w < 30; ++w) {
    const Circle swamp{100, 50, 60};
    const auto puffs = swamp_puffs(w, swamp);
    ASSERT_EQ(puffs.size(), 13u);
    for (const PuffPiece& p : puffs) {
      const SwampPuff& s = p.puff;
      const float dx = s.base_pos.x - 100, dz = s.base_pos.z - 50;
      const float rho = std::sqrt(dx * dx + dz * dz);
      EXPECT_LE(rho, 0.75f * 60 + 1e-3f);
      // 30 is half the radius of 60; the extra 0.01 absorbs rounding for a small puff right at
      // that limit.
      if (rho > 30.01f) EXPECT_FALSE(s.small) << "far from the centre only large puffs";
      if (s.small) {
        ++small;
        // The bounds 6 here and 9 below equal the lengths of the additive and the blended puff
        // material lists that the set-up test expects.
        EXPECT_LT(p.material, 6);
        EXPECT_GE(s.base_size, 0.18f * 60 - 1e-3f);
        EXPECT_LE(s.base_size, 0.33f * 60 + 1e-3f);
        EXPECT_GE(s.base_pos.y, -3.4f);
        EXPECT_LE(s.base_pos.y, -1.9f + 1e-5f);
      } else {
        ++large;
        EXPECT_LT(p.material, 9);
        EXPECT_GE(s.base_size, 0.7f * 60 - 1e-3f);
        EXPECT_LE(s.base_size, 1.2f * 60 + 1e-3f);
        EXPECT_GE(s.base_pos.y, -2.5f);
        EXPECT_LE(s.base_pos.y, 3.5f + 1e-5f);
      }
      const float rate = std::fabs(s.drift_rate);
      EXPECT_GE(rate, 0.04f);
      EXPECT_LE(rate, 0.12f + 1e-6f);
      EXPECT_GE(s.time_offset, 0.0f);
      EXPECT_LE(s.time_offset, 50.0f);
    }
  }
  // Of the 30 × 13 = 390 puffs enough must fall on each side, or one branch above would have
  // checked next to nothing.
  EXPECT_GT(small, 10);
  EXPECT_GT(large, 200);
  // The same swamp always gives the same puffs.
  EXPECT_EQ(swamp_puffs(3, {1, 2, 30}), swamp_puffs(3, {1, 2, 30}));
}

TEST(SwampLayout, PuffPoseAtRestAndOverTime) {
  const geom::Quat none{};
  const SwampPuff large{{5, -1, 7}, 40, 0.0f, 0.1f, 12.0f, false};
  const Transform at0 = puff_pose(large, 0.0f, none);
  // At time 0 the offset of 12 alone drives the waves, so puffs with different offsets are out of
  // step. Here the size is about 40 × 1.031 = 41.25.
  EXPECT_NEAR(at0.scale.x, 40 * (1 + 0.05f * std::sin(2.3f * 12.0f)), 1e-4f);
  EXPECT_EQ(at0.scale.x, at0.scale.y);
  EXPECT_NEAR(at0.translation.x, 5 + 0.06f * 40 * std::sin(12.0f), 1e-5f);
  EXPECT_NEAR(at0.translation.y, -1 + 0.012f * 40 * std::sin(0.7f * 12.0f), 1e-5f);
  EXPECT_NEAR(at0.translation.z, 7 + 0.06f * 40 * std::cos(0.8f * 12.0f), 1e-5f);
  for (float t : {0.0f, 3.0f, 40.0f, 300.0f}) {
    const SwampPuff small{{0, 0, 0}, 10, 1.0f, -0.07f, 3.0f, true};
    const Transform p = puff_pose(small, t, none);
    EXPECT_GE(p.scale.x, 0.7f * 10 - 1e-5f);
    EXPECT_LE(p.scale.x, 1.1f * 10 + 1e-5f);
  }
  // The sprite faces the camera: its normal is the camera's back axis, and
  // the roll turns it about that axis only.
  const geom::Quat cam = geom::normalized({0.3f, -0.2f, 0.1f, 0.9f});
  const Transform p = puff_pose(large, 5.0f, cam);
  const geom::Vec3 n = geom::rotate(p.rotation, {0, 0, 1}), back = geom::rotate(cam, {0, 0, 1});
  EXPECT_NEAR(n.x, back.x, 1e-5f);
  EXPECT_NEAR(n.y, back.y, 1e-5f);
  EXPECT_NEAR(n.z, back.z, 1e-5f);
}

TEST(SwampLayout, KeyWatchesTheFirstSwampOnly) {
  Sim sim;
  EXPECT_EQ(swamp_key(0, sim), SwampKey{});
  sim.swamps = {{-12.7f, 3, 20}, {40, 40, 30}};
  // The x of -12.7 becomes -12, cut towards zero; rounding down would give -13.
  EXPECT_EQ(swamp_key(4, sim), (SwampKey{4, 2, -12}));
  sim.swamps[1].x = 90;
  sim.swamps[1].r = 5;
  EXPECT_EQ(swamp_key(4, sim), (SwampKey{4, 2, -12}));
  // Converting NAN to an integer is undefined in C++, so the key needs a fixed value for it.
  sim.swamps[0].x = NAN;
  EXPECT_EQ(swamp_key(4, sim).first_x, 0);
}

}  // namespace
}  // namespace brunvalder::land
