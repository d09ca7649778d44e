/*
 * Checks the rules of a fight from target choice to death. combat_step picks or drops a target and
 * decides between moving and attacking; fire_at then queues a pending hit for melee or launches
 * projectiles, which apply_hits and fly_projectiles turn into lost shield and hit points;
 * kill_unit deals with the dead. Many tests call one of these steps directly, to fix clock,
 * cooldown and target exactly, while others run whole ticks and judge the outcome. When a step is
 * called directly, the acting unit is passed as a copy beside its index, and the tests read its
 * changes from that copy.
 */
#include "sim/combat.h"

#include <gtest/gtest.h>

#include <cmath>

#include "sim/geometry.h"
#include "sim/orders.h"
#include "sim/rng.h"
#include "sim/tables.h"
#include "sim/tick_phases.h"
#include "sim_fixture.h"

using namespace brunvalder;
using namespace brunvalder::test;

namespace {

// Two players on opposing teams and no units yet; each test adds its own, player 0 usually being
// the attacker.
Sim duel_scene(Faction a = faction::Menschen, Faction b = faction::Orks) {
  return scene({{a, 0}, {b, 1}});
}

// Adds one for each match, as a true comparison counts as 1. The duels use it on a whole run, so
// it relies on events staying in the Sim from tick to tick.
int count_events(const Sim& s, uint8_t kind) {
  int n = 0;
  for (const SimEvent& e : s.events) n += e.kind == kind;
  return n;
}

}  // namespace

// --- target choice

TEST(FindTarget, NearestArmedEnemyWithTiesToTheLowerIndex) {
  Sim s = duel_scene();
  const Index me = unit(s, 0, kind::Fighter, 0, 0);
  unit(s, 0, kind::Fighter, 1, 0);  // own
  // Both stand exactly 10 away, so the index decides, and a was created first. Swapping these two
  // lines would turn the expected result round.
  const Index a = unit(s, 1, kind::Fighter, 10, 0);
  const Index b = unit(s, 1, kind::Fighter, 0, 10);
  EXPECT_EQ(find_target(s, s.units[me], 20.0f), a);
  s.units[a].x = 11.0f;
  EXPECT_EQ(find_target(s, s.units[me], 20.0f), b);
  // Harmless units count as farther: a worker at 8 loses to a fighter at 10
  // (8² + 150 × 20² / 400 = 214 > 100).
  s.units[a].x = 10.0f;
  s.units[b].alive = 0;
  const Index w = unit(s, 1, kind::Support, 8, 0);
  EXPECT_EQ(find_target(s, s.units[me], 20.0f), a);
  s.units[a].alive = 0;
  EXPECT_EQ(find_target(s, s.units[me], 20.0f), w);
  // A harmless building counts R² farther still; an armed unit at 19 beats a Depot at 5.
  s.units[w].alive = 0;
  const Index depot = building(s, 1, kind::Depot, -5.5f, 0);
  // The Depot scores at least 5.5² + 20² = 430, more than 19² = 361. With just the penalty for
  // harmless units it would score about 180 and win.
  const Index far = unit(s, 1, kind::Fighter, 0, -19);
  EXPECT_EQ(find_target(s, s.units[me], 20.0f), far);
  s.units[far].alive = 0;
  EXPECT_EQ(find_target(s, s.units[me], 20.0f), depot);
  // Reach counts to the candidate's edge.
  EXPECT_EQ(find_target(s, s.units[me], 0.1f), std::nullopt);
  // The Depot's centre is 5.5 away, yet a reach of 0.6 finds it, because its radius is added to
  // the reach.
  EXPECT_EQ(find_target(s, s.units[me], 0.6f), depot);
}

TEST(FindTarget, SkipsAlliesDockedAndUnreachableFlyers) {
  Sim s = scene({{faction::Menschen, 0}, {faction::Orks, 0}, {faction::Elfen, 1}});
  const Index me = unit(s, 0, kind::Fighter, 0, 0);
  unit(s, 1, kind::Fighter, 2, 0);  // same team
  const Index docked = unit(s, 2, kind::Fighter, 3, 0);
  // The docked unit is the nearest enemy, so it would be chosen in both searches below if docking
  // were ignored.
  s.units[docked].docked = 1;
  const Index flyer = unit(s, 2, kind::Capital, 4, 0);
  EXPECT_EQ(find_target(s, s.units[me], 30.0f), std::nullopt);
  // A Frigate may shoot at flyers, so the same search now finds the Capital that the Fighter had
  // to pass over.
  const Index archer = unit(s, 0, kind::Frigate, 0, 0);
  EXPECT_EQ(find_target(s, s.units[archer], 30.0f), flyer);
}

TEST(FindTarget, SwampsHideUnitsButNotBuildings) {
  Sim s = duel_scene();
  s.swamps.push_back({20, 0, 10});
  const Index me = unit(s, 0, kind::Fighter, 0, 0);
  const Index hidden = unit(s, 1, kind::Fighter, 20, 0);  // intensity 1: reach halved
  // Halved, a reach of 25 gives 1.9 + 12.5 = 14.4, short of the 20 to the target.
  EXPECT_EQ(find_target(s, s.units[me], 25.0f), std::nullopt);
  EXPECT_EQ(find_target(s, s.units[me], 38.0f), hidden);  // 1.9 + 38 × 0.5 = 20.9
  s.units[hidden].alive = 0;
  const Index site = building(s, 1, kind::Depot, 20, 0, false);
  // A halved reach of 8 plus the Depot's radius of roughly 5 would fall short of 20, while the
  // full 16 gets there. The site is unfinished and still a valid target.
  EXPECT_EQ(find_target(s, s.units[me], 16.0f), site);
}

TEST(MayTakeAir, ByKindClassAndFaction) {
  struct Case {
    Faction f;
    UnitKind k;
    bool air;
  };
  // Faction 0 is Menschen, 1 Orks and 2 Elfen. Bomber, Carrier, Drone, Cruiser and Hero depend on
  // the faction: the Elfen ones may take air targets, the Menschen or Orks ones listed here may
  // not.
  const Case cases[] = {
      {0, kind::Capital, true},  {0, kind::Frigate, true},  {1, kind::Frigate, true},
      {0, kind::Fighter, false}, {0, kind::Bomber, false},  {2, kind::Bomber, true},
      {0, kind::Carrier, false}, {2, kind::Carrier, true},  {1, kind::Drone, false},
      {2, kind::Drone, true},    {0, kind::Torpedo, true},  {0, kind::Cruiser, false},
      {2, kind::Cruiser, true},  {0, kind::Hero, false},    {2, kind::Hero, true},
      {0, kind::Turret, true},   {0, kind::Support, false},
  };
  for (const Case& c : cases) {
    // Faction and kind are all that is set, so the answer must not depend on a Sim or on any other
    // field.
    Unit u;
    u.faction = c.f;
    u.kind = c.k;
    EXPECT_EQ(may_take_air(u), c.air) << int(c.f) << " " << int(c.k);
  }
}

// --- one attack

TEST(FireAt, DamageMultipliersByWeaponAndTarget) {
  struct Case {
    UnitKind attacker;
    UnitKind target;
    float factor;
  };
  // A Torpedo's factor follows the size of a unit: 1.8 against a large one, 0.4 against a small
  // one and 1.0 between. Bombers gain against the Depot and lose against units; Frigates gain
  // against Scouts.
  const Case cases[] = {
      {kind::Torpedo, kind::Heavy, 1.8f},    // radius 3.4
      {kind::Torpedo, kind::Fighter, 0.4f},  // radius 1.9
      {kind::Torpedo, kind::Frigate, 1.0f},  // radius 2.6
      {kind::Torpedo, kind::Hq, 1.0f},      {kind::Bomber, kind::Depot, 2.5f},
      {kind::Bomber, kind::Heavy, 0.6f},    {kind::Frigate, kind::Scout, 2.0f},
      {kind::Frigate, kind::Heavy, 0.8f},   {kind::Frigate, kind::Yard, 0.8f},
      {kind::Heavy, kind::Fighter, 1.0f},
  };
  for (const Case& c : cases) {
    Sim s = duel_scene();
    const Index a = unit(s, 0, c.attacker, 0, 0);
    const Index t =
        is_building(c.target) ? building(s, 1, c.target, 3, 0) : unit(s, 1, c.target, 3, 0);
    // fire_at writes cooldown and shot count to the unit it is handed, so the entry in s.units
    // keeps its base damage for the comparison below.
    Unit copy = s.units[a];
    fire_at(s, copy, a, t);
    // Melee attackers fill pending_hits and ranged ones projectiles, so whichever list has an
    // entry holds the damage. If neither has, 0 remains and the check fails.
    float dealt = 0.0f;
    if (!s.pending_hits.empty()) dealt = s.pending_hits.back().damage;
    if (!s.projectiles.empty()) dealt = s.projectiles.back().damage;
    EXPECT_FLOAT_EQ(dealt, s.units[a].damage * c.factor) << int(c.attacker) << " " << int(c.target);
  }
}

TEST(FireAt, MeleeHitQueuesAPendingHitAndAnImpact) {
  Sim s = duel_scene();
  s.time = 3.0f;
  const Index a = unit(s, 0, kind::Heavy, 0, 0);
  const Index t = unit(s, 1, kind::Fighter, 3, 0);
  Unit copy = s.units[a];
  // The boost runs until 5 and the clock is at 3, so the blow must carry 1.4 times the damage.
  copy.damage_boost_until = 5.0f;
  rng_seed(9);
  // Finds out the first number that seed 9 gives, so that the random part of the cooldown can be
  // predicted.
  const float r = [] {
    rng_seed(9);
    return rng_draw();
  }();
  // Seeding again makes fire_at draw the same r. This holds as long as the cooldown takes the
  // first draw; an earlier draw in fire_at would break the test.
  rng_seed(9);
  fire_at(s, copy, a, t);
  // The interval varies by a tenth either way: r = 0 gives 0.9 of it, r = 0.5 exactly the
  // interval.
  EXPECT_FLOAT_EQ(copy.attack_cooldown, copy.attack_interval * (0.9f + 0.2f * r));
  EXPECT_EQ(copy.last_attack_time, 3.0f);
  ASSERT_EQ(s.pending_hits.size(), 1u);
  EXPECT_EQ(s.pending_hits[0].target, t);
  EXPECT_EQ(s.pending_hits[0].attacker, a);
  EXPECT_FLOAT_EQ(s.pending_hits[0].damage, copy.damage * 1.4f);
  ASSERT_EQ(s.events.size(), 1u);
  const SimEvent& e = s.events[0];
  EXPECT_EQ(e.kind, SimEvent::Impact);
  EXPECT_EQ(e.a, 0);                  // class of the attacker
  EXPECT_EQ(e.b, faction::Menschen);  // faction of the attacker
  // The impact lies on the side facing the attacker, 0.7 of the target's radius from its centre: 3
  // - 1.33 = 1.67.
  EXPECT_FLOAT_EQ(e.f[0], 3.0f - 1.9f * 0.7f);
  EXPECT_FLOAT_EQ(e.f[1], -4.0f + 0.8f);
  // The effect grows with the attacker's radius, within 0.4 to 1.4; for a Heavy, 0.35 × 3.4 = 1.19
  // lies inside these limits.
  EXPECT_FLOAT_EQ(e.f[3], std::fmin(1.4f, std::fmax(0.4f, 0.35f * 3.4f)));
  EXPECT_TRUE(s.projectiles.empty());
}

TEST(FireAt, MeleeImpactPointIsTheNormalTimesRadiusTimesPointSeven) {
  // The point is target + n × radius × 0.7, multiplied in that order; the
  // product radius × 0.7 taken first rounds differently for these spots.
  const Vec2 spots[] = {{0.5f, 0.5f}, {0.5f, 1.5f}, {0.5f, 3.0f}, {0.5f, 4.0f}, {-2.5f, 1.5f}};
  for (const Vec2 at : spots) {
    Sim s = duel_scene();
    const Index a = unit(s, 0, kind::Fighter, at.x, at.z);
    const Index t = unit(s, 1, kind::Fighter, 0, 0);
    Unit copy = s.units[a];
    fire_at(s, copy, a, t);
    ASSERT_EQ(s.events.size(), 1u);
    // The normal is worked out with the same float steps as expected of fire_at, zero term
    // included, because the checks below ask for exact equality. Do not simplify the expressions.
    const float vx = at.x, vz = at.z;  // target aim point to attacker, same height
    const float len = std::sqrt(vx * vx + 0.0f * 0.0f + vz * vz);
    const float nx = vx / len, nz = vz / len;
    const float r = s.units[t].radius;
    const SimEvent& e = s.events[0];
    // C++ multiplies from left to right, so this is (nx * r) * 0.7f. Brackets round r * 0.7f would
    // change the last bit.
    EXPECT_EQ(e.f[0], 0.0f + nx * r * 0.7f) << at.x << " " << at.z;
    EXPECT_EQ(e.f[1], -4.0f + 0.0f * r * 0.7f + 0.8f) << at.x << " " << at.z;
    EXPECT_EQ(e.f[2], 0.0f + nz * r * 0.7f) << at.x << " " << at.z;
  }
}

TEST(FireAt, ProjectilesGetIdsOneTwoThreeAndCapitalsFireSalvos) {
  Sim s = duel_scene();
  const Index archer = unit(s, 0, kind::Frigate, 0, 0);
  const Index cap = unit(s, 0, kind::Capital, 0, 10);
  const Index t = unit(s, 1, kind::Heavy, 20, 0);
  // One copy serves both shots, so its shot_count goes on from 1 to 2.
  Unit a = s.units[archer];
  fire_at(s, a, archer, t);
  fire_at(s, a, archer, t);
  Unit c = s.units[cap];
  fire_at(s, c, cap, t);
  ASSERT_EQ(s.projectiles.size(), 5u);
  // Ids start at 1 and follow the order of firing, across attackers; next_projectile_id holds the
  // last id given out, not the next free one.
  for (uint64_t i = 0; i < 5; ++i) EXPECT_EQ(s.projectiles[i].id, i + 1);
  EXPECT_EQ(s.next_projectile_id, 5u);
  EXPECT_EQ(a.shot_count, 2);
  // One call fires three shots for a Capital, and each counts.
  EXPECT_EQ(c.shot_count, 3);
  const Projectile& p = s.projectiles[0];
  EXPECT_EQ(p.speed, 75.0f);
  EXPECT_EQ(p.size, 1.0f);
  EXPECT_EQ(p.style, 3);
  EXPECT_FLOAT_EQ(std::hypot(std::hypot(p.dx, p.dy), p.dz), 1.0f);
  for (int i = 2; i < 5; ++i) {
    // The salvo shares out the damage of one attack, so three hits together do what a single full
    // shot would.
    EXPECT_FLOAT_EQ(s.projectiles[i].damage, c.damage / 3.0f);
    EXPECT_EQ(s.projectiles[i].speed, 50.0f);
    EXPECT_EQ(s.projectiles[i].size, 1.6f);
  }
  // Salvo shots sit side by side.
  EXPECT_NE(s.projectiles[2].x, s.projectiles[4].x);
  // The middle shot of the three has no sideways offset: it starts half a radius ahead of the
  // centre along the facing.
  EXPECT_FLOAT_EQ(s.projectiles[3].x, c.x + 0.5f * c.radius * std::sin(c.facing));
}

TEST(FireAt, CruiserHeavyShotEvery15Seconds) {
  Sim s = duel_scene();
  // Upgrades are a bit mask, with the research number as the position of the bit.
  s.players[0].upgrades = 1u << research::HeavyBlow;
  const Index cr = unit(s, 0, kind::Cruiser, 0, 0);
  const Index t = building(s, 1, kind::Hq, 25, 0);
  Unit c = s.units[cr];
  s.time = 1.0f;
  fire_at(s, c, cr, t);
  // The field stores the time from which the next heavy shot is allowed: 1 + 15 = 16.
  EXPECT_EQ(c.heavy_shot_ready, 16.0f);
  EXPECT_FLOAT_EQ(s.projectiles[0].damage, c.damage * 4.0f);
  EXPECT_EQ(s.projectiles[0].speed, 45.0f);
  EXPECT_EQ(s.projectiles[0].size, 3.4f);
  // A tenth of a second too early: an ordinary shot goes out, slower and smaller, and it must not
  // push the heavy one back.
  s.time = 15.9f;
  fire_at(s, c, cr, t);
  EXPECT_FLOAT_EQ(s.projectiles[1].damage, c.damage);
  EXPECT_EQ(s.projectiles[1].speed, 42.0f);
  EXPECT_EQ(s.projectiles[1].size, 1.8f);
  // The limit is inclusive, so at exactly 16 the heavy shot is back.
  s.time = 16.0f;
  fire_at(s, c, cr, t);
  EXPECT_FLOAT_EQ(s.projectiles[2].damage, c.damage * 4.0f);
}

TEST(FireAt, NonAttackersOnlyResetTheirCooldown) {
  Sim s = duel_scene();
  const Index h = unit(s, 0, kind::Support, 0, 0);
  const Index t = unit(s, 1, kind::Fighter, 3, 0);
  Unit u = s.units[h];
  fire_at(s, u, h, t);
  // The cooldown is set although nothing is fired, while the time of the last attack stays
  // untouched.
  EXPECT_GT(u.attack_cooldown, 0.0f);
  EXPECT_EQ(u.last_attack_time, 0.0f);
  EXPECT_TRUE(s.pending_hits.empty() && s.projectiles.empty() && s.events.empty());
}

// --- projectiles and hits

TEST(Projectiles, HomeOnTheTargetAndHitWithAnImpact) {
  Sim s = duel_scene();
  const Index a = unit(s, 0, kind::Frigate, 0, 0);
  const Index t = unit(s, 1, kind::Heavy, 30, 0);
  Unit u = s.units[a];
  fire_at(s, u, a, t);
  // Shield and hit points are added up, as the hit may be split between them.
  const float hp = s.units[t].hp + s.units[t].shield;
  // At speed 75 a step covers 7.5 units, so after two steps the shot is still well short of a
  // target 30 away.
  fly_projectiles(s, 0.1f);
  ASSERT_EQ(s.projectiles.size(), 1u);
  s.units[t].z = 5.0f;  // it follows a moving target
  fly_projectiles(s, 0.1f);
  // The shot was fired along x; a positive dz shows that the direction is worked out anew on each
  // flight step.
  EXPECT_GT(s.projectiles[0].dz, 0.0f);
  // Ten steps are more than enough to arrive, and the bound keeps a shot that misses from looping
  // for good.
  for (int i = 0; i < 10 && !s.projectiles.empty(); ++i) fly_projectiles(s, 0.1f);
  EXPECT_TRUE(s.projectiles.empty());
  EXPECT_EQ(count_events(s, SimEvent::Impact), 1);
  // The Frigate's factor of 0.8 against a Heavy was applied when the shot was fired; the flight
  // does not change it.
  EXPECT_FLOAT_EQ(s.units[t].hp + s.units[t].shield, hp - u.damage * 0.8f);
}

TEST(Projectiles, VanishWhenTheTargetDiesAndStillCreditDeadAttackers) {
  Sim s = duel_scene();
  const Index a = unit(s, 0, kind::Frigate, 0, 0);
  const Index t = unit(s, 1, kind::Worker, 30, 0);
  const Index t2 = unit(s, 1, kind::Worker, 0, 30);
  Unit u = s.units[a];
  fire_at(s, u, a, t);
  fire_at(s, u, a, t2);
  s.units[t].alive = 0;
  s.units[a].alive = 0;  // the archer dies; its second shot still lands
  // With one hit point and no shield, the second shot is sure to kill.
  s.units[t2].hp = 1.0f;
  s.units[t2].shield = 0.0f;
  for (int i = 0; i < 20; ++i) fly_projectiles(s, 0.1f);
  EXPECT_TRUE(s.projectiles.empty());
  // Two shots were fired, but the one whose target died goes without an impact effect.
  EXPECT_EQ(count_events(s, SimEvent::Impact), 1);
  EXPECT_FALSE(s.units[t2].alive);
  // The kill is credited through the attacker's index, which still leads to its owner after the
  // attacker has died.
  EXPECT_EQ(s.stats[0].kills, 1u);
}

TEST(ApplyHits, NewestFirstAndTheSecondHitOnADeadUnitIsDropped) {
  Sim s = duel_scene();
  const Index a = unit(s, 0, kind::Fighter, 0, 0);
  const Index b = unit(s, 0, kind::Heavy, 0, 5);
  const Index t = unit(s, 1, kind::Worker, 2, 0);
  s.units[t].shield = 0.0f;
  s.units[t].hp = 10.0f;
  // The entries are target, damage, attacker, with the newest at the back. Taken from the back, 20
  // brings 10 down to -10 and the 5 is dropped; from the front, the Worker would end at -15.
  s.pending_hits = {{t, 5.0f, a}, {t, 20.0f, b}};
  apply_hits(s);
  EXPECT_FALSE(s.units[t].alive);
  // Hit points are not held at zero, which is what lets this value tell which hit landed.
  EXPECT_EQ(s.units[t].hp, -10.0f);  // only the newer hit landed
  EXPECT_EQ(s.units[t].target, b);
  EXPECT_TRUE(s.pending_hits.empty());
}

TEST(ApplyHits, ShieldAbsorbsFirst) {
  Sim s = duel_scene();
  const Index a = unit(s, 0, kind::Fighter, 0, 0);
  const Index t = unit(s, 1, kind::Heavy, 2, 0);
  Unit& u = s.units[t];
  u.shield = 10.0f;
  const float hp = u.hp;
  // The shield takes 10 of the 25 and the other 15 go to the hit points.
  s.pending_hits = {{t, 25.0f, a}};
  apply_hits(s);
  EXPECT_EQ(s.units[t].shield, 0.0f);
  EXPECT_EQ(s.units[t].hp, hp - 15.0f);
  EXPECT_EQ(s.units[t].shield_flash, 0.3f);
  s.units[t].shield = 10.0f;
  s.units[t].shield_flash = 0.0f;
  // A hit smaller than the shield stops there: 10 - 8 = 2, with the hit points as they were.
  s.pending_hits = {{t, 8.0f, a}};
  apply_hits(s);
  EXPECT_EQ(s.units[t].shield, 2.0f);
  EXPECT_EQ(s.units[t].hp, hp - 15.0f);
}

TEST(ApplyHits, EscortAuraOfAlliesOnly) {
  struct Case {
    Index escort_owner;  // 2: no escort
    bool escort_dead;
    float dx;
    bool reduced;
  };
  // Owner 1 is the target's own player, 3 its ally and 0 the attacker. A living Escort 10 away
  // takes off three tenths, so 10 becomes 7; at 16 it is too far.
  const Case cases[] = {{1, false, 10, true}, {3, false, 10, true},  {0, false, 10, false},
                        {1, true, 10, false}, {1, false, 16, false}, {2, false, 0, false}};
  for (const Case& c : cases) {
    // Player 2 just fills the gap, so that index 2 can stand for no Escort in the table.
    Sim s = scene({{faction::Menschen, 0}, {faction::Orks, 1}, {}, {faction::Elfen, 1}});
    const Index a = unit(s, 0, kind::Fighter, 0, 0);
    const Index t = unit(s, 1, kind::Heavy, 50, 0);
    // Without a shield the loss of hit points is the whole damage, which makes the reduction
    // readable.
    s.units[t].shield = 0.0f;
    if (c.escort_owner != 2) {
      const Index e = unit(s, c.escort_owner, kind::Escort, 50 + c.dx, 0);
      s.units[e].alive = !c.escort_dead;
    }
    const float hp = s.units[t].hp;
    s.pending_hits = {{t, 10.0f, a}};
    apply_hits(s);
    EXPECT_FLOAT_EQ(hp - s.units[t].hp, c.reduced ? 7.0f : 10.0f) << c.escort_owner << " " << c.dx;
  }
  // An Escort protects itself too.
  Sim s = duel_scene();
  const Index a = unit(s, 0, kind::Fighter, 0, 0);
  const Index e = unit(s, 1, kind::Escort, 5, 0);
  s.units[e].shield = 0.0f;
  const float hp = s.units[e].hp;
  s.pending_hits = {{e, 10.0f, a}};
  apply_hits(s);
  EXPECT_FLOAT_EQ(hp - s.units[e].hp, 7.0f);
}

TEST(ApplyHits, RetaliationAndTheTwelveSecondAlert) {
  Sim s = duel_scene();
  // Player 1 is the side under attack here, so its notices are the ones to collect.
  s.notice_players = {1};
  const Index a = unit(s, 0, kind::Fighter, 0, 0);
  const Index idle = unit(s, 1, kind::Fighter, 3, 0);
  const Index mover = unit(s, 1, kind::Fighter, 3, 3);
  // A unit on the move keeps to its order and takes no target when hit, unlike the two idle ones.
  s.units[mover].order = OrderMove{100, 100, 0};
  const Index worker = unit(s, 1, kind::Worker, 3, -3);
  const Index hq = building(s, 1, kind::Hq, 40, 0);
  s.time = 20.0f;
  s.pending_hits = {{idle, 1.0f, a}, {mover, 1.0f, a}, {worker, 1.0f, a}};
  apply_hits(s);
  EXPECT_EQ(s.units[idle].target, a);
  EXPECT_EQ(s.units[mover].target, std::nullopt);
  EXPECT_EQ(s.units[worker].target, a);  // idle workers strike back too
  // Three units were hit in the same call, yet one alert covers them all.
  ASSERT_EQ(s.notices.size(), 1u);
  EXPECT_EQ(s.notices[0].text, "Unsere Einheiten werden angegriffen!");
  EXPECT_EQ(s.players[1].alert_time, 20.0f);
  // 11.9 seconds after the alert the attack stays silent, although a building is hit now: units
  // and base share one timer.
  s.time = 31.9f;
  s.pending_hits = {{hq, 1.0f, a}};
  apply_hits(s);
  EXPECT_EQ(s.notices.size(), 1u);
  // 12.1 seconds after the first alert. The silent attack at 31.9 must not have restarted the
  // timer, or this one would be silent as well.
  s.time = 32.1f;
  s.pending_hits = {{hq, 1.0f, a}};
  apply_hits(s);
  ASSERT_EQ(s.notices.size(), 2u);
  EXPECT_EQ(s.notices[1].text, "Unsere Basis wird angegriffen!");
}

TEST(ApplyHits, FriendlyFireHurtsWithoutRetaliationButCountsKills) {
  Sim s = scene({{faction::Menschen, 0}, {faction::Orks, 0}});
  const Index a = unit(s, 0, kind::Fighter, 0, 0);
  const Index b = unit(s, 1, kind::Fighter, 2, 0);
  s.units[b].shield = 0.0f;
  s.units[b].hp = 5.0f;
  // So late in the game the twelve-second pause cannot be what keeps the alert away; it is the
  // shared team.
  s.time = 50.0f;
  s.pending_hits = {{b, 3.0f, a}};
  apply_hits(s);
  EXPECT_EQ(s.units[b].hp, 2.0f);
  EXPECT_FALSE(s.units[b].target);
  EXPECT_TRUE(s.notices.empty());
  s.pending_hits = {{b, 3.0f, a}};
  apply_hits(s);
  EXPECT_FALSE(s.units[b].alive);
  // An ally's death counts as a kill because the owners differ, even though the team is the same.
  EXPECT_EQ(s.stats[0].kills, 1u);
  // Own fire kills count for nobody.
  const Index c = unit(s, 0, kind::Worker, 5, 5);
  s.units[c].hp = 1.0f;
  s.units[c].shield = 0.0f;
  s.pending_hits = {{c, 3.0f, a}};
  apply_hits(s);
  EXPECT_EQ(s.stats[0].kills, 1u);
  // The loss is counted all the same; the ally that died before belongs to player 1 and is not in
  // this number.
  EXPECT_EQ(s.stats[0].units_lost, 1u);
}

TEST(ApplyHits, BadIndicesAreHarmless) {
  Sim s = duel_scene();
  const Index t = unit(s, 1, kind::Fighter, 0, 0);
  const float hp = s.units[t].hp + s.units[t].shield;
  // An unknown target drops the hit. With an unknown attacker the damage still lands, but there is
  // nobody to strike back at and no alert.
  s.pending_hits = {{999, 5.0f, 0}, {t, 5.0f, 12345}};
  apply_hits(s);
  EXPECT_FLOAT_EQ(s.units[t].hp + s.units[t].shield, hp - 5.0f);
  EXPECT_FALSE(s.units[t].target);
  EXPECT_TRUE(s.notices.empty());
}

// --- death

TEST(KillUnit, EffectsNoticesAndLosses) {
  Sim s = duel_scene(faction::Elfen, faction::Orks);
  const Index hero = unit(s, 0, kind::Hero, 0, 0);
  const Index yard = building(s, 0, kind::Yard, 50, 0);
  // The hero is listed twice, so removal has to clear each occurrence and leave the yard in place.
  s.selection = {hero, yard, hero};
  s.units[hero].selected = 1;
  kill_unit(s, hero, false);
  EXPECT_FALSE(s.units[hero].alive);
  EXPECT_FALSE(s.units[hero].selected);
  EXPECT_EQ(s.selection, (std::vector<Index>{yard}));
  ASSERT_EQ(s.notices.size(), 1u);
  EXPECT_EQ(s.notices[0].text,
            "Hüterin Aelwen ist gefallen! Im Hauptgebäude kann ein neuer Held ausgebildet werden.");
  ASSERT_EQ(s.events.size(), 1u);
  EXPECT_EQ(s.events[0].kind, SimEvent::Explosion);
  // The size is 0.45 of the radius but at least 0.55; here 1.17.
  EXPECT_FLOAT_EQ(s.events[0].f[3], std::fmax(0.45f * 2.6f, 0.55f));
  EXPECT_EQ(s.events[0].f[4], 0.16f);
  EXPECT_EQ(s.events[0].f[5], 1.0f);
  EXPECT_EQ(s.events[0].f[6], 0.45f);
  kill_unit(s, yard, false);
  EXPECT_EQ(s.notices.back().text, "Klingenhain zerstört!");
  // A building goes up in two explosions, so events 1 and 2 both belong to the yard.
  ASSERT_EQ(s.events.size(), 3u);
  EXPECT_EQ(s.events[1].f[1], -4.0f);
  // The main burst of a building has size 0.12 × 9 + 2.6 = 3.68.
  EXPECT_FLOAT_EQ(s.events[1].f[3], 0.12f * 9.0f + 2.6f);
  // The second burst sits 0.4 of the radius to the side, at 53.6, and has a fixed size and a
  // colour of its own, not the Elfen one.
  EXPECT_FLOAT_EQ(s.events[2].f[0], 50.0f + 0.4f * 9.0f);
  EXPECT_EQ(s.events[2].f[3], 1.6f);
  EXPECT_EQ(s.events[2].f[4], 1.0f);
  EXPECT_EQ(s.events[2].f[5], 0.67f);
  EXPECT_EQ(s.stats[0].units_lost, 2u);
  // A second kill, a quiet kill of nothing, and out-of-range indices do nothing.
  kill_unit(s, hero, false);
  kill_unit(s, 9999, false);
  EXPECT_EQ(s.events.size(), 3u);
  EXPECT_EQ(s.stats[0].units_lost, 2u);
}

TEST(KillUnit, FactionColoursAndQuietDeaths) {
  // The rows are in the order of the faction numbers, and the columns match f[4] to f[6] of the
  // explosion.
  const float colours[3][3] = {{1.0f, 0.72f, 0.2f}, {1.0f, 0.28f, 0.06f}, {0.16f, 1.0f, 0.45f}};
  for (Faction f = 0; f < 3; ++f) {
    Sim s = scene({{f}});
    const Index u = unit(s, 0, kind::Fighter, 0, 0);
    kill_unit(s, u, false);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(s.events[0].f[4 + c], colours[f][c]);
    const Index q = unit(s, 0, kind::Fighter, 0, 0);
    // A quiet death adds no explosion but is still a loss, so the losses go to 2 while the events
    // stay at 1.
    kill_unit(s, q, true);
    EXPECT_EQ(s.events.size(), 1u);
    EXPECT_EQ(s.stats[0].units_lost, 2u);
  }
}

TEST(KillUnit, CarrierTakesItsDronesAndBuildersAreRefunded) {
  Sim s = scene({{faction::Menschen}});
  // Starting from zero gold lets the refund be read off directly.
  s.players[0].gold = 0.0f;
  const Index c = unit(s, 0, kind::Carrier, 0, 0);
  const Index d1 = unit(s, 0, kind::Drone, 0, 0);
  const Index d2 = unit(s, 0, kind::Drone, 5, 0);
  // The carrier's own list decides which Drones die with it; standing near it would not be enough.
  s.units[c].drones = {d1, d2};
  kill_unit(s, c, false);
  EXPECT_FALSE(s.units[d1].alive);
  EXPECT_FALSE(s.units[d2].alive);
  // The two Drones do not die quietly: each has its explosion besides the carrier's.
  EXPECT_EQ(s.events.size(), 3u);
  EXPECT_EQ(s.stats[0].units_lost, 1u);  // Drones are no losses
  const Index w = unit(s, 0, kind::Worker, 0, 0);
  // No site exists yet, so the 250 held in the order has to go back to the player when the Worker
  // dies.
  s.units[w].order = OrderBuild{std::nullopt, 10, 10, 250.0f, kind::Dock};
  kill_unit(s, w, false);
  EXPECT_EQ(s.players[0].gold, 250.0f);
  EXPECT_EQ(s.players[0].oil, 100.0f);
}

// --- the combat step

TEST(CombatStep, IdleUnitsEngageAndWalkBack) {
  Sim s = duel_scene();
  const Index me = unit(s, 0, kind::Fighter, 0, 0);
  const Index foe = unit(s, 1, kind::Scout, 12, 0);
  // The Scout holds its place, so the Fighter has to do the walking, and the way back is known.
  s.units[foe].order = OrderHold{};
  tick(s, 0.05f);
  EXPECT_EQ(s.units[me].target, foe);
  // The idle unit turns its own spot into an attack-move goal before it leaves. That goal is what
  // brings it home once the foe is dead.
  EXPECT_EQ(s.units[me].order, Order(OrderAttackMove{0, 0, 1}));
  ASSERT_TRUE(run_until(s, 30.0f, [&] { return !s.units[foe].alive; }));
  ASSERT_TRUE(run_until(s, 30.0f, [&] { return s.units[me].order.index() == order::Idle; }));
  EXPECT_LT(std::hypot(s.units[me].x, s.units[me].z), 2.2f + 1.0f);
}

TEST(CombatStep, WorkersNeverSearchButStrikeBackWhenIdle) {
  Sim s = duel_scene();
  const Index w = unit(s, 0, kind::Worker, 0, 0);
  const Index foe = unit(s, 1, kind::Scout, 3, 0);
  s.units[foe].order = OrderHold{};
  // Without damage the Scout gives the Worker nothing to strike back at, so a target could come
  // just from a search, which Workers do not make.
  s.units[foe].damage = 0.0f;
  run(s, 1.0f);
  EXPECT_FALSE(s.units[w].target);
  s.units[foe].damage = 4.0f;
  s.pending_hits = {{w, 1.0f, foe}};
  // Two ticks give the hit time to set the target, and then the combat step time to turn that
  // target into an order.
  tick(s, 0.05f);
  tick(s, 0.05f);
  EXPECT_EQ(s.units[w].target, foe);
  EXPECT_EQ(s.units[w].order.index(), order::AttackMove);
}

TEST(CombatStep, HoldingUnitsDropTargetsOutOfRangeAndNeverMove) {
  Sim s = duel_scene();
  const Index h = unit(s, 0, kind::Fighter, 0, 0);
  s.units[h].order = OrderHold{};
  const Index foe = unit(s, 1, kind::Scout, 20, 0);
  s.units[foe].order = OrderHold{};
  // The target is set by hand, far out of melee range. A unit that gave chase would leave x = 0,
  // even if it turned back later.
  s.units[h].target = foe;
  run(s, 2.0f);
  EXPECT_EQ(s.units[h].x, 0.0f);
  EXPECT_EQ(s.units[h].order.index(), order::Hold);
  EXPECT_GT(s.units[foe].hp, 0.0f);
}

TEST(CombatStep, RangedUnitsStepBackFromSlowMeleeButFireAtFastOnes) {
  for (bool fast : {false, true}) {
    Sim s = duel_scene();
    const Index archer = unit(s, 0, kind::Frigate, 0, 0);  // range 18, speed 11
    const Index foe = unit(s, 1, kind::Fighter, 4, 0);
    s.units[archer].order = OrderHold{};
    s.units[archer].order = OrderAttackUnit{foe};
    // The attack is ready, so when no shot leaves in the slow case, that is a decision and not the
    // cooldown.
    s.units[archer].attack_cooldown = -1.0f;
    if (fast) {
      // The archer's speed of 11 is now 0.89 of the foe's, too slow to get away, so it stands and
      // shoots.
      s.units[foe].speed = 11.0f / 0.89f;
      s.units[foe].velocity = {0, 5};
    }
    Unit u = s.units[archer];
    // combat_step moves nothing itself: it reports in mv where the unit wants to go or what it
    // wants to face.
    MoveIntent mv;
    combat_step(s, u, archer, 0.05f, mv);
    EXPECT_TRUE(mv.engaged);
    if (fast) {
      EXPECT_EQ(s.projectiles.size(), 1u);
      EXPECT_FALSE(mv.goal);
      ASSERT_TRUE(mv.face);
    } else {
      EXPECT_TRUE(s.projectiles.empty());
      ASSERT_TRUE(mv.goal);
      // The foe is at x = 4, so the way out is towards negative x, nine units from the archer's
      // spot.
      EXPECT_FLOAT_EQ(mv.goal->x, -9.0f);
      EXPECT_FALSE(mv.face);
    }
  }
}

TEST(CombatStep, GroundUnitsOrderedAtAFlyerWalkToItsSpot) {
  Sim s = duel_scene();
  const Index f = unit(s, 0, kind::Fighter, 0, 0);
  const Index cap = unit(s, 1, kind::Capital, 40, 30);
  s.units[f].order = OrderAttackUnit{cap};
  s.units[f].target = cap;
  Unit u = s.units[f];
  MoveIntent mv;
  combat_step(s, u, f, 0.05f, mv);
  // The goal is the flyer's position at this moment; as a plain move order it does not follow the
  // flyer afterwards.
  EXPECT_EQ(u.order, Order(OrderMove{40, 30, 0}));
  EXPECT_FALSE(u.target);
  // A dead ordered target ends the order.
  Unit v = s.units[f];
  s.units[cap].alive = 0;
  combat_step(s, v, f, 0.05f, mv);
  EXPECT_EQ(v.order.index(), order::Idle);
}

TEST(CombatStep, CarriersCloseInButNeverFire) {
  Sim s = duel_scene();
  const Index c = unit(s, 0, kind::Carrier, 0, 0);
  const Index foe = unit(s, 1, kind::Heavy, 42, 0);  // within 0.8 × sight
  s.units[foe].order = OrderHold{};
  s.units[foe].damage = 0.0f;
  run(s, 10.0f);
  EXPECT_EQ(s.units[c].target, foe);
  // The gap counts to the Heavy's edge, so its radius of 3.4 comes off the distance between
  // centres.
  const float gap = std::hypot(s.units[c].x - s.units[foe].x, s.units[c].z - s.units[foe].z) - 3.4f;
  EXPECT_LE(gap, s.units[c].range + 0.5f);
  // The foe is in range by now, so both fields would have changed if the carrier had fired.
  EXPECT_EQ(s.units[c].shot_count, 0);
  EXPECT_EQ(s.units[c].last_attack_time, 0.0f);
}

TEST(TurretStep, CompleteTurretsFireAndKeepDockedTargets) {
  Sim s = duel_scene();
  const Index t = building(s, 0, kind::Turret, 0, 0);
  const Index site = building(s, 0, kind::Turret, 100, 0, false);
  const Index foe = unit(s, 1, kind::Fighter, 20, 0);
  s.units[foe].order = OrderHold{};
  // This enemy stands 20 from the unfinished turret, as near as the other one is to the finished
  // turret, so distance cannot explain the missing target.
  unit(s, 1, kind::Fighter, 100, 20);
  tick(s, 0.05f);
  EXPECT_EQ(s.units[t].target, foe);
  // The yaw is atan2 of x and then z: 0 points along z, and a foe straight along x gives a quarter
  // turn.
  EXPECT_FLOAT_EQ(s.units[t].turret_yaw, std::atan2(20.0f, 0.0f));
  EXPECT_EQ(s.projectiles.size(), 1u);
  EXPECT_EQ(s.projectiles[0].style, 3);
  EXPECT_EQ(s.projectiles[0].size, 1.1f);
  EXPECT_FALSE(s.units[site].target);
  // Docked after it was targeted: a search would skip it, and a mobile unit would let it go, but
  // the turret keeps it and goes on firing.
  s.units[foe].docked = 1;
  run(s, 2.0f);
  EXPECT_EQ(s.units[t].target, foe);
  EXPECT_GE(s.units[t].shot_count, 2);
}

TEST(Duel, MeleeDuelEndsAsTheNumbersSay) {
  // A Menschen Heavy (26 damage, no shield regeneration between blows) beats an
  // Orks Fighter with 90 × 1.05 hit points and 0.6 × 90 shield: 6 blows.
  Sim s = duel_scene();
  const Index a = unit(s, 0, kind::Heavy, 0, 0);
  const Index b = unit(s, 1, kind::Fighter, 3, 0);
  s.units[b].damage = 0.0f;  // it does not strike back
  s.units[b].order = OrderHold{};
  const float total = s.units[b].hp + s.units[b].shield;
  // Hit points and shield are rounded separately, to 94 and 54. That makes 148, and 148 / 26 is
  // about 5.7, hence six blows.
  EXPECT_EQ(total, std::round(90.0f * 1.05f) + std::round(0.6f * 90.0f));
  ASSERT_TRUE(run_until(s, 30.0f, [&] { return !s.units[b].alive; }));
  const int blows = static_cast<int>(std::ceil(total / s.units[a].damage));
  // Each blow leaves one impact event, so their number shows that no damage was lost or regained
  // on the way.
  EXPECT_EQ(count_events(s, SimEvent::Impact), blows);
  EXPECT_EQ(count_events(s, SimEvent::Explosion), 1);
  EXPECT_EQ(s.stats[0].kills, 1u);
  EXPECT_EQ(s.stats[1].units_lost, 1u);
  // The death explosion comes last, after the impact of the final blow, in the colour of the dead
  // unit's faction.
  const SimEvent& boom = s.events.back();
  EXPECT_EQ(boom.f[4], 1.0f);
  EXPECT_EQ(boom.f[5], 0.28f);
}

TEST(Duel, RangedDuelsEndAsTheNumbersSay) {
  struct Case {
    Faction af;
    UnitKind attacker;
    Faction tf;
    UnitKind target;
    float factor;  // weapon against target class
  };
  const Case cases[] = {
      {faction::Menschen, kind::Frigate, faction::Elfen, kind::Scout, 2.0f},
      {faction::Orks, kind::Torpedo, faction::Menschen, kind::Heavy, 1.8f},
      {faction::Elfen, kind::Bomber, faction::Orks, kind::Depot, 2.5f},
      {faction::Orks, kind::Frigate, faction::Menschen, kind::Depot, 0.8f},
  };
  for (const Case& c : cases) {
    Sim s = scene({{c.af, 0}, {c.tf, 1}});
    const Index a = unit(s, 0, c.attacker, 0, 0);
    const Index t =
        is_building(c.target) ? building(s, 1, c.target, 14, 0) : unit(s, 1, c.target, 14, 0);
    // The target can neither hurt the attacker nor leave, so the number of shots depends on damage
    // alone.
    s.units[t].damage = 0.0f;
    s.units[t].order = OrderHold{};
    s.units[a].order = OrderAttackUnit{t};
    const float total = s.units[t].hp + s.units[t].shield;
    const float per_hit = s.units[a].damage * c.factor;
    ASSERT_TRUE(run_until(s, 200.0f, [&] { return !s.units[t].alive; })) << int(c.attacker);
    // The last shot counts in full even if it does more than was left, so the quotient is rounded
    // up.
    EXPECT_EQ(count_events(s, SimEvent::Impact), static_cast<int>(std::ceil(total / per_hit)))
        << int(c.attacker);
    EXPECT_EQ(s.stats[0].kills, 1u);
    EXPECT_EQ(s.stats[1].units_lost, 1u);
    EXPECT_EQ(s.events.back().kind, SimEvent::Explosion);
  }
}

TEST(CombatStep, DeadDockedAndUnknownTargetsAreDropped) {
  Sim s = duel_scene();
  const Index me = unit(s, 0, kind::Fighter, 0, 0);
  const Index dead = unit(s, 1, kind::Fighter, 2, 0);
  const Index docked = unit(s, 1, kind::Drone, 3, 0);
  s.units[dead].alive = 0;
  s.units[docked].docked = 1;
  // The last index lies outside the list of units, so it has to be checked before the unit is
  // looked up.
  for (Index t : {dead, docked, Index{4242}}) {
    Unit u = s.units[me];
    u.target = t;
    u.order = OrderAttackMove{50, 50, 0};
    u.search_timer = 1.0f;  // no new search in this step
    MoveIntent mv;
    combat_step(s, u, me, 0.05f, mv);
    EXPECT_FALSE(u.target) << t;
    // An attack-moving unit that lost its target must not report a fight, or it would stop
    // following its order.
    EXPECT_FALSE(mv.engaged) << t;
  }
  Unit u = s.units[me];
  u.order = OrderAttackUnit{4242};
  MoveIntent mv;
  combat_step(s, u, me, 0.05f, mv);
  // Here the order itself depends on the lost target, so it ends, instead of just the target being
  // dropped.
  EXPECT_EQ(u.order.index(), order::Idle);
}

TEST(FireAt, AttackerAndTargetOnOneSpotGiveFiniteEffects) {
  Sim s = duel_scene();
  // On one spot the distance is zero, and dividing by it for the impact normal would put NaN into
  // the event.
  const Index a = unit(s, 0, kind::Fighter, 5, 5);
  const Index t = unit(s, 1, kind::Fighter, 5, 5);
  Unit u = s.units[a];
  fire_at(s, u, a, t);
  for (float f : s.events.back().f) EXPECT_TRUE(std::isfinite(f));
  const Index b = building(s, 0, kind::Turret, 10, 10);
  const Index c = unit(s, 1, kind::Heavy, 10, 10);
  // The muzzle is at 1.6 × 3.6 - 4 = 1.76. With the aim point at the same height and spot, the
  // shot has no direction, and it must read zero and not NaN.
  s.units[c].height = 1.6f * 3.6f - 4.0f;  // exactly at the muzzle
  Unit tw = s.units[b];
  fire_at(s, tw, b, c);
  const Projectile& p = s.projectiles.back();
  EXPECT_EQ(p.dx, 0.0f);
  EXPECT_EQ(p.dy, 0.0f);
  EXPECT_EQ(p.dz, 0.0f);
  fly_projectiles(s, 0.05f);
  EXPECT_TRUE(s.projectiles.empty());  // it hits at once
}
