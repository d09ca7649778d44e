/*
 * Checks how one target point becomes a place for each unit of a group, how points are moved out
 * of barriers, how patrol goals keep a group's shape, and which Hq counts as nearest. The
 * move_group tests give the order and read the chosen place back out of the unit's order through
 * slot_of, so no time has to pass for them. The last test runs the simulation as well, to see that
 * the units reach those places and stay there.
 */
#include "sim/formation.h"

#include <gtest/gtest.h>

#include <cmath>

#include "nav/nav.h"
#include "sim/rng.h"
#include "sim_fixture.h"

using namespace brunvalder;
using namespace brunvalder::test;

namespace {

// Reads the destination from either order variant. Without one it records a failure and returns a
// default point, so the calling test still goes on to its other checks.
Vec2 slot_of(const Sim& s, Index i) {
  if (auto* m = std::get_if<OrderMove>(&s.units[i].order)) return {m->x, m->z};
  if (auto* a = std::get_if<OrderAttackMove>(&s.units[i].order)) return {a->x, a->z};
  ADD_FAILURE() << "no move order";
  return {};
}

}  // namespace

TEST(MoveGroup, OneUnitGoesToThePointItself) {
  Sim s = scene({{}});
  const Index a = unit(s, 0, kind::Fighter, 0, 0);
  // A stale target is set first to show that the move order clears it.
  s.units[a].target = 5;
  move_group(s, {a}, 40, 30, false);
  EXPECT_EQ(s.units[a].order, Order(OrderMove{40, 30, 0}));
  EXPECT_FALSE(s.units[a].target);
  move_group(s, {a}, 40, 30, true);
  EXPECT_EQ(s.units[a].order, Order(OrderAttackMove{40, 30, 0}));
}

TEST(MoveGroup, FiveUnitsMakeTwoRowsFacingTheWayOfTravel) {
  Sim s = scene({{}});
  std::vector<Index> g;
  for (int i = 0; i < 5; ++i)
    g.push_back(unit(s, 0, kind::Heavy, 2.0f * i - 4.0f, 0));  // radius 3.4
  // Travel toward +z from the centroid (0, 0): across = x, front row toward +z.
  move_group(s, g, 0, 100, false);
  // 2.6 times the radius 3.4 gives 8.84 between neighbours. The rows lie half of that before and
  // behind the point, at z = 104.42 and 95.58; the two units of the rear row fill it from the -x
  // end and are not centred.
  const float sp = 2.6f * 3.4f;
  const float expect[5][2] = {{-sp, 100 + 0.5f * sp},
                              {0, 100 + 0.5f * sp},
                              {sp, 100 + 0.5f * sp},
                              {-sp, 100 - 0.5f * sp},
                              {0, 100 - 0.5f * sp}};
  for (int i = 0; i < 5; ++i) {
    const Vec2 p = slot_of(s, g[i]);
    EXPECT_NEAR(p.x, expect[i][0], 1e-3f) << i;
    EXPECT_NEAR(p.z, expect[i][1], 1e-3f) << i;
  }
  // Toward +x instead: a = π/2, across becomes -z.
  move_group(s, g, 100, 0, false);
  // Nothing has ticked, so the centroid is still (0, 0). Unit 0, at -8.84 across, lands at z =
  // +8.84 because across now points to -z.
  EXPECT_NEAR(slot_of(s, g[0]).z, sp, 1e-3f);
  EXPECT_NEAR(slot_of(s, g[0]).x, 100 + 0.5f * sp, 1e-3f);
}

TEST(MoveGroup, SpacingHasAFloorAndATargetAtTheCentroidFacesPlusZ) {
  Sim s = scene({{}});
  const Index a = unit(s, 0, kind::Drone, 0, 0);  // dropped
  const Index b = unit(s, 0, kind::Scout, -1, 0);
  const Index c = unit(s, 0, kind::Scout, 1, 0);
  move_group(s, {a, b, c}, 0, 0, false);
  EXPECT_EQ(s.units[a].order.index(), order::Idle);
  // With the drone dropped, the two scouts share one row centred on the point, 4.5 apart.
  EXPECT_NEAR(slot_of(s, b).x, -2.25f, 1e-4f);
  EXPECT_NEAR(slot_of(s, c).x, 2.25f, 1e-4f);
  EXPECT_NEAR(slot_of(s, b).z, 0.0f, 1e-4f);
}

TEST(MoveGroup, BuildingsDronesDeadAndUnknownIndicesChangeNothing) {
  Sim s = scene({{}});
  const Index b = building(s, 0, kind::Hq, 0, 0);
  const Index d = unit(s, 0, kind::Drone, 5, 5);
  const Index x = unit(s, 0, kind::Fighter, 9, 9);
  s.units[x].alive = 0;
  // 12345 lies beyond the end of s.units, so it has to be skipped before anything is read through
  // it.
  move_group(s, {b, d, x, 12345}, 50, 50, false);
  for (const Unit& u : s.units) EXPECT_EQ(u.order.index(), order::Idle);
  // Non-finite points change nothing either.
  const Index f = unit(s, 0, kind::Fighter, 0, 20);
  move_group(s, {f}, std::nanf(""), 0, false);
  EXPECT_EQ(s.units[f].order.index(), order::Idle);
}

TEST(MoveGroup, SlotsStayInsideTheMapAndOutOfWalls) {
  Sim s = scene({{}});
  const Index a = unit(s, 0, kind::Fighter, 0, 0);
  move_group(s, {a}, 400, -400, false);
  EXPECT_EQ(slot_of(s, a).x, 295.0f);
  EXPECT_EQ(slot_of(s, a).z, -295.0f);
  s.barriers.push_back({50, -50, 50, 50, 4.0f});
  move_group(s, {a}, 51, 0, false);
  // The wall covers x from 46 to 54, so the target at 51 lies inside it. It leaves on the +x side,
  // where it already is, and ends at 56.9.
  EXPECT_FLOAT_EQ(slot_of(s, a).x, 50.0f + 4.0f + 1.9f + 1.0f);
}

TEST(PushClear, MovesPointsOutOfSegments) {
  Sim s;
  s.barriers.push_back({0, 0, 0, 0, 10.0f});  // a lake
  // The distance of 5 grows to 10 + 2 = 12 along the same ray, giving (7.2, 9.6), so the ratio 3 /
  // 4 is kept.
  Vec2 p = push_clear(s, {3, 4}, 2.0f);
  EXPECT_FLOAT_EQ(std::hypot(p.x, p.z), 12.0f);
  EXPECT_FLOAT_EQ(p.x / p.z, 0.75f);
  p = push_clear(s, {0, 0}, 2.0f);  // at the centre: along +x
  EXPECT_EQ(p.x, 12.0f);
  EXPECT_EQ(p.z, 0.0f);
  p = push_clear(s, {20, 0}, 2.0f);
  EXPECT_EQ(p.x, 20.0f);
  // Three passes at most; the point may still be inside afterwards.
  Sim t;
  t.barriers.push_back({-1, 0, 1, 0, 5.0f});
  // The first barrier covers x from -6 to 6 and this one from 1 to 11, so leaving one can lead
  // into the other. Only a finite result is asked for.
  t.barriers.push_back({6, -5, 6, 5, 5.0f});
  const Vec2 q = push_clear(t, {0.5f, 0}, 0.0f);
  EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.z));
}

TEST(PatrolGoals, KeepTheGroupShapeUpTo14) {
  Sim s = scene({{}});
  const Index a = unit(s, 0, kind::Fighter, -30, 0);
  const Index b = unit(s, 0, kind::Fighter, 30, 0);
  const Index c = unit(s, 0, kind::Fighter, 0, 5);
  const Index d = unit(s, 0, kind::Fighter, 0, -5);
  const std::vector<Vec2> g = patrol_goals(s, {a, b, c, d}, 100, 100);
  ASSERT_EQ(g.size(), 4u);
  // The centroid is (0, 0). Offsets of 30 along x shrink to 14, giving 86 and 114, while the
  // offsets of 5 along z stay as they are.
  EXPECT_FLOAT_EQ(g[0].x, 86.0f);
  EXPECT_FLOAT_EQ(g[1].x, 114.0f);
  EXPECT_FLOAT_EQ(g[2].z, 105.0f);
  EXPECT_FLOAT_EQ(g[3].z, 95.0f);
  // Beyond the edge: pulled onto the edge itself.
  const std::vector<Vec2> e = patrol_goals(s, {a, b}, 299, 0);
  EXPECT_EQ(e[1].x, 300.0f);
}

// The unfinished Hq, the other player's Hq and the Yard all stand closer to the origin than the
// expected one at x = -50, so each filter is needed for the right answer. Player 2 owns nothing
// and gets an empty result.
TEST(NearestMainBuilding, OnlyFinishedOwnHq) {
  Sim s = scene({{}, {faction::Orks, 1}});
  building(s, 0, kind::Hq, 10, 0, false);
  building(s, 1, kind::Hq, 5, 0);
  const Index far = building(s, 0, kind::Hq, 100, 0);
  const Index near = building(s, 0, kind::Hq, -50, 0);
  building(s, 0, kind::Yard, 1, 1);
  EXPECT_EQ(nearest_main_building(s, 0, 0, 0), near);
  EXPECT_EQ(nearest_main_building(s, 0, 80, 0), far);
  s.units[near].alive = 0;
  EXPECT_EQ(nearest_main_building(s, 0, 0, 0), far);
  EXPECT_FALSE(nearest_main_building(s, 2, 0, 0));
}

TEST(MoveGroup, AGroupCrossesTheMapAndStandsInFormation) {
  // The walls lie across the way; every seed varies the spawn facings and nudges.
  for (uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
    // Seeding comes before the scene and its units, because spawning already draws random numbers.
    rng_seed(seed);
    Sim s = scene({{}});
    maps::MapDef map;
    map.walls.push_back({-60, 80, 80, -60, 6.0f});  // a wall across the way
    map.walls.push_back({-200, 150, -100, 150, 6.0f});
    build_terrain(s, map);
    std::vector<Index> g;
    for (int i = 0; i < 9; ++i)
      g.push_back(unit(s, 0, kind::Fighter, -150.0f + 4.0f * (i % 3), -150.0f + 4.0f * (i / 3)));
    move_group(s, g, 150, 150, false);
    // The slots are copied before the run: an arrived unit is Idle, and slot_of would then report
    // a failure.
    std::vector<Vec2> slots;
    for (Index i : g) slots.push_back(slot_of(s, i));
    const bool arrived = run_until(s, 120.0f, [&] {
      for (Index i : g)
        if (s.units[i].order.index() != order::Idle) return false;
      return true;
    });
    ASSERT_TRUE(arrived) << "seed " << seed;
    // Three more seconds let the units settle before their distance from the slot and their
    // remaining speed are measured.
    run(s, 3.0f);
    for (size_t k = 0; k < g.size(); ++k) {
      const Unit& u = s.units[g[k]];
      EXPECT_LT(std::hypot(u.x - slots[k].x, u.z - slots[k].z), 4.0f) << k;
      EXPECT_LT(std::hypot(u.velocity.x, u.velocity.z), 1.0f) << k;
    }
  }
}
