// Moving the army: the rally point, wave sizes and their growth, defence,
// recall, the wave's target and its end.
#include <gtest/gtest.h>

#include <cmath>

#include "ai/rules.h"
#include "ai_fixture.h"
#include "sim/rng.h"

using namespace brunvalder;
using namespace brunvalder::test;

TEST(RallyPoint, ThirtyEightTowardTheMapCentre) {
  struct Case {
    float bx, bz, x, z;
  };
  // The point lies 38 from the base on the line to the origin. For (30, 40) the distance is 50, so
  // 12 remain, and 12 * 0.6 and 12 * 0.8 give 7.2 and 9.6. A base on the origin has no direction
  // of its own; the angle -pi then puts the point at z = -38.
  const Case cases[] = {
      {100, 0, 62, 0},
      {0, -200, 0, -162},
      {30, 40, 7.2f, 9.6f},
      {-120, -90, -89.6f, -67.2f},
      {0, 0, 0, -38},  // atan2(-0, -0) is -pi
  };
  for (const Case& c : cases) {
    const Vec2 p = ai::rally_point(c.bx, c.bz);
    // Not compared exactly: the sine of a float pi is not quite zero, and 38 times that leaves a
    // few millionths in x.
    EXPECT_NEAR(p.x, c.x, 1e-5f) << c.bx << "," << c.bz;
    EXPECT_NEAR(p.z, c.z, 1e-4f) << c.bx << "," << c.bz;
  }
}

// A think step leaves the Hq at rally_kind 2 and gives the Yard and the unfinished Dock a point
// with kind 0. The second Yard already has kind 1 with its own point, and that must survive.
TEST(RallyPoint, SetOnceOnBuildingsOtherThanMainBuildings) {
  Sim s = ai_scene({{}});
  const Index hq = building(s, 0, kind::Hq, 100, 0);
  const Index yard = building(s, 0, kind::Yard, 100, 60);
  const Index site = building(s, 0, kind::Dock, 100, -60, false);
  const Index set = building(s, 0, kind::Yard, 40, 60);
  s.units[set].rally_point = {1, 2};
  s.units[set].rally_kind = 1;
  think(s);
  EXPECT_EQ(s.units[hq].rally_kind, 2u);
  for (Index b : {yard, site}) {
    EXPECT_EQ(s.units[b].rally_kind, 0u);
    // The point is computed from the Hq at (100, 0), not from each building's own place, so all of
    // them share it.
    EXPECT_EQ(s.units[b].rally_point, ai::rally_point(100, 0));
  }
  EXPECT_EQ(s.units[set].rally_point, (Vec2{1, 2}));
  EXPECT_EQ(s.units[set].rally_kind, 1u);
  // A new Yard gets the point at the next step.
  const Index late = building(s, 0, kind::Yard, 160, 60);
  think(s);
  EXPECT_EQ(s.units[late].rally_point, ai::rally_point(100, 0));
}

TEST(WaveSizes, ByAggression) {
  struct Case {
    uint8_t aggression;
    uint32_t first, growth;
  };
  // 4294967295 is the largest uint32_t, a size no army reaches, so a passive player never starts a
  // wave by size. Its growth of 0 also keeps the value from wrapping round.
  for (const Case& c : {Case{0, 4294967295u, 0}, Case{1, 22, 10}, Case{2, 10, 7}, Case{3, 7, 6}}) {
    EXPECT_EQ(ai::first_wave_supply(c.aggression), c.first);
    EXPECT_EQ(ai::wave_growth(c.aggression), c.growth);
  }
}

namespace {

// A player at (-150, 0) with an enemy Hq at (150, 0), attacks allowed.
Sim wave_scene(uint8_t aggression, uint32_t army_max) {
  Sim s = ai_scene({{}, {faction::Orks, 1}});
  s.ai_settings.aggression = aggression;
  s.ai_settings.army_max = army_max;
  // The largest value also stands for a size not chosen yet. The first think step that allows
  // attacks replaces it with the size for the aggression.
  s.ai[0].wave_supply = 4294967295u;
  s.time = 400.0f;
  building(s, 0, kind::Hq, -150, 0);
  building(s, 1, kind::Hq, 150, 0);
  return s;
}

// Adds Fighters (supply 1) until a wave starts; the army supply it started at.
uint32_t next_wave(Sim& s) {
  // Thinks before adding each Fighter, so the wave is caught at the smallest army that starts it.
  // The army's unit count serves as its supply only because every Fighter costs 1. If 100 Fighters
  // are not enough the result is 0, which matches no expected start.
  for (uint32_t n = 0; n <= 100; ++n) {
    think(s);
    if (s.ai[0].attacking) return static_cast<uint32_t>(ai::working_lists(s, 0).army.size());
    unit(s, 0, kind::Fighter, -130.0f + (n % 10) * 4.0f, -20.0f + (n / 10) * 4.0f);
  }
  return 0;
}

}  // namespace

TEST(WaveSizes, StartAndGrowthUpToNinetyUnderTheArmyCap) {
  struct Case {
    uint8_t aggression;
    uint32_t army_max;
    std::vector<uint32_t> starts;  // army supply at which waves 1, 2, ... start
  };
  // With aggression 2 the size goes 10, 17 and so on to 87; the next would be 94 and is held at
  // 90. An army_max of 6 cuts the first 10 down to 6, and an army_max of 2 is raised to 4.
  const Case cases[] = {
      {2, 200, {10, 17, 24, 31, 38, 45, 52, 59, 66, 73, 80, 87, 90, 90}},
      {1, 200, {22, 32, 42, 52, 62, 72, 82, 90, 90}},
      {3, 200, {7, 13, 19, 25}},
      {2, 6, {6, 6, 6}},
      {2, 2, {4, 4}},  // never below 4
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "aggression " << int(c.aggression) << " cap "
                                    << c.army_max);
    Sim s = wave_scene(c.aggression, c.army_max);
    for (uint32_t want : c.starts) {
      // The army stands at the base, so the new wave is ended by hand.
      for (Unit& u : s.units)
        if (u.kind == kind::Fighter) u.alive = 0;
      // Only the flag is cleared. wave_supply stays, so the growth carries over from one wave to
      // the next.
      s.ai[0].attacking = 0;
      EXPECT_EQ(next_wave(s), want);
    }
  }
}

TEST(WaveStart, NotBeforeTheFirstAttackTimeNorWhenPassive) {
  Sim s = wave_scene(2, 200);
  // first_attack is in minutes and the match time in seconds, so the limit is 300 and the exact
  // value already counts. Thirty Fighters are well above the first size of 10, which leaves time
  // as the only thing holding the wave back.
  s.ai_settings.first_attack = 5;
  for (int i = 0; i < 30; ++i) unit(s, 0, kind::Fighter, -120.0f, -30.0f + 2.0f * i);
  s.time = 299.99f;
  think(s);
  EXPECT_EQ(s.ai[0].attacking, 0);
  EXPECT_EQ(s.ai[0].wave_supply, 4294967295u) << "the size is set only once attacks are allowed";
  s.time = 300.0f;
  think(s);
  EXPECT_EQ(s.ai[0].attacking, 1);
  // Chosen as 10 and grown by 7 in the same step, because a wave raises the size for its successor
  // when it starts.
  EXPECT_EQ(s.ai[0].wave_supply, 17u);

  // Passive at the start and aggressive later: the size is set then.
  Sim p = wave_scene(0, 200);
  for (int i = 0; i < 30; ++i) unit(p, 0, kind::Fighter, -120.0f, -30.0f + 2.0f * i);
  think(p);
  EXPECT_EQ(p.ai[0].attacking, 0);
  EXPECT_EQ(p.ai[0].wave_supply, 4294967295u);
  p.ai_settings.aggression = 3;
  think(p);
  EXPECT_EQ(p.ai[0].attacking, 1);
  EXPECT_EQ(p.ai[0].wave_supply, 13u);  // 7, grown by 6 as the wave started
}

TEST(Wave, SentToTheNearestEnemyBuildingAndRetargetedEverySixthStep) {
  Sim s = wave_scene(2, 200);
  // At (0, 100) the Depot is nearer than the Hq at (150, 0), both from the base and from the army.
  const Index near_target = building(s, 1, kind::Depot, 0, 100);
  std::vector<Index> army;
  for (int i = 0; i < 10; ++i) army.push_back(unit(s, 0, kind::Fighter, -130.0f, -20.0f + 4.0f * i));
  const Index fighting = army[3];
  // A unit that already has a target must keep its own order when the wave is sent out.
  s.units[fighting].order = OrderAttackUnit{near_target};
  s.units[fighting].target = near_target;
  think(s);
  ASSERT_EQ(s.ai[0].attacking, 1);
  EXPECT_EQ(s.ai[0].retarget_countdown, 6);
  for (Index a : army) {
    if (a == fighting) {
      EXPECT_EQ(s.units[a].order.index(), order::AttackUnit);
      continue;
    }
    const OrderAttackMove* m = attack_move_of(s.units[a]);
    ASSERT_TRUE(m);
    // Each unit's goal is scattered by less than 7 either way on both axes, so the checks allow
    // that much around the target.
    EXPECT_LT(std::fabs(m->x - 0.0f), 7.0f);
    EXPECT_LT(std::fabs(m->z - 100.0f), 7.0f);
    EXPECT_EQ(m->auto_, 0);
  }
  // Orders are not renewed until the countdown runs out.
  s.units[army[0]].order = OrderIdle{};
  // Five steps take the countdown from 6 to 1. The sixth brings it to 0, picks a target again and
  // sets it back to 6.
  for (int step = 0; step < 5; ++step) think(s);
  EXPECT_EQ(s.units[army[0]].order.index(), order::Idle);
  EXPECT_EQ(s.ai[0].retarget_countdown, 1);
  s.units[near_target].alive = 0;  // the next target is the Hq
  think(s);
  ASSERT_TRUE(attack_move_of(s.units[army[0]]));
  EXPECT_LT(std::fabs(attack_move_of(s.units[army[0]])->x - 150.0f), 7.0f);
  EXPECT_EQ(s.ai[0].retarget_countdown, 6);
}

// Three units are the fewest that keep a wave going. The size stays at 17 when the wave ends,
// since it grows at the start of a wave and not at its end.
TEST(Wave, ContinuesWithThreeAndEndsWithTwo) {
  Sim s = wave_scene(2, 200);
  s.ai[0].wave_supply = 17;
  s.ai[0].attacking = 1;
  s.ai[0].retarget_countdown = 3;
  std::vector<Index> army;
  for (int i = 0; i < 3; ++i) army.push_back(unit(s, 0, kind::Fighter, 0.0f, 4.0f * i));
  think(s);
  EXPECT_EQ(s.ai[0].attacking, 1);
  EXPECT_EQ(s.ai[0].retarget_countdown, 2);
  s.units[army[2]].alive = 0;
  think(s);
  EXPECT_EQ(s.ai[0].attacking, 0);
  EXPECT_EQ(s.ai[0].retarget_countdown, 2) << "an ending wave chooses no target";
  EXPECT_EQ(s.ai[0].wave_supply, 17u);
}

// Calling a wave off reaches further than retargeting does: the Fighter in combat is pulled back
// too, and its target is cleared so that it does not stay to fight. The rally point here is (-112,
// 0).
TEST(Wave, CalledOffWhenAttacksAreNoLongerAllowed) {
  Sim s = wave_scene(2, 200);
  s.ai[0].attacking = 1;
  const Index a = unit(s, 0, kind::Fighter, 100, 0);
  s.units[a].order = OrderAttackUnit{1};
  s.units[a].target = 1;
  const Index b = unit(s, 0, kind::Heavy, 90, 0);
  s.ai_settings.aggression = 0;
  think(s);
  EXPECT_EQ(s.ai[0].attacking, 0);
  const Vec2 rally = ai::rally_point(-150, 0);
  for (Index i : {a, b}) {
    const OrderAttackMove* m = attack_move_of(s.units[i]);
    ASSERT_TRUE(m);
    EXPECT_LT(std::fabs(m->x - rally.x), 7.0f);
    EXPECT_LT(std::fabs(m->z - rally.z), 7.0f);
    EXPECT_FALSE(s.units[i].target);
  }
}

TEST(Defence, TheFirstIntruderNearAnyBuildingDrawsTheIdleArmy) {
  struct Case {
    const char* what;
    UnitKind intruder;
    float distance;  // from the Depot
    bool threat;
  };
  // The radius of 80 is exclusive: 79 is a threat and 80 is not. A Drone does not count even at 5.
  const Case cases[] = {
      {"a Scout 79 from a Depot", kind::Scout, 79.0f, true},
      {"a Scout 80 from a Depot", kind::Scout, 80.0f, false},
      {"a Drone next to it", kind::Drone, 5.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sim s = ai_scene({{}, {faction::Orks, 1}});
    s.ai_settings.first_attack = 100;  // no wave
    building(s, 0, kind::Hq, -150, 0);
    building(s, 0, kind::Depot, 0, 0);
    const Index intruder = unit(s, 1, c.intruder, c.distance, 0);
    const Index idle = unit(s, 0, kind::Fighter, -130, 0);
    const Index moving = unit(s, 0, kind::Heavy, -130, 10);
    s.units[moving].order = OrderMove{-200, 0, 0};
    const Index fighting = unit(s, 0, kind::Frigate, -130, 20);
    s.units[fighting].order = OrderAttackUnit{intruder};
    const Index aiming = unit(s, 0, kind::Scout, -130, 30);
    s.units[aiming].target = intruder;
    think(s);
    // A plain move order does not excuse a unit from defending. The two others are left out for
    // different reasons, one for its attack order and one for having a target while its order is
    // still idle.
    for (Index i : {idle, moving}) {
      const OrderAttackMove* m = attack_move_of(s.units[i]);
      ASSERT_EQ(m != nullptr, c.threat);
      if (m) {
        EXPECT_LT(std::fabs(m->x - c.distance), 7.0f);
        EXPECT_LT(std::fabs(m->z), 7.0f);
      }
    }
    EXPECT_EQ(s.units[fighting].order.index(), order::AttackUnit);
    EXPECT_EQ(s.units[aiming].order.index(), order::Idle);
    EXPECT_EQ(s.units[moving].order.index(), c.threat ? order::AttackMove : order::Move);
  }
}

// The Scout stands 10 from the Hq, close enough to be a threat. The countdown only falls from 3 to
// 2, so the wave gives no orders either, and any new order would have to come from the defence.
TEST(Defence, AThreatDoesNotStopARunningWave) {
  Sim s = wave_scene(2, 200);
  s.ai[0].attacking = 1;
  s.ai[0].retarget_countdown = 3;
  std::vector<Index> army;
  for (int i = 0; i < 4; ++i) army.push_back(unit(s, 0, kind::Fighter, 100.0f, 4.0f * i));
  unit(s, 1, kind::Scout, -140, 0);
  think(s);
  EXPECT_EQ(s.ai[0].attacking, 1);
  for (Index a : army) EXPECT_EQ(s.units[a].order.index(), order::Idle);
}

// The limit is 110 from the nearest building: 111 is called back and 109 is not. The unit by the
// Depot is over 250 from the Hq, which shows that any building counts. A target or a move order
// also spares a unit.
TEST(Recall, IdleStraysFarFromEveryBuildingGoToTheRallyPoint) {
  Sim s = ai_scene({{}, {faction::Orks, 1}});
  s.ai_settings.first_attack = 100;
  building(s, 0, kind::Hq, -150, 0);
  building(s, 0, kind::Depot, 100, 0);
  const Index stray = unit(s, 0, kind::Fighter, -150, 111);
  const Index home = unit(s, 0, kind::Fighter, -150, 109);
  const Index near_depot = unit(s, 0, kind::Fighter, 100, 109);
  const Index aiming = unit(s, 0, kind::Fighter, -150, 150);
  s.units[aiming].target = 1;
  const Index walking = unit(s, 0, kind::Fighter, -150, 160);
  s.units[walking].order = OrderMove{-150, 200, 0};
  think(s);
  const Vec2 rally = ai::rally_point(-150, 0);
  ASSERT_TRUE(attack_move_of(s.units[stray]));
  EXPECT_LT(std::fabs(attack_move_of(s.units[stray])->x - rally.x), 7.0f);
  for (Index i : {home, near_depot, aiming}) EXPECT_EQ(s.units[i].order.index(), order::Idle);
  EXPECT_EQ(s.units[walking].order.index(), order::Move);
}

TEST(Scatter, TwoDrawsPerUnitInArmyOrder) {
  Sim s = ai_scene({{}});
  s.ai_settings.first_attack = 100;
  building(s, 0, kind::Hq, -150, 0);
  const Index a = unit(s, 0, kind::Fighter, 100, 0);
  const Index b = unit(s, 0, kind::Fighter, 100, 5);
  rng_seed(4242);
  // A braced list is evaluated from left to right, so r holds the draws in sequence. Seeding again
  // with the same value makes the think step see these same four numbers.
  const float r[4] = {rng_draw(), rng_draw(), rng_draw(), rng_draw()};
  rng_seed(4242);
  think(s);
  const Vec2 p = ai::rally_point(-150, 0);
  // Compared exactly, x drawn before z and the first unit before the second. One extra draw
  // earlier in the step would shift all the values. The factor 14 turns a draw from 0 to 1 into an
  // offset between -7 and 7.
  EXPECT_EQ(*attack_move_of(s.units[a]),
            (OrderAttackMove{p.x + (r[0] - 0.5f) * 14.0f, p.z + (r[1] - 0.5f) * 14.0f, 0}));
  EXPECT_EQ(*attack_move_of(s.units[b]),
            (OrderAttackMove{p.x + (r[2] - 0.5f) * 14.0f, p.z + (r[3] - 0.5f) * 14.0f, 0}));
}
