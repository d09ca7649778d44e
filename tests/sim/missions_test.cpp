#include <gtest/gtest.h>

#include <cmath>

#include "nav/segment.h"
#include "sim/tick_phases.h"
#include "sim_fixture.h"

using namespace brunvalder;
using namespace brunvalder::test;

namespace {

// Local player 0 (team 0) against player 1 (team 1).
Sim mission_scene(MissionGoal goal) {
  Sim s = scene({{}, {faction::Orks, 1}});
  s.half_size = 300.0f;
  s.starts = {{-200, -200}, {200, 200}};
  building(s, 0, kind::Hq, -200, -200);
  building(s, 1, kind::Hq, 200, 200);
  MissionState m;
  m.key = "test-1";
  m.goal = goal;
  s.mission = m;
  s.elimination_timer = 0.0f;
  return s;
}

}  // namespace

TEST(Mission, MessagesComeOnceAtTheirTime) {
  Sim s = mission_scene({});
  s.mission->messages = {{"Erste", 0.0f, 0}, {"Zweite", 2.5f, 0}};
  tick(s, 0.05f);
  EXPECT_EQ(notice_texts(s), std::vector<std::string>{"Erste"});
  run(s, 2.0f);
  EXPECT_EQ(s.notices.size(), 1u);
  run(s, 1.0f);
  EXPECT_EQ(notice_texts(s), (std::vector<std::string>{"Erste", "Zweite"}));
  run(s, 5.0f);
  EXPECT_EQ(s.notices.size(), 2u);
}

TEST(Mission, GoalKinds) {
  {  // 1: destroy every enemy unit of a kind, sites included.
    Sim s = mission_scene({1, kind::Yard, 0, 0});
    const Index site = building(s, 1, kind::Yard, 150, 150, false);
    building(s, 0, kind::Yard, -150, -150);  // own ones do not count
    tick(s, 0.05f);
    EXPECT_FALSE(s.winner);
    s.units[site].alive = 0;
    run(s, 1.05f);
    EXPECT_EQ(s.winner, 0u);
  }
  {  // 2: hold out.
    Sim s = mission_scene({2, 0, 3.0f, 0});
    run(s, 2.5f);
    EXPECT_FALSE(s.winner);
    run(s, 1.0f);
    EXPECT_EQ(s.winner, 0u);
  }
  {  // 3: gather gold; never without a statistics entry.
    Sim s = mission_scene({3, 0, 100.0f, 0});
    s.stats[0].gold_gathered = 99.0f;
    tick(s, 0.05f);
    EXPECT_FALSE(s.winner);
    s.stats[0].gold_gathered = 100.0f;
    run(s, 1.05f);
    EXPECT_EQ(s.winner, 0u);
    Sim t = mission_scene({3, 0, 0.0f, 0});
    t.stats.clear();
    run(t, 2.0f);
    EXPECT_FALSE(t.winner);
  }
  {  // 4: build; sites do not count.
    Sim s = mission_scene({4, kind::Depot, 0, 2});
    building(s, 0, kind::Depot, -150, -200);
    const Index site = building(s, 0, kind::Depot, -150, -150, false);
    tick(s, 0.05f);
    EXPECT_FALSE(s.winner);
    s.units[site].complete = 1;
    run(s, 1.05f);
    EXPECT_EQ(s.winner, 0u);
  }
  {  // 0: only the ordinary rule.
    Sim s = mission_scene({});
    run(s, 3.0f);
    EXPECT_FALSE(s.winner);
  }
}

TEST(Mission, TheLocalPlayersDefeatLosesTheMissionEvenWithOthersLeft) {
  Sim s = mission_scene({2, 0, 1000.0f, 0});
  s.players.push_back(s.players[1]);
  s.players[2].team = 2;
  s.stats.push_back({});
  building(s, 2, kind::Hq, 200, -200);
  s.units[0].alive = 0;
  tick(s, 0.05f);
  EXPECT_TRUE(s.players[0].defeated);
  EXPECT_EQ(s.winner, 255u);
}

TEST(Mission, AVictoryInTheSameCheckSkipsTheGoalButNotTheWaves) {
  Sim s = mission_scene({2, 0, 0.0f, 0});
  s.mission->waves = {{{{kind::Fighter, 2}}, 1, 0.0f, 0}};
  s.mission->messages = {{"Los", 0.0f, 0}};
  s.units[0].alive = 0;  // the local player loses: team 1 wins by the ordinary rule
  tick(s, 0.05f);
  EXPECT_EQ(s.winner, 1u);
  EXPECT_TRUE(s.mission->waves[0].fired);
  EXPECT_EQ(notice_texts(s), std::vector<std::string>{"Los"});
}

TEST(Mission, WavesSpawnOnTheirSpiralAndAttack) {
  Sim s = mission_scene({});
  s.mission->waves = {{{{kind::Fighter, 10}, {kind::Frigate, 2}}, 1, 1.5f, 0}};
  run(s, 1.0f);
  EXPECT_FALSE(s.mission->waves[0].fired);
  const size_t before = s.units.size();
  run(s, 1.05f);
  ASSERT_TRUE(s.mission->waves[0].fired);
  ASSERT_EQ(s.units.size(), before + 12);
  // Centre: 30 from the attacker's Hq toward the local player's building.
  const float k = 30.0f / std::sqrt(2.0f);
  const Vec2 centre{200.0f - k, 200.0f - k};
  for (int i = 0; i < 12; ++i) {
    const Unit& u = s.units[before + i];
    EXPECT_EQ(u.owner, 1u);
    EXPECT_EQ(u.faction, faction::Orks);
    EXPECT_EQ(u.kind, i < 10 ? kind::Fighter : kind::Frigate);
    EXPECT_EQ(u.order.index(), order::AttackMove);
  }
  // The twelfth unit stood 4 × √11 from the centre when it was made; it has
  // moved since, so check the spiral through a fresh wave at time zero.
  Sim t = mission_scene({});
  t.mission->waves = {{{{kind::Heavy, 12}}, 1, 0.0f, 0}};
  const size_t first = t.units.size();
  t.elimination_timer = 0.0f;
  // Spawn positions are read before the unit loop moves anything.
  elimination_phase(t, 0.0f);
  const Unit& last = t.units[first + 11];
  EXPECT_NEAR(std::hypot(last.x - centre.x, last.z - centre.z), 4.0f * std::sqrt(11.0f), 1e-3f);
  EXPECT_NEAR(last.x, centre.x + 4.0f * std::sqrt(11.0f) * std::cos(2.399f * 11.0f), 1e-3f);
}

TEST(Mission, WaveOriginsTargetsClampAndWalls) {
  // The attacker has no buildings: its start point; the local player none: its start.
  Sim s = mission_scene({});
  s.units[1].alive = 0;
  s.units[0].alive = 0;
  s.players[0].defeated = 0;
  s.mission->waves = {{{{kind::Scout, 1}}, 1, 0.0f, 0}};
  mission_checks(s);
  const Unit& u = s.units.back();
  const float k = 30.0f / std::sqrt(2.0f);
  EXPECT_NEAR(u.x, 200.0f - k, 1e-3f);
  EXPECT_EQ(std::get<OrderAttackMove>(u.order).x, -200.0f);
  // Near the map edge the spiral is clamped to half size − 8.
  Sim e = mission_scene({});
  e.units[1].x = 299.0f;
  e.units[1].z = 0.0f;
  e.units[0].x = 299.0f;
  e.units[0].z = -100.0f;
  e.mission->waves = {{{{kind::Scout, 30}}, 1, 0.0f, 0}};
  const size_t first = e.units.size();
  mission_checks(e);
  for (size_t i = first; i < e.units.size(); ++i) EXPECT_LE(e.units[i].x, 292.0f);
  // A unit whose spiral point is in a wall is moved out before it is made.
  Sim w = mission_scene({});
  w.barriers.push_back({200 - k - 10, 200 - k, 200 - k + 10, 200 - k, 2.0f});
  w.mission->waves = {{{{kind::Scout, 1}}, 1, 0.0f, 0}};
  mission_checks(w);
  EXPECT_GE(segment_distance(w.barriers[0], w.units.back().x, w.units.back().z), 5.0f - 1e-3f);
}

TEST(Mission, WavesOfDefeatedOrUnknownAttackersAreSpent) {
  Sim s = mission_scene({});
  s.players[1].defeated = 1;
  s.mission->waves = {
      {{{kind::Fighter, 3}}, 1, 0.0f, 0}, {{{kind::Fighter, 3}}, 7, 0.0f, 0}, {{}, 1, 0.0f, 0}};
  const size_t n = s.units.size();
  mission_checks(s);
  for (const MissionWave& w : s.mission->waves) EXPECT_TRUE(w.fired);
  EXPECT_EQ(s.units.size(), n);
}
