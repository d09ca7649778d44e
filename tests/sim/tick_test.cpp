/*
 * Runs single phases of the simulation step, then whole ticks, on scenes built with the shared
 * fixture. The phase tests call supply recount, stuck nudge, avoidance or upkeep directly, so
 * other phases cannot disturb the values they set by hand. The tick tests check what depends on
 * order: removals come before the unit loop, queued melee hits land after it, and units added in
 * the loop wait for the next tick. Timers are part of the Sim and are set explicitly where a test
 * needs a phase to be due.
 */
#include "sim/tick.h"

#include <gtest/gtest.h>

#include <cmath>

#include "sim/combat.h"
#include "sim/fog.h"
#include "sim/rng.h"
#include "sim/tables.h"
#include "sim/tick_phases.h"
#include "sim_fixture.h"

using namespace brunvalder;
using namespace brunvalder::test;

TEST(Supply, RecountCapsAt200AndCountsTheTrainingHead) {
  Sim s = scene({{}});
  for (int i = 0; i < 30; ++i) building(s, 0, kind::Depot, 10.0f * i, 0);  // 240 supply
  building(s, 0, kind::Depot, 0, 50, false);                               // unfinished: none
  const Index yard = building(s, 0, kind::Yard, 100, 100);
  // Only the first entry can count towards supply, and only while producing is set; the waiting
  // frigate never does.
  s.units[yard].queue = {{kind::Heavy, 200.0f}, {kind::Frigate, 125.0f}};
  s.units[yard].producing = 1;
  unit(s, 0, kind::Worker, 0, 0);
  unit(s, 0, kind::Capital, 0, 0);
  const Index dead = unit(s, 0, kind::Cruiser, 0, 0);
  s.units[dead].alive = 0;
  unit(s, 0, kind::Hero, 0, 0);  // no supply
  recount_supply(s);
  EXPECT_EQ(s.players[0].supply_cap, 200);
  // Worker 1, capital 10 and the heavy in training 3; the dead cruiser and the hero add nothing.
  EXPECT_EQ(s.players[0].supply_used, 1 + 10 + 3);
  s.units[yard].producing = 0;  // a waiting head is not counted
  recount_supply(s);
  EXPECT_EQ(s.players[0].supply_used, 11);
}

TEST(StuckNudge, CrawlingUnitGetsASidewaysPush) {
  Sim s = scene({{}});
  const Index i = unit(s, 0, kind::Fighter, 0, 0);
  s.units[i].order = OrderMove{0, 100, 0};
  rng_seed(77);
  // 24 steps of 0.05 s bring the timer to 1.2 s without a push; the next step goes past the limit.
  for (int k = 0; k < 24; ++k) stuck_nudge(s, 0.05f);
  EXPECT_NEAR(s.units[i].stuck_time, 1.2f, 1e-4f);
  EXPECT_EQ(s.units[i].push_hold, 0.0f);
  // The side is random, so the test draws it once from this seed and then reseeds for the real
  // call.
  rng_seed(77);
  const float side = rng_draw() < 0.5f ? -1.0f : 1.0f;
  rng_seed(77);
  stuck_nudge(s, 0.05f);
  const Unit& u = s.units[i];
  EXPECT_EQ(u.stuck_time, 0.0f);
  EXPECT_EQ(u.push_hold, 1.5f);
  // Perpendicular to the goal direction (0, 1): side × speed × (-1, 0).
  EXPECT_FLOAT_EQ(u.push_velocity.x, side * u.speed * -1.0f);
  EXPECT_FLOAT_EQ(u.push_velocity.z, 0.0f);
}

TEST(StuckNudge, NeverForUnitsWithATargetOrWithoutAGoal) {
  Sim s = scene({{}, {faction::Menschen, 1}});
  const Index a = unit(s, 0, kind::Fighter, 0, 0);
  s.units[a].order = OrderMove{0, 100, 0};
  s.units[a].target = unit(s, 1, kind::Fighter, 50, 50);
  const Index h = unit(s, 0, kind::Fighter, 10, 0);
  s.units[h].order = OrderHold{};
  // A nonzero start shows that the timer is cleared for a unit without a goal, not merely left
  // alone.
  s.units[h].stuck_time = 1.0f;
  const Index fast = unit(s, 0, kind::Fighter, 20, 0);
  s.units[fast].order = OrderMove{20, 200, 0};
  // A fifth of its own speed already counts as moving, so the timer does not run.
  s.units[fast].velocity = {0, 0.2f * s.units[fast].speed};
  // 60 steps make 3 s, well past the 1.2 s after which a stuck unit would be pushed.
  for (int k = 0; k < 60; ++k) stuck_nudge(s, 0.05f);
  EXPECT_EQ(s.units[a].stuck_time, 0.0f);
  EXPECT_EQ(s.units[h].stuck_time, 0.0f);
  EXPECT_EQ(s.units[fast].stuck_time, 0.0f);
  EXPECT_EQ(s.units[fast].push_hold, 0.0f);
}

TEST(StuckNudge, CapitalAlsoRises) {
  Sim s = scene({{}});
  const Index c = unit(s, 0, kind::Capital, 0, 0);
  s.units[c].order = OrderAttackMove{100, 0, 0};
  for (int k = 0; k < 30; ++k) stuck_nudge(s, 0.05f);
  // This gives 3.6 + 10 = 13.6, just under the cap of 14.
  EXPECT_EQ(s.units[c].hover_offset, std::fmin(0.5f * 7.2f + 10.0f, 14.0f));
}

TEST(Avoidance, SteersAroundABuildingAhead) {
  Sim s = scene({{}});
  building(s, 0, kind::Depot, 0, 20);
  // The half unit of offset decides the side of the push; dead ahead, neither side would be the
  // natural one.
  const Index m = unit(s, 0, kind::Fighter, 0.5f, 0);
  s.units[m].velocity = {0, 10};
  const Index slow = unit(s, 0, kind::Fighter, 0.5f, -2);
  s.units[slow].velocity = {0, 0.5f};
  lookahead_avoidance(s);
  const Unit& u = s.units[m];
  EXPECT_EQ(u.push_hold, 0.7f);
  // The building's centre lies at -x of the path: the push goes to +x.
  const float a = 20.0f;
  // The push grows as the obstacle gets nearer, within 0.2 and 1. Here the reach is 3.8 + 16 + 4 +
  // 4.25 = 28.05, so the weight is 1 - 20 / 28.05, about 0.287, and the push about 3.16.
  const float w =
      std::fmin(std::fmax(1.0f - a / (2 * 1.9f + 1.6f * 10 + 4 + 0.85f * 5), 0.2f), 1.0f);
  EXPECT_NEAR(u.push_velocity.x, 10.0f * 1.1f * w, 1e-4f);
  EXPECT_EQ(u.push_velocity.z, 0.0f);
  EXPECT_EQ(s.units[slow].push_hold, 0.0f);  // below 0.6: no look-ahead
}

TEST(Avoidance, CapitalsIgnoreObstaclesButRiseOverEachOther) {
  Sim s = scene({{}});
  building(s, 0, kind::Hq, 0, 30);
  const Index a = unit(s, 0, kind::Capital, 0, 0);
  s.units[a].velocity = {0, 3};
  const Index b = unit(s, 0, kind::Capital, 0, 15);
  // Flyers may spawn at random heights, so they are made equal to reach the tie case.
  s.units[b].height = s.units[a].height;
  lookahead_avoidance(s);
  const Unit& u = s.units[a];
  EXPECT_EQ(u.push_hold, 0.6f);
  // The wanted vertical gap is 14.4 × 0.45 = 6.48, measured from the other capital's height; the
  // offset is then limited to -6 to 12.
  const float sep = (7.2f + 7.2f) * 0.45f;
  const float want = s.units[b].height + sep - u.base_height;  // equal heights: go above
  EXPECT_FLOAT_EQ(u.hover_offset, std::fmin(std::fmax(want, -6.0f), 12.0f));
}

TEST(Avoidance, GatherersDoNotDodgeWorkers) {
  Sim s = scene({{}});
  // The gather order below refers to a node, so one has to exist.
  s.nodes.push_back({});
  const Index m = unit(s, 0, kind::Worker, 0, 0);
  s.units[m].velocity = {0, 5};
  s.units[m].order = OrderGather{0, 0, 0};
  unit(s, 0, kind::Worker, 0, 5);
  lookahead_avoidance(s);
  EXPECT_EQ(s.units[m].push_hold, 0.0f);
  // Only the order changes, which proves that the gather order caused the exception and not the
  // distance.
  s.units[m].order = OrderMove{0, 50, 0};
  lookahead_avoidance(s);
  EXPECT_EQ(s.units[m].push_hold, 0.6f);
}

TEST(Upkeep, ElfenRegenerateAtMostSixPerSecond) {
  Sim s = scene({{faction::Elfen}});
  const Index i = unit(s, 0, kind::Fighter, 0, 0);
  // A large maximum leaves room to heal, so the rate limit decides the gain and not the
  // full-health limit.
  s.units[i].hp_max = 1000.0f;
  s.units[i].hp = 500.0f;
  unit_upkeep(s, s.units[i], 1.0f);
  EXPECT_FLOAT_EQ(s.units[i].hp, 506.0f);
  s.players[0].upgrades = 1u << 10;
  unit_upkeep(s, s.units[i], 1.0f);
  // With bit 10 the gain per second rises from 6 to 18: 506 + 18 = 524.
  EXPECT_FLOAT_EQ(s.units[i].hp, 524.0f);
  // Other factions do not regenerate.
  Sim m = scene({{}});
  const Index j = unit(m, 0, kind::Fighter, 0, 0);
  m.units[j].hp = 10.0f;
  unit_upkeep(m, m.units[j], 1.0f);
  EXPECT_EQ(m.units[j].hp, 10.0f);
}

TEST(Upkeep, ShieldRegenerationDelaysAndRates) {
  struct Case {
    Faction f;
    uint32_t upgrades;
    float since_hit;
    float gain_per_s;  // share of shield_max per second
  };
  // Bit 9 shortens the delay from about 6 s to 2 s and triples the rate, but for Menschen only;
  // the Orks rows with the same bit keep the normal values. The times lie 0.1 s on either side of
  // each delay.
  const Case cases[] = {
      {faction::Menschen, 1u << 9, 2.1f, 0.24f}, {faction::Menschen, 1u << 9, 1.9f, 0.0f},
      {faction::Menschen, 0, 5.9f, 0.0f},        {faction::Menschen, 0, 6.1f, 0.08f},
      {faction::Orks, 1u << 9, 2.1f, 0.0f},      {faction::Orks, 1u << 9, 6.1f, 0.08f},
  };
  for (const Case& c : cases) {
    Sim s = scene({{c.f}});
    s.players[0].upgrades = c.upgrades;
    const Index i = unit(s, 0, kind::Heavy, 0, 0);
    Unit& u = s.units[i];
    u.shield = 0.0f;
    s.time = 100.0f;
    u.last_hit_time = 100.0f - c.since_hit;
    unit_upkeep(s, u, 0.1f);
    EXPECT_FLOAT_EQ(u.shield, c.gain_per_s * u.shield_max * 0.1f) << int(c.f) << " " << c.since_hit;
  }
  // Buildings: 8 s, 5 % per second.
  Sim s = scene({{}});
  const Index b = building(s, 0, kind::Hq, 0, 0);
  s.units[b].shield = 0.0f;
  s.time = 20.0f;
  // The last hit lies 8.1 s back, just past the delay for buildings.
  s.units[b].last_hit_time = 11.9f;
  building_upkeep(s, s.units[b], 1.0f);
  EXPECT_FLOAT_EQ(s.units[b].shield, 0.05f * s.units[b].shield_max);
}

TEST(Upkeep, CooldownsAndHaste) {
  Sim s = scene({{}});
  const Index i = unit(s, 0, kind::Hero, 0, 0);
  Unit& u = s.units[i];
  u.attack_cooldown = 1.0f;
  u.ability_cooldown[0] = 0.05f;
  u.ability_cooldown[1] = 3.0f;
  u.shield_flash = 0.3f;
  unit_upkeep(s, u, 0.1f);
  EXPECT_FLOAT_EQ(u.attack_cooldown, 0.9f);
  // Ability cooldowns stop at zero: 0.05 - 0.1 must not go below it.
  EXPECT_EQ(u.ability_cooldown[0], 0.0f);
  EXPECT_FLOAT_EQ(u.ability_cooldown[1], 2.9f);
  EXPECT_FLOAT_EQ(u.shield_flash, 0.2f);
  u.haste_until = 10.0f;
  unit_upkeep(s, u, 0.1f);
  // Haste makes the attack cooldown run 1.5 times as fast, so 0.1 s takes off 0.15.
  EXPECT_FLOAT_EQ(u.attack_cooldown, 0.75f);
  for (int k = 0; k < 20; ++k) unit_upkeep(s, u, 0.1f);
  EXPECT_LT(u.attack_cooldown, 0.0f);  // may go negative
}

TEST(Tick, RemovalListMarksDeadSilently) {
  Sim s = scene({{}});
  const Index a = unit(s, 0, kind::Worker, 0, 0);
  const Index b = unit(s, 0, kind::Worker, 5, 0);
  s.units[a].selected = 1;
  s.selection = {a, b};
  // The list holds a duplicate, an index past the end and a unit that is already dead; all three
  // must be tolerated.
  s.removals = {a, a, 999, b};
  s.units[b].alive = 0;
  tick(s, 0.05f);
  EXPECT_FALSE(s.units[a].alive);
  EXPECT_FALSE(s.units[a].selected);
  // b was dead beforehand, so its entry is skipped and it stays selected; only a unit the list
  // itself takes out leaves the selection.
  EXPECT_EQ(s.selection, (std::vector<Index>{b}));
  EXPECT_TRUE(s.removals.empty());
  EXPECT_TRUE(s.events.empty());
  // Removal is not a combat death, so neither events nor loss counts may result.
  EXPECT_EQ(s.stats[0].units_lost, 0u);
}

TEST(Tick, ShowcaseSitesLoopForever) {
  Sim s = scene({{}});
  const Index b = building(s, 0, kind::Yard, 0, 0, false);
  s.units[b].hp = 5.0f;
  s.showcase = 1;
  s.showcase_sites.push_back({b, 1.6f});
  // 800 ticks make 40 s, more than two rounds of the 17 s loop, so the restart is covered as well.
  for (int k = 0; k < 800; ++k) {
    tick(s, 0.05f);
    ASSERT_FALSE(s.units[b].complete);
    ASSERT_EQ(s.units[b].hp, s.units[b].hp_max);
    ASSERT_LE(s.units[b].build_progress, 0.999f);
  }
  // Progress fills in 14 s and then rests at 0.999 for the last 3 s of a round. At 40 s this is
  // 41.6 mod 17 = 7.6, and 7.6 / 14 is about 0.54.
  EXPECT_FLOAT_EQ(s.units[b].build_progress,
                  std::fmin(std::fmod(s.time + 1.6f, 17.0f) / 14.0f, 0.999f));
}

TEST(Tick, UnitsAddedDuringTheLoopWaitForTheNextTick) {
  Sim s = scene({{}});
  building(s, 0, kind::Hq, -50, 0);
  const Index yard = building(s, 0, kind::Yard, 0, 0);
  s.units[yard].queue = {{kind::Fighter, 75.0f}};
  s.units[yard].producing = 1;
  // So close to the end, one tick completes the fighter and appends it while the loop is running.
  s.units[yard].progress = 0.999f;
  tick(s, 0.05f);
  ASSERT_EQ(s.units.size(), 3u);
  const Unit& u = s.units[2];
  // Not visited: its spawn cooldown was not counted down, it did not move.
  const float cooldown = u.attack_cooldown;
  EXPECT_EQ(u.velocity.x, 0.0f);
  EXPECT_EQ(u.velocity.z, 0.0f);
  tick(s, 0.05f);
  // The unit is looked up again after the second tick, and exactly one step has been taken off, so
  // it was visited once.
  EXPECT_FLOAT_EQ(s.units[2].attack_cooldown, cooldown - 0.05f);
}

TEST(Tick, PhasesComeInOrder) {
  // A melee hit queued in the loop is applied in the same tick; a unit that
  // the removal list took out first is not hit and not counted as a kill.
  Sim s = scene({{}, {faction::Menschen, 1}});
  const Index a = unit(s, 0, kind::Heavy, 0, 0);
  const Index v = unit(s, 1, kind::Worker, 1, 0);
  // One hit point and no shield let a single blow kill, and the zero cooldown below lets it fall
  // in the first tick.
  s.units[v].hp = 1.0f;
  s.units[v].shield = 0.0f;
  s.units[a].target = v;
  s.units[a].order = OrderAttackUnit{v};
  s.units[a].attack_cooldown = 0.0f;
  tick(s, 0.05f);
  EXPECT_FALSE(s.units[v].alive);
  EXPECT_EQ(s.stats[0].kills, 1u);

  Sim r = scene({{}, {faction::Menschen, 1}});
  const Index b = unit(r, 0, kind::Heavy, 0, 0);
  const Index w = unit(r, 1, kind::Worker, 1, 0);
  r.units[w].hp = 1.0f;
  r.units[w].shield = 0.0f;
  r.units[b].target = w;
  r.units[b].order = OrderAttackUnit{w};
  r.units[b].attack_cooldown = 0.0f;
  // This is the only difference from the first scene, so the missing kill comes from the removal
  // running first.
  r.removals = {w};
  tick(r, 0.05f);
  EXPECT_FALSE(r.units[w].alive);
  EXPECT_EQ(r.stats[0].kills, 0u);
  EXPECT_EQ(r.stats[1].units_lost, 0u);
}

TEST(Tick, TimeFogAndComputerPlayers) {
  Sim s = scene({{}, {faction::Orks, 1}});
  s.players[1].computer = 1;
  // Zero makes the fog update due in this tick; it then sets the timer to 0.15 s.
  s.fog_timer = 0.0f;
  s.ai_enabled = 1;
  unit(s, 0, kind::Worker, 0, 0);
  tick(s, 0.05f);
  EXPECT_FLOAT_EQ(s.time, 0.05f);
  EXPECT_EQ(s.fog_timer, 0.15f);
  EXPECT_EQ(s.seen_buildings.size(), s.units.size());
  EXPECT_EQ(s.ai.size(), 2u);  // grown to one record per player
}

TEST(Tick, EliminationRunsOncePerSecond) {
  Sim s = scene({{}, {faction::Menschen, 1}});
  building(s, 0, kind::Hq, 0, 0);
  const Index hq1 = building(s, 1, kind::Hq, 100, 0);
  // The check is due at once and finds both sides alive, then sets the timer to a full second.
  s.elimination_timer = 0.0f;
  tick(s, 0.05f);
  EXPECT_FLOAT_EQ(s.elimination_timer, 1.0f);
  s.units[hq1].alive = 0;
  // The Hq is already dead, but after 0.9 s the next check is still pending; the further 0.15 s
  // carries the clock past it.
  run(s, 0.9f);
  EXPECT_FALSE(s.winner);
  run(s, 0.15f);
  EXPECT_EQ(s.winner, 0u);
  EXPECT_TRUE(s.players[1].defeated);
}
