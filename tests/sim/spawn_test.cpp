/*
 * Exercises unit creation and building placement on small Sim values filled by hand. with_players
 * supplies the owners, whose upgrade bits the spawn functions read; spawning appends to s.units
 * and returns an index, through which the tests read the result. Draws come from the generator
 * state, so tests that depend on them reseed first. The placement tests put obstacles far apart in
 * one Sim and probe points on both sides of each limit. References into s.units are used up before
 * the next spawn, because growing the list may move its elements.
 */
#include "sim/spawn.h"
#include <cmath>

#include <gtest/gtest.h>

#include "sim/rng.h"
#include "sim/tables.h"

using namespace brunvalder;

namespace {

// The position in the list becomes the player index that later spawn calls pass as owner; fields
// other than the faction keep their defaults.
Sim with_players(std::initializer_list<Faction> factions) {
  Sim s;
  for (Faction f : factions) {
    Player p;
    p.faction = f;
    s.players.push_back(p);
  }
  return s;
}

}  // namespace

TEST(Spawn, MenschenWorkerStats) {
  Sim s = with_players({faction::Menschen});
  const Index i = spawn_unit(s, 0, faction::Menschen, kind::Worker, 1, 2);
  const Unit& u = s.units[i];
  EXPECT_EQ(u.hp, 60.0f);
  EXPECT_EQ(u.shield, 27.0f);
  EXPECT_EQ(u.speed, 10.0f);
  EXPECT_EQ(u.damage, 4.0f);
  EXPECT_EQ(u.range, 2.6f);
  EXPECT_EQ(u.height, -4.0f);
  EXPECT_EQ(u.base_height, -4.0f);
  // At time 0 this places the last hit 99 s back, so a fresh unit is not held up by a shield
  // regeneration delay.
  EXPECT_EQ(u.last_hit_time, -99.0f);
  EXPECT_EQ(u.build_progress, 1.0f);
  EXPECT_TRUE(u.complete && u.alive);
  EXPECT_EQ(u.order.index(), order::Idle);
  EXPECT_FALSE(u.target.has_value());
  EXPECT_EQ(u.drone_timer, 2.0f);
  EXPECT_EQ(u.rally_kind, 2u);
}

TEST(Spawn, OrksHeavyWithWeaponsAndBloodRage) {
  Sim s = with_players({faction::Orks});
  s.players[0].upgrades = (1u << 0) | (1u << 1) | (1u << 10);
  const Unit& u = s.units[spawn_unit(s, 0, faction::Orks, kind::Heavy, 0, 0)];
  // Research bonuses add up before they multiply: the two weapon bits give 0.30 and bit 10 gives
  // 0.25, hence 1.55. The 1.25 stays a separate factor, so the result is 50.375.
  EXPECT_EQ(u.damage, 26.0f * 1.25f * 1.55f);
  EXPECT_EQ(u.hp, 357.0f);
  // The shield starts from the base 340 hit points, giving 204, and not from the 357 that already
  // contain the factor 1.05.
  EXPECT_EQ(u.shield, std::round(0.6f * 340.0f * 1.0f));
}

TEST(Spawn, ResearchMultipliersTable) {
  struct Case {
    Faction f;
    UnitKind k;
    uint32_t up;
    float w, a, r, s;
  };
  // Bit 10 depends on faction and kind: range for the Menschen frigate, weapons for the Orks
  // cruiser, nothing for the Orks frigate. In the scout row bits 3 and 5 add up to 1.3 although
  // bit 4 is unset, so a gap in the bits does not stop later ones from counting.
  const Case cases[] = {
      {faction::Menschen, kind::Fighter, 0, 1, 1, 1, 1},
      {faction::Menschen, kind::Fighter, 0b111, 1.45f, 1, 1, 1},
      {faction::Menschen, kind::Frigate, 1u << 10, 1, 1, 1.2f, 1},
      {faction::Orks, kind::Frigate, 1u << 10, 1, 1, 1, 1},
      {faction::Orks, kind::Cruiser, 1u << 10, 1.25f, 1, 1, 1},
      {faction::Elfen, kind::Scout, (1u << 3) | (1u << 5) | (1u << 6), 1, 1.3f, 1, 1.15f},
      {faction::Elfen, kind::Turret, 1u << 6, 1, 1, 1, 1},  // buildings do not march
  };
  for (const auto& c : cases) {
    const auto m = research_multipliers(c.f, c.k, c.up);
    EXPECT_FLOAT_EQ(m.weapons, c.w);
    EXPECT_FLOAT_EQ(m.armour, c.a);
    EXPECT_FLOAT_EQ(m.range, c.r);
    EXPECT_FLOAT_EQ(m.speed, c.s);
  }
}

TEST(Spawn, OrksRuneShieldAndArmour) {
  Sim s = with_players({faction::Orks});
  s.players[0].upgrades = (1u << 3) | (1u << 9);
  const Unit& u = s.units[spawn_unit(s, 0, faction::Orks, kind::Fighter, 0, 0)];
  // A = 1.15; V = 1.35 × A.
  EXPECT_EQ(u.hp, std::round(90.0f * 1.05f * 1.15f));
  // Armour research raises both values, but the factor 1.05 applies to hit points alone: 108.675
  // rounds to 109 hit points, 83.835 to 84 shield.
  EXPECT_EQ(u.shield, std::round(0.6f * 90.0f * (1.35f * 1.15f)));
}

TEST(Spawn, FlyersDrawTheirHeightFirst) {
  Sim s = with_players({faction::Elfen, faction::Menschen});
  rng_seed(77);
  // Declarators in one statement are evaluated left to right, so r0 to r3 are the first four draws
  // in order. Reseeding then makes the spawn consume the same four.
  const float r0 = rng_draw(), r1 = rng_draw(), r2 = rng_draw(), r3 = rng_draw();
  rng_seed(77);
  const Unit& d = s.units[spawn_unit(s, 0, faction::Elfen, kind::Drone, 0, 0)];
  // A flyer takes an extra draw for its height, between 16 and 18, before facing, bob phase and
  // cooldown. Reordering the draws in the spawn code would shift all later random values of a
  // match.
  EXPECT_EQ(d.height, 16.0f + 2.0f * r0);
  EXPECT_EQ(d.facing, r1 * 6.2831855f);
  EXPECT_EQ(d.bob_phase, r2 * 10.0f);
  EXPECT_EQ(d.attack_cooldown, r3 * 0.5f);
  EXPECT_EQ(d.shield_max, 0.0f);
  rng_seed(77);
  // The Menschen drone stays on the ground and skips the height draw, so its facing gets r0
  // instead of r1.
  const Unit& w = s.units[spawn_unit(s, 1, faction::Menschen, kind::Drone, 0, 0)];
  EXPECT_EQ(w.height, -4.0f);
  EXPECT_EQ(w.facing, r0 * 6.2831855f);
  EXPECT_EQ(w.shield_max, 0.0f);  // Drones never have a shield
}

TEST(Spawn, BuildingsFinishedAndAsSites) {
  Sim s = with_players({faction::Menschen});
  const uint64_t before = rng_state();
  const Unit& site = s.units[spawn_building(s, 0, faction::Menschen, kind::Hq, 0, 0, false)];
  EXPECT_EQ(rng_state(), before);  // no draws
  EXPECT_EQ(site.hp_max, 2200.0f);
  // A site begins with a tenth of its full hit points and an empty shield, while both maxima
  // already have their final values.
  EXPECT_EQ(site.hp, 220.0f);
  EXPECT_EQ(site.shield_max, 495.0f);
  EXPECT_EQ(site.shield, 0.0f);
  EXPECT_EQ(site.build_progress, 0.0f);
  EXPECT_FALSE(site.complete);
  // This one stands on the same spot as the site: spawning does not run the placement test, so
  // callers have to check the place themselves.
  const Unit& hq = s.units[spawn_building(s, 0, faction::Menschen, kind::Hq, 0, 0, true)];
  EXPECT_EQ(hq.hp, 2200.0f);
  EXPECT_EQ(hq.shield, 495.0f);
  EXPECT_EQ(hq.build_progress, 1.0f);
  EXPECT_TRUE(hq.complete);
  const Unit& tower = s.units[spawn_building_for_first_player(s, kind::Turret, 5, 5)];
  EXPECT_EQ(tower.damage, 16.0f);
  EXPECT_EQ(tower.range, 28.0f);
  EXPECT_EQ(tower.speed, 0.0f);
  EXPECT_EQ(s.units.size(), 3u);
}

TEST(Spawn, UnitPositions) {
  Unit b;
  b.kind = kind::Depot;
  // The stored height must have no effect here, as a building is always placed at ground level -4.
  b.height = 7;
  EXPECT_EQ(unit_position(b).y, -4.0f);
  Unit f;
  f.kind = kind::Capital;
  f.height = 17;
  // Flyers bob around their stored height with an amplitude of 0.35; at phase 1 this adds about
  // 0.29.
  f.bob_phase = 1.0f;
  EXPECT_EQ(unit_position(f).y, 17.0f + 0.35f * std::sin(1.0f));
  Unit g;
  g.kind = kind::Fighter;
  g.height = -4;
  EXPECT_EQ(unit_position(g).y, -4.0f);
}

// Each refusal of the placement test, in its order; later tests would also
// fail where noted, so the order is what is checked.
TEST(Placement, RefusalsInOrder) {
  Sim s = with_players({faction::Menschen});
  const float r = kind_stats(kind::Hq).radius;  // 11
  EXPECT_TRUE(can_place_building(s, kind::Hq, 287, 0));
  EXPECT_FALSE(can_place_building(s, kind::Hq, 287.01f, 0));  // map edge at 300-11-2

  // Wall: clearance exactly r + 3 is accepted.
  s.barriers.push_back(Segment{0, 100, 0, 150, 4});
  // At z = 120 the point lies beside the wall, so its distance is simply x: 4 + 11 + 3 = 18 passes
  // and 17.99 does not.
  EXPECT_TRUE(can_place_building(s, kind::Hq, 4 + r + 3, 120));
  EXPECT_FALSE(can_place_building(s, kind::Hq, 4 + r + 2.99f, 120));
  // A lake (equal ends).
  s.barriers.push_back(Segment{-100, -100, -100, -100, 10});
  // Water needs the same clearance as a wall: 10 + 11 + 3 = 24 from the centre.
  EXPECT_FALSE(can_place_building(s, kind::Hq, -100 + 23.9f, -100));
  EXPECT_TRUE(can_place_building(s, kind::Hq, -100 + 24.0f, -100));

  // Soft ground counts only half the building's radius, 11 / 2 = 5.5, so the building may overlap
  // the edge of a swamp.
  s.swamps.push_back(Circle{100, -100, 20});
  EXPECT_FALSE(can_place_building(s, kind::Hq, 100 + 25.4f, -100));  // 20 + 5.5 > 25.4
  EXPECT_TRUE(can_place_building(s, kind::Hq, 100 + 25.5f, -100));
  s.moors.push_back(Circle{-100, 100, 10});
  // The moor follows the half-radius rule too: 10 + 5.5 = 15.5 is more than 15.
  EXPECT_FALSE(can_place_building(s, kind::Hq, -100, 100 + 15));

  ResourceNode n;
  n.x = 150;
  n.z = 150;
  n.size = 4;
  s.nodes.push_back(n);
  // The two probes enclose a limit of 18, which is 4 + 11 + 3; the exact limit is left untested.
  EXPECT_FALSE(can_place_building(s, kind::Hq, 150 + 17.9f, 150));
  EXPECT_TRUE(can_place_building(s, kind::Hq, 150 + 18.1f, 150));
  s.nodes[0].active = 0;  // dry nodes do not block
  EXPECT_TRUE(can_place_building(s, kind::Hq, 150 + 1, 150));

  // Passing false makes this an unfinished site, which has to block just like a finished building.
  const Index b = spawn_building(s, 0, faction::Menschen, kind::Depot, -150, 150, false);
  EXPECT_FALSE(can_place_building(s, kind::Hq, -150 + 17.9f, 150));  // 5 + 11 + 2
  // Dead units keep their slot in s.units, so the placement test must skip them by this flag.
  s.units[b].alive = 0;
  EXPECT_TRUE(can_place_building(s, kind::Hq, -150 + 17.9f, 150));
}

// A prepaid order to build a supply building at (x, z).
OrderBuild depot_order(float x, float z) {
  // Only place and kind are set; with the remaining defaults the order already reserves its ground
  // in the tests below.
  OrderBuild ob;
  ob.x = x;
  ob.z = z;
  ob.kind = kind::Depot;
  return ob;
}

// What blocks a place, one obstacle of each kind apart from the others.
TEST(Placement, EachRefusalSaysWhatBlocks) {
  Sim s = with_players({faction::Menschen});
  s.barriers = {Segment{0, 100, 0, 150, 4}, Segment{-100, -100, -100, -100, 10}};  // a wall, then a lake
  // The count splits the shared barrier list: entries before it are reported as Wall, those from
  // it on as Water. Walls must therefore come first.
  s.wall_count = 1;
  s.swamps = {Circle{100, -100, 20}};
  s.moors = {Circle{-100, 100, 10}};
  ResourceNode gold, oil;
  gold.x = gold.z = 150;
  gold.size = 4;
  oil.x = 150;
  oil.z = -180;
  oil.size = 4;
  oil.type = node_type::Oil;
  s.nodes = {gold, oil};
  spawn_building(s, 0, faction::Menschen, kind::Depot, -150, 150, false);
  const Index w = spawn_unit(s, 0, faction::Menschen, kind::Worker, 0, 0);
  // The worker stands at the origin, far from x = 200, so a refusal there can only come from the
  // order.
  s.units[w].order = depot_order(200, 0);
  struct Case {
    float x, z;
    PlaceBlock want;
  };
  // Each blocked point lies in reach of one obstacle only, so the reason does not depend on the
  // order of the tests. For example (10, 120) is 10 from the wall, where 18 is needed.
  const Case cases[] = {
      {287.01f, 0, PlaceBlock::MapEdge}, {10, 120, PlaceBlock::Wall},       {-90, -100, PlaceBlock::Water},
      {110, -100, PlaceBlock::Swamp},    {-100, 110, PlaceBlock::Moor},     {160, 150, PlaceBlock::Gold},
      {160, -180, PlaceBlock::Oil},      {-140, 150, PlaceBlock::Building}, {210, 0, PlaceBlock::BuildOrder},
      {60, 0, PlaceBlock::None},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(placement_block(s, kind::Hq, c.x, c.z), c.want) << c.x << ", " << c.z;
    // Both functions must agree: a place is allowed exactly when no blocking reason is found.
    EXPECT_EQ(can_place_building(s, kind::Hq, c.x, c.z), c.want == PlaceBlock::None) << c.x << ", " << c.z;
  }
  EXPECT_EQ(placement_block(s, kind::Hq, 210, 0, w), PlaceBlock::None) << "the order's own worker";
}

TEST(Placement, PrepaidBuildOrdersBlockExceptForTheirOwnWorker) {
  Sim s = with_players({faction::Menschen});
  const Index w1 = spawn_unit(s, 0, faction::Menschen, kind::Worker, 0, 0);
  const OrderBuild ob = depot_order(50, 50);
  s.units[w1].order = ob;
  EXPECT_FALSE(can_place_building(s, kind::Depot, 50, 50));
  // Naming the worker leaves its own order out of the test; otherwise it would find its building
  // place taken by itself.
  EXPECT_TRUE(can_place_building(s, kind::Depot, 50, 50, w1));
  // A second prepaid order at the same point blocks the first worker too.
  const Index w2 = spawn_unit(s, 0, faction::Menschen, kind::Worker, 0, 0);
  s.units[w2].order = ob;
  EXPECT_FALSE(can_place_building(s, kind::Depot, 50, 50, w1));
}
