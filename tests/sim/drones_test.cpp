/*
 * Follows Drones from launch to death, mostly by ticking small scenes around one Carrier. The
 * Carrier's drones list and each Drone's carrier_link describe the same bond from both ends, and
 * the tests break one end or the other to see what happens. Setting drone_timer to zero skips the
 * initial wait.
 */
#include "sim/drones.h"

#include <gtest/gtest.h>

#include <cmath>

#include "sim/combat.h"
#include "sim/tick_phases.h"
#include "sim_fixture.h"

using namespace brunvalder;
using namespace brunvalder::test;

namespace {

// Counts through the Drones' own links, so comparing it with the size of the Carrier's list also
// checks that both ends agree.
size_t alive_drones(const Sim& s, Index carrier) {
  size_t n = 0;
  for (const Unit& u : s.units)
    if (u.alive && u.kind == kind::Drone && u.carrier_link == carrier) ++n;
  return n;
}

}  // namespace

TEST(Drones, LimitsAndIntervals) {
  struct Case {
    Faction f;
    uint32_t upgrades;
    uint32_t limit;
    float interval;
  };
  // For faction 2, bit 9 raises the limit from 9 to 12 and bit 11 adds 4 more; having both halves
  // the interval just once.
  const Case cases[] = {
      {0, 0, 6, 3.5f},
      {1, 0, 5, 3.5f},
      {2, 0, 9, 3.5f},
      {0, 1u << 9, 6, 3.5f},
      {1, 1u << 11, 9, 1.75f},
      {2, 1u << 9, 12, 1.75f},
      {2, (1u << 9) | (1u << 11), 16, 1.75f},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(drone_limit(c.f, c.upgrades), c.limit) << int(c.f) << " " << c.upgrades;
    EXPECT_EQ(drone_interval(c.f, c.upgrades), c.interval) << int(c.f) << " " << c.upgrades;
  }
}

TEST(Drones, FirstAfterTwoSecondsThenEveryIntervalUpToTheLimit) {
  Sim s = scene({{faction::Orks}});
  const Index c = unit(s, 0, kind::Carrier, 0, 0);
  run(s, 1.95f);
  EXPECT_EQ(alive_drones(s, c), 0u);
  run(s, 0.1f);
  ASSERT_EQ(alive_drones(s, c), 1u);
  const Unit& d = s.units[s.units[c].drones[0]];
  EXPECT_TRUE(d.docked);
  EXPECT_EQ(d.owner, 0u);
  EXPECT_EQ(d.faction, faction::Orks);
  // The second Drone is due 3.5 seconds after the first, at about 5.5; this run stops near 5.45
  // and the next one passes it.
  run(s, 3.4f);
  EXPECT_EQ(alive_drones(s, c), 1u);
  run(s, 0.15f);
  EXPECT_EQ(alive_drones(s, c), 2u);
  run(s, 30.0f);
  EXPECT_EQ(alive_drones(s, c), 5u);
  EXPECT_EQ(s.units[c].drones.size(), 5u);
  // A lost Drone is replaced in the next tick: the timer ran on below zero.
  kill_unit(s, s.units[c].drones[2], true);
  tick(s, 0.05f);
  EXPECT_EQ(alive_drones(s, c), 5u);
  EXPECT_EQ(s.units[c].drones.size(), 5u);
}

TEST(Drones, StayDockedUntilTheCarrierEngagesThenFightAndReturn) {
  Sim s = scene({{faction::Elfen, 0}, {faction::Menschen, 1}});
  const Index c = unit(s, 0, kind::Carrier, 0, 0);
  s.units[c].drone_timer = 0.0f;
  tick(s, 0.05f);
  const Index d = s.units[c].drones.at(0);
  EXPECT_TRUE(s.units[d].docked);
  // Docked Drones cannot be targeted.
  const Index foe = unit(s, 1, kind::Frigate, 45, 0);
  s.units[foe].order = OrderHold{};
  EXPECT_NE(find_target(s, s.units[foe], 100.0f), d);
  // The Carrier is engaged when its target is within its range + 28.
  s.units[c].order = OrderAttackUnit{foe};
  tick(s, 0.05f);
  EXPECT_FALSE(s.units[d].docked);
  EXPECT_EQ(s.units[d].target, foe);
  EXPECT_GE(s.units[d].base_height, 9.6f);  // an Elfen Drone flies
  EXPECT_LE(s.units[d].base_height, 12.6f);
  ASSERT_TRUE(run_until(s, 20.0f, [&] { return s.units[foe].shield < s.units[foe].shield_max; }));
  // The target leaves: the Drones fly back and dock within 3 of the Carrier.
  s.units[foe].x = 200.0f;
  s.units[c].target.reset();
  s.units[c].order = OrderHold{};
  ASSERT_TRUE(run_until(s, 20.0f, [&] { return s.units[d].docked != 0; }));
  // Docking sets the flag while the Drone may still be up to 3 away; the positions are compared
  // one tick later.
  tick(s, 0.05f);
  EXPECT_EQ(s.units[d].x, s.units[c].x);
  EXPECT_EQ(s.units[d].z, s.units[c].z);
  EXPECT_FALSE(s.units[d].target);
}

TEST(Drones, KeepTheirOwnTargetWithinThreeRanges) {
  Sim s = scene({{faction::Menschen, 0}, {faction::Orks, 1}});
  const Index c = unit(s, 0, kind::Carrier, 0, 0);
  const Index a = unit(s, 1, kind::Heavy, 20, 0);
  const Index b = unit(s, 1, kind::Heavy, 0, 20);
  const Index d = unit(s, 0, kind::Drone, 18, 0);
  s.units[d].carrier_link = c;
  s.units[c].drones = {d};
  s.units[d].target = a;
  s.units[c].target = b;
  // drone_step changes this copy, so the target and position carry over between the calls while
  // the unit in the Sim stays as it was.
  Unit u = s.units[d];
  drone_step(s, u, d, 0.05f);
  EXPECT_EQ(u.target, a);
  // Puts the Drone one unit beyond three ranges from its own target, so it takes over the
  // Carrier's.
  u.x = 20.0f + 3.0f * u.range + 1.0f;
  drone_step(s, u, d, 0.05f);
  EXPECT_EQ(u.target, b);
}

TEST(Drones, DieWithTheirCarrierOrWithoutOne) {
  Sim s = scene({{faction::Menschen}});
  const Index c = unit(s, 0, kind::Carrier, 0, 0);
  s.units[c].drone_timer = 0.0f;
  tick(s, 0.05f);
  const Index docked = s.units[c].drones.at(0);
  const Index loose = unit(s, 0, kind::Drone, 10, 0);
  s.units[loose].carrier_link = c;  // not in the Carrier's list
  const Index orphan = unit(s, 0, kind::Drone, 20, 0);
  const Index stray = unit(s, 0, kind::Drone, 30, 0);
  s.units[stray].carrier_link = 99999;
  kill_unit(s, c, false);
  EXPECT_FALSE(s.units[docked].alive);  // killed with the Carrier
  // Counted after the Carrier's death, so only the next tick is measured. Three Drones die in it
  // but just the loose one adds an event.
  const size_t events = s.events.size();
  tick(s, 0.05f);
  EXPECT_FALSE(s.units[loose].alive);
  EXPECT_EQ(s.events.size(), events + 1);  // its own small explosion
  EXPECT_EQ(s.events.back().f[3], 0.5f);
  EXPECT_FALSE(s.units[orphan].alive);
  EXPECT_FALSE(s.units[stray].alive);
  // Five units died in total, yet the statistics count a single loss.
  EXPECT_EQ(s.stats[0].units_lost, 1u);
}
