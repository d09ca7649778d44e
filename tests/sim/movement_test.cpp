/*
 * Checks movement one stage at a time: steering, the basic order step, the speed modifiers,
 * separation of units, and the push out of walls. Each stage is called directly instead of through
 * a tick, so expected positions and velocities can be worked out by hand from the radii, rates and
 * step length. Stages share the unit record: an order step fills a MoveIntent, movement_step turns
 * that into velocity, and separation and wall push then correct positions. The wall push is also
 * compared with a plain reference version on a crowded random map.
 */
#include "sim/movement.h"

#include <gtest/gtest.h>

#include <cmath>

#include <algorithm>
#include <bit>

#include "nav/segment.h"
#include "sim/rng.h"
#include "sim/tick_phases.h"
#include "sim_fixture.h"

using namespace brunvalder;
using namespace brunvalder::test;

namespace {

float speed_of(const Unit& u) { return std::hypot(u.velocity.x, u.velocity.z); }

}  // namespace

// Past the arrival radius of 0.8 the desired speed is speed × (0.25 + 0.75 × rest / 6), with rest
// capped at 6. At distance 4.8 the rest is 4, giving 10 × 0.75 = 7.5; at 0.9 it is 0.1, giving
// 2.625. At 0.84, inside 0.8 + 0.05, nothing is desired.
TEST(Steering, DesiredSpeedFallsOverTheLastSixUnits) {
  Unit u;
  u.kind = kind::Worker;
  u.speed = 10.0f;
  u.height = u.base_height = -4.0f;
  // Acceleration 3.5 × 0.3 s ≥ 1: the velocity becomes the desired velocity.
  const struct {
    float distance, expect;
  } cases[] = {{20.0f, 10.0f}, {6.8f, 10.0f}, {4.8f, 7.5f}, {0.9f, 2.625f}, {0.84f, 0.0f}};
  for (const auto& c : cases) {
    u.x = u.z = 0.0f;
    u.velocity = {};
    steer_unit(u, SteerGoal{true, c.distance, 0.0f, 0.8f}, std::nullopt, 0.3f);
    EXPECT_NEAR(u.velocity.x, c.expect, 1e-4f) << c.distance;
  }
  // Within arrival radius + 0.05: no desire, the velocity decays toward zero.
  u.x = 0.0f;
  u.velocity = {4.0f, 0.0f};
  // 3.5 × 0.1 s = 0.35, so the velocity covers 35 % of the way to zero in this step: 4 becomes
  // 2.6.
  steer_unit(u, SteerGoal{true, 0.84f, 0.0f, 0.8f}, std::nullopt, 0.1f);
  EXPECT_FLOAT_EQ(u.velocity.x, 4.0f - 0.35f * 4.0f);
}

TEST(Steering, PushIsAddedAndCappedAndDecays) {
  Unit u;
  u.kind = kind::Worker;
  u.speed = 10.0f;
  u.push_velocity = {0.0f, 10.0f};
  u.push_hold = 1.0f;
  // The goal asks for 10 along +x and the push adds 10 along +z. The sum, about 14.1 long, is cut
  // to 10.5.
  steer_unit(u, SteerGoal{true, 100.0f, 0.0f, 0.8f}, std::nullopt, 0.3f);
  EXPECT_NEAR(speed_of(u), 10.5f, 1e-4f);  // capped at 1.05 × speed
  EXPECT_FLOAT_EQ(u.push_hold, 0.7f);
  // While push_hold is still positive the push keeps its full strength; decay starts once it has
  // run out.
  EXPECT_EQ(u.push_velocity.z, 10.0f);
  // This step takes push_hold from 0.7 to -0.1. The decay factor 4 × 0.8 = 3.2 is capped at 1, so
  // the push ends at zero instead of reversing.
  steer_unit(u, SteerGoal{}, std::nullopt, 0.8f);
  EXPECT_LT(u.push_hold, 0.0f);
  EXPECT_FLOAT_EQ(u.push_velocity.z, 10.0f * (1.0f - std::fmin(4.0f * 0.8f, 1.0f)));
}

TEST(Steering, TurningIsLimitedByTheTurnRate) {
  Unit u;
  u.kind = kind::Capital;
  u.speed = 3.2f;
  u.facing = 0.0f;
  steer_unit(u, SteerGoal{}, Vec2{-10.0f, 0.0f}, 0.1f);  // wanted -π/2
  // The Capital turns 0.45 rad per second, so 0.1 s brings 0.045 of the 1.57 rad it needs.
  EXPECT_FLOAT_EQ(u.facing, -0.45f * 0.1f);
  EXPECT_GT(u.bank, 0.0f);  // flyers bank into the turn
  // The difference is brought into -π..π: from 3 rad to -3 rad turns forward.
  u.facing = 3.0f;
  u.bank = 0.0f;
  u.kind = kind::Worker;
  u.x = u.z = 0.0f;
  // The raw difference is -6 rad; adding 2π makes it about 0.28, so the facing must grow past 3
  // instead of swinging back through zero.
  steer_unit(u, SteerGoal{}, Vec2{std::sin(-3.0f), std::cos(-3.0f)}, 0.01f);
  EXPECT_GT(u.facing, 3.0f);
  EXPECT_EQ(u.bank, 0.0f);
}

TEST(Steering, GroundUnitsKeepNoHoverOffset) {
  Unit u;
  u.kind = kind::Fighter;
  u.hover_offset = 5.0f;
  u.height = -4.0f;
  u.base_height = -4.0f;
  steer_unit(u, SteerGoal{}, std::nullopt, 0.05f);
  EXPECT_EQ(u.hover_offset, 0.0f);
  EXPECT_EQ(u.height, -4.0f);
}

TEST(OrderStep, MoveEndsWithin2p2AndPatrolTurnsWithin3) {
  Unit u;
  // The unit stands at the origin, so the x coordinate of each target is also its distance.
  u.order = OrderMove{2.0f, 0.0f, 0};
  MoveIntent mv;
  basic_order_step(u, mv);
  EXPECT_EQ(u.order.index(), order::Idle);
  EXPECT_FALSE(mv.goal);
  u.order = OrderAttackMove{2.3f, 0.0f, 1};
  // The intent is emptied before each call, so a goal found afterwards can only come from that
  // call.
  mv = {};
  basic_order_step(u, mv);
  ASSERT_TRUE(mv.goal);
  EXPECT_EQ(mv.goal->x, 2.3f);
  EXPECT_EQ(mv.arrive, 0.8f);
  // The last field is to_second, so the unit is heading for the end at 2.9, which is already
  // within 3 and flips the flag.
  u.order = OrderPatrol{-10.0f, 0.0f, 2.9f, 0.0f, 1};
  mv = {};
  basic_order_step(u, mv);
  EXPECT_EQ(std::get<OrderPatrol>(u.order).to_second, 0);
  EXPECT_EQ(mv.goal->x, 2.9f);  // still steering to the reached end this tick
  mv = {};
  basic_order_step(u, mv);
  EXPECT_EQ(mv.goal->x, -10.0f);
}

TEST(MovementStep, SpeedModifiers) {
  struct Case {
    bool slow, boost, root, moor, flyer;
    float expect;  // share of the stored speed
  };
  // The factors multiply: slow 0.5, moor 0.5, boost 1.25. All three together give 0.3125, and a
  // flyer ignores the moor.
  const Case cases[] = {
      {false, false, false, false, false, 1.0f}, {true, false, false, false, false, 0.5f},
      {true, false, false, true, false, 0.25f},  {true, true, false, true, false, 0.3125f},
      {false, true, false, false, false, 1.25f}, {false, false, false, true, true, 1.0f},
  };
  for (const Case& c : cases) {
    Sim s = scene({{}});
    if (c.moor) s.moors.push_back({0.0f, 0.0f, 50.0f});
    const Index i = unit(s, 0, c.flyer ? kind::Capital : kind::Fighter, 0, 0);
    Unit u = s.units[i];
    // The end times of 11 set below are compared with this clock, so both effects are active.
    s.time = 10.0f;
    if (c.slow) u.slow_until = 11.0f;
    if (c.boost) u.speed_boost_until = 11.0f;
    const float stored = u.speed;
    MoveIntent mv;
    mv.goal = Vec2{1000.0f, 0.0f};
    // Steering rate × dt ≥ 1 jumps straight to the desired velocity.
    movement_step(s, u, mv, 1.0f, true);
    EXPECT_NEAR(speed_of(u), stored * c.expect, 1e-3f);
    // The modifiers act on the step and leave the stored speed alone; writing them back would
    // compound them tick after tick.
    EXPECT_EQ(u.speed, stored);
  }
  // A rooted unit slows at its acceleration rate instead of stopping at once.
  Sim s = scene({{}});
  Unit u = s.units[unit(s, 0, kind::Fighter, 0, 0)];
  u.velocity = {10.0f, 0.0f};
  s.time = 1.0f;
  u.root_until = 2.0f;
  MoveIntent mv;
  mv.goal = Vec2{100.0f, 0.0f};
  // The root makes the desired velocity zero, and 0.35 of the gap closes in 0.1 s: 10 becomes 6.5.
  movement_step(s, u, mv, 0.1f, true);
  EXPECT_FLOAT_EQ(u.velocity.x, 10.0f - 0.35f * 10.0f);
  // Support units skip the modifiers.
  Unit h = s.units[unit(s, 0, kind::Support, 0, 0)];
  h.root_until = 2.0f;
  // The clock still reads 1 and the root lasts until 2, so it would hold this unit if the false
  // argument did not switch the modifiers off.
  movement_step(s, h, mv, 1.0f, false);
  EXPECT_NEAR(speed_of(h), h.speed, 1e-3f);
}

TEST(Separation, MovingPushesStandingAside) {
  Sim s = scene({{}});
  const Index a = unit(s, 0, kind::Fighter, 0, 0);
  const Index b = unit(s, 0, kind::Fighter, 1, 0);
  s.units[a].velocity = {3, 0};
  separate_units(s);
  // Units may overlap to three quarters of their summed radii: 0.75 × 3.8 = 2.85, less the
  // distance 1, leaves 1.85. The moving unit takes the whole correction, stepping back by 0.35 ×
  // 1.85, and the standing one stays put.
  const float overlap = 0.75f * 3.8f - 1.0f;
  EXPECT_FLOAT_EQ(s.units[a].x, -0.35f * overlap);
  EXPECT_EQ(s.units[b].x, 1.0f);
}

TEST(Separation, StandingUnitsDriftApartTheSmallerMore) {
  Sim s = scene({{}});
  const Index a = unit(s, 0, kind::Worker, 0, 0);  // radius 1.6
  const Index b = unit(s, 0, kind::Heavy, 0, 1);   // radius 3.4
  separate_units(s);
  // The overlap is 3.75 - 1 = 2.75. Each unit's share is weighted by the other's radius, so the
  // Worker moves about 0.22 and the Heavy about 0.11.
  const float overlap = 0.75f * 5.0f - 1.0f;
  EXPECT_FLOAT_EQ(s.units[a].z, -0.12f * overlap * 3.4f / 5.0f);
  EXPECT_FLOAT_EQ(s.units[b].z, 1.0f + 0.12f * overlap * 1.6f / 5.0f);
}

TEST(Separation, PairsThatNeverSeparate) {
  Sim s = scene({{}});
  s.nodes.push_back({100, 100});
  // Three overlapping pairs follow that must stay exactly where they are: a flyer above a ground
  // unit, two gathering Workers, and two flyers 10 apart in height.
  const Index c = unit(s, 0, kind::Capital, 0, 0);
  const Index g = unit(s, 0, kind::Fighter, 0.5f, 0);
  const Index w1 = unit(s, 0, kind::Worker, 20, 0);
  const Index w2 = unit(s, 0, kind::Worker, 20.5f, 0);
  s.units[w1].order = OrderGather{0, 0, 0};
  s.units[w2].order = OrderGather{0, 0, 2};
  const Index c2 = unit(s, 0, kind::Capital, 0, 40);
  const Index c3 = unit(s, 0, kind::Capital, 0, 41);
  s.units[c2].height = 10.0f;
  s.units[c3].height = 20.0f;
  separate_units(s);
  EXPECT_EQ(s.units[c].x, 0.0f);
  EXPECT_EQ(s.units[g].x, 0.5f);
  EXPECT_EQ(s.units[w1].x, 20.0f);
  EXPECT_EQ(s.units[w2].x, 20.5f);
  EXPECT_EQ(s.units[c2].z, 40.0f);
  EXPECT_EQ(s.units[c3].z, 41.0f);
}

TEST(Separation, GroundUnitsArePushedOutOfBuildingsAndNodes) {
  Sim s = scene({{}});
  building(s, 0, kind::Depot, 0, 0);
  ResourceNode n;
  n.x = 50.0f;
  n.size = 4.0f;
  s.nodes.push_back(n);
  const Index a = unit(s, 0, kind::Fighter, 1, 0);
  const Index b = unit(s, 0, kind::Fighter, 51, 0);
  const Index f = unit(s, 0, kind::Capital, 2, 0);
  separate_units(s);
  // The Depot counts with 0.82 of its radius 5 and the unit with half of its 1.9, so it ends at
  // 5.05. It started at x = 1, so it leaves along +x.
  EXPECT_FLOAT_EQ(s.units[a].x, 0.82f * 5.0f + 0.5f * 1.9f);
  // Nodes use other shares, 0.9 of the size and 0.4 of the radius: 50 + 3.6 + 0.76 = 54.36.
  EXPECT_FLOAT_EQ(s.units[b].x, 50.0f + 0.9f * 4.0f + 0.4f * 1.9f);
  EXPECT_EQ(s.units[f].x, 2.0f);
}

TEST(WallPush, GroundUnitsLeaveWallsAndLoseTheirInwardVelocity) {
  Sim s = scene({{}});
  s.barriers.push_back({0, -50, 0, 50, 3.0f});
  const Index a = unit(s, 0, kind::Fighter, 1, 0);
  s.units[a].velocity = {-5, 2};
  const Index f = unit(s, 0, kind::Capital, 1, 10);
  const Index on = unit(s, 0, kind::Fighter, 0, 20);
  push_out_of_walls(s);
  // The wall keeps units 3 + 0.8 × 1.9 = 4.52 from its line. The -5 along x pointed into the wall
  // and is removed, while the 2 along it survives.
  EXPECT_FLOAT_EQ(s.units[a].x, 3.0f + 0.8f * 1.9f);
  EXPECT_EQ(s.units[a].velocity.x, 0.0f);
  EXPECT_EQ(s.units[a].velocity.z, 2.0f);
  EXPECT_EQ(s.units[f].x, 1.0f);                       // flyers cross walls
  EXPECT_FLOAT_EQ(s.units[on].x, 3.0f + 0.8f * 1.9f);  // exactly on the line: along +x
}

TEST(WallPush, UnitsAreClampedToTheMap) {
  Sim s = scene({{}});
  const Index a = unit(s, 0, kind::Fighter, 400, -500);
  const Index f = unit(s, 0, kind::Capital, -301, 0);
  push_out_of_walls(s);
  EXPECT_EQ(s.units[a].x, 300.0f);
  EXPECT_EQ(s.units[a].z, -300.0f);
  EXPECT_EQ(s.units[f].x, -300.0f);
  // The limit is read again on each call, so a unit left at 300 is pulled in to the new edge.
  s.half_size = 200.0f;
  push_out_of_walls(s);
  EXPECT_EQ(s.units[a].x, 200.0f);
}

namespace {

// Map clamp and the wall passes done the plain way: every segment, every pass.
void plain_wall_push(Sim& s, Unit& u) {
  const float h = s.effective_half_size();
  u.x = std::clamp(u.x, -h, h);
  u.z = std::clamp(u.z, -h, h);
  // Taken after the map clamp, so being brought back from outside the map does not count as a push
  // by a wall.
  const float x0 = u.x, z0 = u.z;
  bool moved_any = false;
  // Leaving one wall can put the unit into another, so the walls are tried up to three times,
  // stopping early after a pass without a push.
  for (int pass = 0; pass < 3; ++pass) {
    bool moved = false;
    for (const Segment& w : s.barriers) {
      float cx, cz;
      segment_nearest(w, u.x, u.z, cx, cz);
      const float dx = u.x - cx, dz = u.z - cz;
      const float d = std::sqrt(dx * dx + dz * dz);
      const float need = w.width + 0.8f * u.radius;
      if (!(d < need)) continue;
      // On the line itself there is no direction to normalise, and dividing by d would fail; +x is
      // used instead.
      if (d <= 0.0001f) {
        u.x = cx + need;
        u.z = cz;
      } else {
        u.x = cx + dx / d * need;
        u.z = cz + dz / d * need;
      }
      moved = true;
    }
    if (!moved) break;
    moved_any = true;
  }
  if (!moved_any) return;
  // The net shift over all passes serves as the wall normal, which also covers corners where
  // several segments pushed.
  const float mx = u.x - x0, mz = u.z - z0;
  const float ml = std::sqrt(mx * mx + mz * mz);
  if (!(ml > 0.0f)) return;
  const float nx = mx / ml, nz = mz / ml;
  const float vn = u.velocity.x * nx + u.velocity.z * nz;
  // Only velocity against the push is removed; a unit already moving away or sliding along keeps
  // its velocity.
  if (vn < 0.0f) {
    u.velocity.x -= nx * vn;
    u.velocity.z -= nz * vn;
  }
}

}  // namespace

TEST(WallPush, SkippingFarSegmentsChangesNothing) {
  // Crossing walls, lakes and short pieces, units all over them.
  rng_seed(31);
  Sim s = scene({{}});
  s.half_size = 200.0f;
  for (int k = 0; k < 30; ++k) {
    const float x = rng_draw() * 360 - 180, z = rng_draw() * 360 - 180;
    // Every fifth segment has length zero, so the nearest point search also meets walls shrunk to
    // a point.
    const float len = k % 5 == 0 ? 0.0f : rng_draw() * 120;
    const float a = rng_draw() * 6.2831855f;
    s.barriers.push_back({x, z, x + len * std::sin(a), z + len * std::cos(a), 1 + rng_draw() * 15});
  }
  // Units are spread over ±220 on a map of ±200, so some must be clamped before the walls are
  // tried.
  for (int i = 0; i < 3000; ++i) {
    const Index u = unit(s, 0, i % 9 == 0 ? kind::Carrier : kind::Fighter, rng_draw() * 440 - 220,
                         rng_draw() * 440 - 220);
    s.units[u].velocity = {rng_draw() * 20 - 10, rng_draw() * 20 - 10};
  }
  const Sim before = s;
  Sim plain = s;
  push_out_of_walls(s);
  for (Unit& u : plain.units) plain_wall_push(plain, u);
  int pushed = 0;
  for (size_t i = 0; i < s.units.size(); ++i) {
    // Comparing bits allows no rounding difference at all, so the arithmetic and the segment order
    // of the reference must match the real push.
    ASSERT_EQ(std::bit_cast<uint32_t>(s.units[i].x), std::bit_cast<uint32_t>(plain.units[i].x)) << i;
    ASSERT_EQ(std::bit_cast<uint32_t>(s.units[i].z), std::bit_cast<uint32_t>(plain.units[i].z)) << i;
    ASSERT_EQ(s.units[i].velocity, plain.units[i].velocity) << i;
    pushed += s.units[i].x != before.units[i].x || s.units[i].z != before.units[i].z;
  }
  // Guards against a comparison that passes because hardly anything moved; clamped units count
  // here too.
  EXPECT_GT(pushed, 300);
}
