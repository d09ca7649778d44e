// Path following: when units are routed, how waypoints are chosen, and units
// walking to their targets around walls and into water.
#include <cmath>
#include <limits>
#include <gtest/gtest.h>

#include "nav/nav.h"
#include "nav/segment.h"

using namespace brunvalder;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

Unit walker(float x, float z, UnitKind k = kind::Worker, Faction f = faction::Menschen) {
  Unit u;
  u.x = x;
  u.z = z;
  u.kind = k;
  u.faction = f;
  u.radius = 1.6f;
  u.speed = 10.0f;
  u.bob_phase = 3.25f;
  return u;
}

Sim terrain(float half, std::vector<maps::Wall> walls, std::vector<maps::WaterPiece> water = {}) {
  maps::MapDef m;
  m.half_size = half;
  m.walls = std::move(walls);
  m.water = std::move(water);
  Sim s;
  build_terrain(s, m);
  return s;
}

// Moves the unit straight at its steering goal at full speed, stopping on the
// goal when it is the target itself, then pushes it out of walls and water to
// width + 0.8 x radius. Stands in for the game's steering and push-out.
struct Walk {
  bool arrived = false;
  int steps = 0;
  std::vector<float> crossings;  // x where the unit crossed z = 0
};

void push_out(const Sim& s, Unit& u) {
  for (int pass = 0; pass < 3; ++pass) {
    bool moved = false;
    for (const Segment& b : s.barriers) {
      float nx, nz;
      segment_nearest(b, u.x, u.z, nx, nz);
      const float dx = u.x - nx, dz = u.z - nz, d = std::sqrt(dx * dx + dz * dz);
      const float keep = b.width + 0.8f * u.radius;
      if (d < keep && d > 1e-4f) {
        u.x = nx + dx / d * keep;
        u.z = nz + dz / d * keep;
        moved = true;
      }
    }
    if (!moved) break;
  }
}

Walk walk(Sim& s, Unit& u, Vec2 target, float seconds, float stop_within = 2.2f) {
  constexpr float dt = 0.05f;
  Walk w;
  for (; w.steps * dt < seconds; ++w.steps) {
    if (std::hypot(u.x - target.x, u.z - target.z) <= stop_within) {
      w.arrived = true;
      break;
    }
    const SteerGoal g = follow_path(s, u, target, 0.8f, dt);
    if (!g.has_point) break;
    const float dx = g.x - u.x, dz = g.z - u.z;
    const float d = std::sqrt(dx * dx + dz * dz);
    float step = u.speed * dt;
    if (g.arrive > 0.0f) step = std::min(step, std::max(d - g.arrive, 0.0f));
    const float before = u.z;
    if (d > 1e-6f) {
      u.x += dx / d * step;
      u.z += dz / d * step;
    }
    push_out(s, u);
    if ((before < 0.0f) != (u.z < 0.0f)) w.crossings.push_back(u.x);
  }
  return w;
}

}  // namespace

TEST(FollowPath, WhoIsRoutedAtAll) {
  // A wall straight across the way from (0, -50) to (0, 50).
  Sim s = terrain(300, {{-200, 0, 200, 0, 4}});
  Sim open = terrain(300, {});
  struct Case {
    const char* name;
    Sim* sim;
    UnitKind kind;
    Faction faction;
    bool routed;
  };
  const Case cases[] = {
      {"worker behind a wall", &s, kind::Worker, faction::Menschen, true},
      {"capital flies", &s, kind::Capital, faction::Orks, false},
      {"elfen drone flies", &s, kind::Drone, faction::Elfen, false},
      {"orks drone walks", &s, kind::Drone, faction::Orks, true},
      {"open map", &open, kind::Worker, faction::Menschen, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Unit u = walker(0, -50, c.kind, c.faction);
    const SteerGoal g = follow_path(*c.sim, u, Vec2{0, 50}, 0.8f, 0.05f);
    ASSERT_TRUE(g.has_point);
    if (c.routed) {
      EXPECT_EQ(g.arrive, 0.0f);
      EXPECT_GT(std::hypot(g.x - 0.0f, g.z - 50.0f), 10.0f);
    } else {
      EXPECT_EQ(g.x, 0.0f);
      EXPECT_EQ(g.z, 50.0f);
      EXPECT_EQ(g.arrive, 0.8f);
    }
  }
  Unit u = walker(0, -50);
  const SteerGoal none = follow_path(s, u, std::nullopt, 0.8f, 0.05f);
  EXPECT_FALSE(none.has_point);
  EXPECT_EQ(none.arrive, 0.8f);
}

TEST(FollowPath, CloseToTheTargetTheTimerRests) {
  Sim s = terrain(300, {{-200, 0, 200, 0, 4}});
  Unit u = walker(10, -20);
  u.repath_timer = 0.25f;
  const SteerGoal g = follow_path(s, u, Vec2{10.5f, -20.7f}, 0.8f, 0.05f);  // 0.86 away
  EXPECT_TRUE(g.has_point);
  EXPECT_EQ(g.x, 10.5f);
  EXPECT_EQ(g.z, -20.7f);
  EXPECT_EQ(g.arrive, 0.8f);
  EXPECT_EQ(u.repath_timer, 0.25f);
}

TEST(FollowPath, StraightLineGivesTheTarget) {
  Sim s = terrain(300, {{-200, 0, 200, 0, 4}});
  Unit u = walker(-100, -60);
  const SteerGoal g = follow_path(s, u, Vec2{100, -40}, 0.8f, 0.05f);
  EXPECT_EQ(g.x, 100.0f);
  EXPECT_EQ(g.z, -40.0f);
  EXPECT_EQ(g.arrive, 0.8f);
  EXPECT_EQ(u.waypoint, (Vec2{100, -40}));
  EXPECT_EQ(u.path_target, (Vec2{100, -40}));
  EXPECT_FLOAT_EQ(u.repath_timer, 0.325f);  // 0.3 + 0.1 x frac(3.25)
  EXPECT_TRUE(s.path_cache.empty());        // no field needed
}

TEST(FollowPath, WaypointIsKeptUntilTimerTargetOrArrivalAsks) {
  Sim s = terrain(300, {{-200, 0, 200, 0, 4}});
  Unit u = walker(0, -50);
  follow_path(s, u, Vec2{0, 50}, 0.8f, 0.05f);
  const Vec2 first = u.waypoint;
  ASSERT_GT(std::hypot(first.x - u.x, first.z - u.z), 3.0f);

  // Kept: the timer still runs and the stored waypoint is handed out again.
  u.waypoint = {first.x, first.z + 1.0f};
  SteerGoal g = follow_path(s, u, Vec2{0, 50}, 0.8f, 0.05f);
  EXPECT_EQ(u.waypoint, (Vec2{first.x, first.z + 1.0f}));
  EXPECT_FLOAT_EQ(u.repath_timer, 0.325f - 0.05f);
  const float len = std::hypot(first.x - u.x, first.z + 1.0f - u.z);
  EXPECT_FLOAT_EQ(g.x, first.x + 6.0f * (first.x - u.x) / len);
  EXPECT_EQ(g.arrive, 0.0f);

  // The target moving more than 3 forces a new choice.
  follow_path(s, u, Vec2{3.5f, 50}, 0.8f, 0.05f);
  EXPECT_EQ(u.path_target, (Vec2{3.5f, 50}));
  EXPECT_FLOAT_EQ(u.repath_timer, 0.325f);

  // So does the timer running out.
  u.waypoint = {77, 77};
  follow_path(s, u, Vec2{3.5f, 50}, 0.8f, 0.4f);
  EXPECT_NE(u.waypoint, (Vec2{77, 77}));
}

TEST(FollowPath, WalksAroundAWallThroughItsGap) {
  // A wall across the map with a gap of 40 between x = -20 and x = 20.
  Sim s = terrain(300, {{-250, 0, -20, 0, 4}, {20, 0, 250, 0, 4}});
  Unit u = walker(-100, -60);
  const Vec2 target{-100, 60};
  const Walk w = walk(s, u, target, 60.0f);
  EXPECT_TRUE(w.arrived) << u.x << "," << u.z;
  ASSERT_EQ(w.crossings.size(), 1u);  // crossed once, through the gap
  EXPECT_GT(w.crossings[0], -20.0f);
  EXPECT_LT(w.crossings[0], 20.0f);
  EXPECT_EQ(s.path_cache.size(), 1u);
  // Walking around costs more than the straight 120.
  EXPECT_GT(w.steps * 0.05f * u.speed, 160.0f);
}

TEST(FollowPath, TargetInsideALakeIsReachedAtTheRingSearchCell) {
  Sim s = terrain(300, {}, {{0, 50, 0, 50, 20}});
  const Vec2 target{0, 50};
  const uint64_t tc = nav_cell_of(s, target.x, target.z);
  ASSERT_EQ(s.nav_cells[tc], 1);
  const auto free = nearest_free_cell(s, tc);
  ASSERT_TRUE(free.has_value());
  const Vec2 goal = nav_cell_centre(s, *free);
  // The rings are centred on the target's cell (centre (2.5, 52.5)); on ring 3
  // only the bottom right corner clears the lake by 3.
  EXPECT_EQ(goal, (Vec2{17.5f, 67.5f}));

  Unit u = walker(0, -50);
  walk(s, u, target, 30.0f);
  ASSERT_FALSE(s.path_cache.empty());
  EXPECT_EQ(s.path_cache.front().target, *free);
  EXPECT_LT(std::hypot(u.x - goal.x, u.z - goal.z), 3.0f) << u.x << "," << u.z;
}

TEST(FollowPath, UnitInsideABlockedCellHeadsForTheNearestReachedCell) {
  // Wall along z = 0, width 2: the cell rows centred on z = -2.5 and 2.5 are blocked.
  Sim s = terrain(300, {{-100, 0, 100, 0, 2}});
  Unit u = walker(0, -3);
  ASSERT_EQ(s.nav_cells[nav_cell_of(s, u.x, u.z)], 1);
  const SteerGoal g = follow_path(s, u, Vec2{0, -50}, 0.8f, 0.05f);
  // Row 57 (z = -12.5), column 60 (x = 2.5): 7 straight steps from the target cell.
  EXPECT_EQ(u.waypoint, (Vec2{2.5f, -12.5f}));
  const float len = std::hypot(2.5f, -9.5f);
  EXPECT_FLOAT_EQ(g.x, 2.5f + 6.0f * 2.5f / len);
  EXPECT_FLOAT_EQ(g.z, -12.5f + 6.0f * -9.5f / len);
  EXPECT_EQ(g.arrive, 0.0f);
}

TEST(FollowPath, CutOffPocketWithNothingReachedNearbyHeadsStraight) {
  // A ring of lakes encloses the unit; the target lies outside.
  std::vector<maps::WaterPiece> ring;
  for (int i = 0; i < 36; ++i) {
    const float a = static_cast<float>(i) * 0.17453292f;
    ring.push_back({60 * std::cos(a), 60 * std::sin(a), 60 * std::cos(a), 60 * std::sin(a), 8});
  }
  Sim s = terrain(300, {}, ring);
  Unit u = walker(0, 0);
  const SteerGoal g = follow_path(s, u, Vec2{150, 0}, 0.8f, 0.05f);
  EXPECT_EQ(u.waypoint, (Vec2{150, 0}));
  EXPECT_EQ(g.x, 150.0f);
  EXPECT_EQ(g.arrive, 0.8f);
}

TEST(FollowPath, DescentLooksAtMost60CellsAhead) {
  // 10-unit cells; a short wall near the far target blocks the straight line.
  Sim s = terrain(650, {{550, -20, 550, 20, 3}});
  ASSERT_EQ(s.nav_cell_size, 10.0f);
  Unit u = walker(-600, 0);
  follow_path(s, u, Vec2{600, 0}, 0.8f, 0.05f);
  const uint64_t uc = nav_cell_of(s, u.x, u.z);
  const uint64_t wc = nav_cell_of(s, u.waypoint.x, u.waypoint.z);
  EXPECT_EQ(u.waypoint, nav_cell_centre(s, wc));
  EXPECT_EQ(wc % 130 - uc % 130, 60u);
}

TEST(FollowPath, SharedFieldForTargetsInOneCell) {
  Sim s = terrain(300, {{-250, 0, -20, 0, 4}, {20, 0, 250, 0, 4}});
  Unit a = walker(-100, -60), b = walker(-120, -70);
  follow_path(s, a, Vec2{-100, 60}, 0.8f, 0.05f);
  follow_path(s, b, Vec2{-99, 61}, 0.8f, 0.05f);  // same cell
  EXPECT_EQ(s.path_cache.size(), 1u);
}

TEST(FollowPath, NanCoordinatesGiveTheGoalItself) {
  // A NaN position, goal, clearance or timer sees the line as clear: the
  // unit steers straight at the goal it was given.
  Sim s = terrain(300, {{-250, 0, -20, 0, 4}, {20, 0, 250, 0, 4}});
  struct Case {
    const char* name;
    float x, z;      // unit
    float gx, gz;    // goal
    float radius, bob, arrive, dt;
    Vec2 waypoint;   // chosen
    float arrive_out;
  };
  const Case cases[] = {
      {"nan position", kNaN, -60, -100, 60, 1.6f, 3.25f, 0.8f, 0.05f, {-100, 60}, 0.8f},
      // A NaN waypoint is never "at" the NaN goal: it is steered to as a waypoint.
      {"nan goal", -100, -60, kNaN, kNaN, 1.6f, 3.25f, 0.8f, 0.05f, {kNaN, kNaN}, 0.0f},
      {"nan radius, phase, arrival and dt", -100, -60, -100, 60, kNaN, kNaN, kNaN, kNaN, {-100, 60}, kNaN},
  };
  auto same = [](float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Unit u = walker(c.x, c.z);
    u.radius = c.radius;
    u.bob_phase = c.bob;
    const SteerGoal g = follow_path(s, u, Vec2{c.gx, c.gz}, c.arrive, c.dt);
    EXPECT_TRUE(g.has_point);
    EXPECT_TRUE(same(g.x, c.gx)) << g.x;
    EXPECT_TRUE(same(g.z, c.gz)) << g.z;
    EXPECT_TRUE(same(g.arrive, c.arrive_out)) << g.arrive;
    EXPECT_TRUE(same(u.waypoint.x, c.waypoint.x) && same(u.waypoint.z, c.waypoint.z))
        << u.waypoint.x << "," << u.waypoint.z;
    EXPECT_TRUE(same(u.path_target.x, c.gx) && same(u.path_target.z, c.gz));
  }
  // With finite numbers the same walker is routed round the wall.
  Unit u = walker(-100, -60);
  const SteerGoal g = follow_path(s, u, Vec2{-100, 60}, 0.8f, 0.05f);
  EXPECT_NE(u.waypoint, (Vec2{-100, 60}));
  EXPECT_EQ(g.arrive, 0.0f);
}
