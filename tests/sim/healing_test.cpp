/*
 * Checks how a Support unit chooses a patient, heals it and reacts to orders. Scenes are built by
 * writing hit points, timers and orders straight into the units, then advanced with tick or run,
 * so search, movement and healing act together; the sight test alone calls healing_step on a
 * copied unit to isolate one distance comparison. Exact equality marks values that must stay
 * untouched or stop at the maximum, while tolerances cover sums built up in 0.05 s steps.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "sim/tick_phases.h"
#include "sim_fixture.h"

using namespace brunvalder;
using namespace brunvalder::test;

TEST(Healing, RatePerFactionAndABeamEveryAttackInterval) {
  const float rates[3] = {14.0f, 17.5f, 15.4f};
  for (Faction f = 0; f < 3; ++f) {
    Sim s = scene({{f}});
    const Index h = unit(s, 0, kind::Support, 0, 0);
    const Index p = unit(s, 0, kind::Heavy, 10, 0);
    s.units[p].hp = 100.0f;
    // The raised maximum leaves room for the whole second of healing; a patient that filled up
    // early would make the measured rate too low.
    s.units[p].hp_max = 1000.0f;
    s.units[h].attack_cooldown = 0.0f;
    tick(s, 0.05f);  // the search finds the patient
    const float start = s.units[p].hp;
    // Events of the search tick are dropped so that the beam count covers the same second as the
    // hit point difference.
    s.events.clear();
    run(s, 1.0f);
    // Elfen patients are expected to gain a further 0.012 × 500 = 6 hit points in the second. The
    // 500 does not follow the hp_max of 1000 set above.
    const float regen = f == faction::Elfen ? 0.012f * 500.0f : 0.0f;
    EXPECT_NEAR(s.units[p].hp - start, rates[f] + regen, 0.05f) << int(f);
    int beams = 0;
    for (const SimEvent& e : s.events)
      if (e.kind == SimEvent::Beam) {
        ++beams;
        EXPECT_EQ(e.f[6], 0.25f);
        EXPECT_EQ(e.f[7], 0.4f);
        EXPECT_EQ(e.f[8], 1.0f);
        EXPECT_EQ(e.f[9], 0.6f);
      }
    // Every 0.25 s; the countdown in 0.05 s steps may need one more tick.
    EXPECT_GE(beams, 3) << int(f);
    EXPECT_LE(beams, 4) << int(f);
  }
}

TEST(Healing, OnlyClearlyWoundedOwnUnitsAndBuildings) {
  Sim s = scene({{}, {faction::Menschen, 0}});
  const Index h = unit(s, 0, kind::Support, 0, 0);
  const Index almost = unit(s, 0, kind::Fighter, 5, 0);
  // 0.4 missing hit points are too few to make a patient, while the 0.6 missing on the Depot below
  // are enough, so the threshold lies between them.
  s.units[almost].hp = s.units[almost].hp_max - 0.4f;
  // Player 1 shares the team but not the owner: even at 1 hit point its unit is passed over.
  const Index ally = unit(s, 1, kind::Fighter, -5, 0);
  s.units[ally].hp = 1.0f;
  run(s, 1.0f);
  EXPECT_FALSE(s.units[h].target);
  EXPECT_EQ(s.units[almost].hp, s.units[almost].hp_max - 0.4f);
  EXPECT_EQ(s.units[ally].hp, 1.0f);
  const Index site = building(s, 0, kind::Depot, 0, 12);
  s.units[site].hp = s.units[site].hp_max - 0.6f;
  run(s, 0.5f);
  // Even 14 hit points per second would give 7 in this half second, far more than the missing 0.6,
  // so equality also shows that healing stops at hp_max.
  EXPECT_EQ(s.units[site].hp, s.units[site].hp_max);
}

TEST(Healing, SightAndKeepRangeCompareTheFloatDistance) {
  // A patient is found at a distance of at most the sight (45) and kept
  // within 1.3 × sight. At these points the float distance passes although
  // its square, rounded, is above the rounded square of the bound.
  struct Case {
    float x, z;
    bool already;  // the healer holds the patient from an earlier tick
    bool patient;
  };
  // Take z = 0.0095: the squared distance 2025.00009 rounds to about 2025.00012, above 45² = 2025,
  // yet its root rounds back to exactly 45 and passes. Comparing squares would lose this patient.
  const Case cases[] = {
      {45.0f, 0.0f, false, true},          {45.0f, 0.009f, false, true},
      {45.0f, 0.0095f, false, true},       {45.01f, 0.0f, false, false},
      {58.4999962f, 0.012f, true, true},   {58.4999962f, 0.0125f, true, true},
      {58.6f, 0.0f, true, false},
  };
  for (const Case& c : cases) {
    Sim s = scene({{}});
    const Index h = unit(s, 0, kind::Support, 0, 0);
    const Index p = unit(s, 0, kind::Fighter, c.x, c.z);
    s.units[p].hp = 10.0f;
    // The step changes this copy, so the result is read from u and not from s.units[h].
    Unit u = s.units[h];
    u.order = OrderHold{};
    if (c.already) {
      u.target = p;
      // With a second left on the timer no new search runs in this 0.05 s step, so the keep range
      // alone decides.
      u.search_timer = 1.0f;
    } else {
      u.search_timer = 0.0f;
    }
    healing_step(s, u, h, 0.05f);
    EXPECT_EQ(u.target.has_value(), c.patient) << c.x << " " << c.z;
  }
}

TEST(Healing, LowestShareOfHitPointsFirst) {
  Sim s = scene({{}});
  const Index h = unit(s, 0, kind::Support, 0, 0);
  const Index a = unit(s, 0, kind::Fighter, 5, 0);
  // Both patients are 5 away, so distance cannot decide, and b was made second, so taking the
  // first one found would fail.
  const Index b = unit(s, 0, kind::Heavy, -5, 0);
  s.units[a].hp = 0.5f * s.units[a].hp_max;
  s.units[b].hp = 0.4f * s.units[b].hp_max;
  tick(s, 0.05f);
  EXPECT_EQ(s.units[h].target, b);
}

TEST(Healing, MovingHealersHealInPassingAndHoldingOnesNeverApproach) {
  Sim s = scene({{}});
  const Index h = unit(s, 0, kind::Support, 0, 0);
  const Index p = unit(s, 0, kind::Fighter, 8, 0);
  s.units[p].hp = 10.0f;
  s.units[h].order = OrderMove{0, 200, 0};
  s.units[h].facing = 0.0f;
  tick(s, 0.05f);
  EXPECT_EQ(s.units[h].target, p);
  EXPECT_GT(s.units[p].hp, 10.0f);
  EXPECT_EQ(s.units[h].order.index(), order::Move);
  // Turning to the patient, which lies along +x, would mean heading for π/2.
  EXPECT_LT(std::fabs(s.units[h].facing), 0.2f);  // keeps heading along +z

  Sim t = scene({{}});
  const Index g = unit(t, 0, kind::Support, 0, 0);
  // 30 is inside the sight of 45 but beyond healing reach: the holder takes the target and neither
  // moves nor heals.
  const Index q = unit(t, 0, kind::Fighter, 30, 0);
  t.units[q].hp = 10.0f;
  // The patient holds too, so it cannot close the gap itself.
  t.units[q].order = OrderHold{};
  t.units[g].order = OrderHold{};
  run(t, 2.0f);
  EXPECT_EQ(t.units[g].target, q);
  EXPECT_EQ(t.units[g].x, 0.0f);
  EXPECT_EQ(t.units[q].hp, 10.0f);
  // An idle healer walks over and heals.
  t.units[g].order = OrderIdle{};
  ASSERT_TRUE(run_until(t, 10.0f, [&] { return t.units[q].hp > 10.0f; }));
}

TEST(Healing, OrdersAHealerCannotFollowBecomeIdle) {
  Sim s = scene({{}});
  // The gather order below names node 0, so that node has to exist.
  s.nodes.push_back({});
  const Index h = unit(s, 0, kind::Support, 0, 0);
  s.units[h].order = OrderGather{0, 0, 0};
  tick(s, 0.05f);
  EXPECT_EQ(s.units[h].order.index(), order::Idle);
  s.units[h].order = OrderAttackUnit{0};
  tick(s, 0.05f);
  EXPECT_EQ(s.units[h].order.index(), order::Idle);
}

TEST(Healing, NoSpeedModifiers) {
  Sim s = scene({{}});
  s.moors.push_back({0, 0, 100});
  const Index h = unit(s, 0, kind::Support, 0, 0);
  s.units[h].order = OrderMove{0, 100, 0};
  // Outlasts the 3 s run. Slow and moor together cut a Fighter to a quarter of its speed in the
  // movement tests; the healer must keep its full speed.
  s.units[h].slow_until = 100.0f;
  run(s, 3.0f);
  EXPECT_NEAR(std::hypot(s.units[h].velocity.x, s.units[h].velocity.z), s.units[h].speed, 0.1f);
}
