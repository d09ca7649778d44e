// The menu background battle: set-up from the seed, demo armies and their
// targets, the frame step with reinforcements and restarts, and a quarter of
// an hour of menu time that replays identically.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>

#include "maps/maps.h"
#include "menu_bg/menu_bg.h"
#include "sim/digest.h"
#include "sim/new_game.h"
#include "sim/spawn.h"

namespace brunvalder::menu_bg {
namespace {

// A fingerprint of everything the battle changes: the match digest and the
// map the battle is fought on.
uint64_t digest(const Sim& sim) {
  Digest d;
  d.add(match_digest(sim));
  for (const char c : sim.map_name) d.add(static_cast<uint64_t>(static_cast<unsigned char>(c)));
  return d.value();
}

size_t alive_units(const Sim& sim) {
  size_t n = 0;
  for (const auto& u : sim.units) n += u.alive;
  return n;
}

TEST(MenuBattle, TheSeedChoosesMapFactionsAndTeams) {
  // Seed 0 starts the generator at 0xba771e5: map 1, team bit 0, factions 1 2 1 0.
  const Sim sim = start_menu_battle(0);
  EXPECT_EQ(sim.map_name, maps::builtin_maps()[1].name);
  ASSERT_EQ(sim.players.size(), 4u);
  const Faction factions[] = {1, 2, 1, 0};
  const uint8_t teams[] = {0, 1, 0, 1};
  for (size_t p = 0; p < 4; ++p) {
    EXPECT_EQ(sim.players[p].faction, factions[p]) << p;
    EXPECT_EQ(sim.players[p].team, teams[p]) << p;
    EXPECT_TRUE(sim.players[p].computer);
    EXPECT_EQ(sim.players[p].gold, 4000.0f);
    EXPECT_EQ(sim.players[p].oil, 2000.0f);
    EXPECT_EQ(sim.players[p].supply_cap, 200);
    EXPECT_EQ(sim.players[p].upgrades, 0x1FFFu) << "research 0 to 12 done";
  }
  EXPECT_EQ(sim.menu_battle, 1);
  EXPECT_EQ(sim.reveal_all, 1);
  EXPECT_EQ(sim.ai_settings, kBattleAi);
  EXPECT_TRUE(sim.notices.empty());
  for (const auto& u : sim.units) EXPECT_EQ(u.visible, 1);
  EXPECT_EQ(digest(start_menu_battle(0)), digest(sim));
  EXPECT_NE(digest(start_menu_battle(1)), digest(sim));
}

TEST(MenuBattle, EveryPlayerGetsAnArmyOnItsSideOfTheMap) {
  const Sim sim = start_menu_battle(99);
  const float h = sim.half_size > 1.0f ? sim.half_size - 10.0f : 290.0f;
  for (Index p = 0; p < 4; ++p) {
    size_t army = 0;
    for (const auto& u : sim.units) {
      const bool army_kind = std::any_of(kDemoArmy.begin(), kDemoArmy.end(),
                                         [&](const ArmyRow& r) { return r.kind == u.kind; });
      if (u.owner != p || !army_kind) continue;
      ++army;
      EXPECT_LE(std::fabs(u.x), h);
      EXPECT_LE(std::fabs(u.z), h);
      EXPECT_EQ(u.order.index(), order::AttackMove);
    }
    EXPECT_EQ(army, 22u) << "player " << p;
  }
}

// Two players on a built-in map, enemies of each other.
Sim duel() { return quick_start(0, 1, AiSettings{}, 5, maps::builtin_maps()[0]); }

TEST(DemoArmy, FollowsTheTableAtFactorOneAndHalf) {
  for (auto [factor, total] : {std::pair{1.0f, 22u}, {0.5f, 14u}}) {
    Sim sim = duel();
    const size_t before = sim.units.size();
    spawn_demo_army(sim, 0, 10.0f, -20.0f, factor);
    ASSERT_EQ(sim.units.size() - before, total) << factor;
    // The spiral starts on the centre; rows come in table order.
    EXPECT_EQ(sim.units[before].x, 10.0f);
    EXPECT_EQ(sim.units[before].z, -20.0f);
    size_t i = before;
    for (const auto& row : kDemoArmy) {
      const auto n = static_cast<size_t>(std::round(row.count * factor));
      for (size_t k = 0; k < n; ++k, ++i) EXPECT_EQ(sim.units[i].kind, row.kind) << factor;
    }
  }
}

TEST(DemoArmy, StaysInsideTheMapAtTheEdge) {
  Sim sim = duel();
  const float h = sim.effective_half_size() - 10.0f;
  const size_t before = sim.units.size();
  spawn_demo_army(sim, 0, h + 50.0f, -h - 50.0f, 1.0f);
  for (size_t i = before; i < sim.units.size(); ++i) {
    EXPECT_LE(sim.units[i].x, h);
    EXPECT_GE(sim.units[i].z, -h);
  }
  EXPECT_EQ(sim.units[before].x, h);
}

TEST(DemoArmy, AttacksTheNearestEnemyWithBuildingsCountingNearer) {
  Sim sim = duel();
  for (auto& u : sim.units) u.alive = u.owner == 0 ? u.alive : 0;  // clear the enemy's start
  const Index mine = spawn_unit(sim, 0, 0, 2, 0.0f, 0.0f);
  const Index soldier = spawn_unit(sim, 1, 1, 2, 100.0f, 0.0f);
  const Index tower = spawn_building(sim, 1, 1, 14, -120.0f, 0.0f, true);
  send_demo_attack(sim, 0, {mine});
  auto point = [&] { return std::get<OrderAttackMove>(sim.units[mine].order).x; };
  EXPECT_LT(point(), 0.0f) << "a building at 120 (96 weighted) beats a unit at 100";

  sim.units[tower].x = -130.0f;  // 104 weighted: now the unit is nearer
  send_demo_attack(sim, 0, {mine});
  EXPECT_GT(point(), 0.0f);

  sim.units[soldier].alive = 0;
  sim.units[tower].alive = 0;
  sim.units[mine].order = OrderIdle{};
  send_demo_attack(sim, 0, {mine});  // nobody left to attack
  EXPECT_EQ(sim.units[mine].order.index(), order::Idle);
  send_demo_attack(sim, 0, {});
}

struct Menu {
  GameRes game{start_menu_battle(77), nullptr, 1};
  input::CamState cam;
  BgState state;
  double elapsed = 0.0;

  FrameReport frame(float delta, Phase phase = Phase::Menu) {
    elapsed += delta;
    return step_menu_battle(game, cam, state, phase, delta, elapsed);
  }
};

TEST(MenuBattleSystem, RunsOnlyInTheMenuOnABattle) {
  Menu m;
  EXPECT_EQ(m.frame(0.1f, Phase::Playing).ticks, 0u);
  EXPECT_EQ(m.frame(0.1f, Phase::Over).ticks, 0u);
  EXPECT_EQ(m.game.sim.time, 0.0f);
  m.game.sim.menu_battle = 0;
  EXPECT_EQ(m.frame(0.1f).ticks, 0u);
  m.game.sim.menu_battle = 1;
  EXPECT_EQ(m.frame(0.016f).ticks, 1u);
  EXPECT_EQ(m.frame(0.5f).ticks, 2u);  // capped to 0.1 s in two steps
  EXPECT_NEAR(m.game.sim.time, 0.116f, 1e-5f);
}

TEST(MenuBattleSystem, TheCameraDriftsTowardsTheFight) {
  Menu m;
  const float yaw = m.cam.yaw = 0.3f;
  for (int i = 0; i < 50; ++i) m.frame(0.1f);
  ASSERT_TRUE(m.state.focus);
  EXPECT_EQ(m.cam.yaw, yaw);
  EXPECT_EQ(m.cam.target_distance, 120.0f);
  EXPECT_LT(m.cam.distance, 140.0f);
  EXPECT_NEAR(m.cam.pitch, 0.82f, 0.01f);
  // The camera stands 0.42 × distance from the fight, back along the yaw.
  const float r = 0.42f * m.cam.distance;
  EXPECT_NEAR(m.cam.focus.x, m.state.focus->x - std::cos(yaw) * r, 30.0f);
  EXPECT_NEAR(m.cam.focus.z, m.state.focus->z + std::sin(yaw) * r, 30.0f);
}

TEST(MenuBattleSystem, ADecidedOrLongBattleIsReplacedInTheSameFrame) {
  Menu m;
  m.frame(0.1f);
  m.game.sim.winner = 1;
  m.game.sim.notices.push_back({0, "Sieg"});
  FrameReport r = m.frame(0.1f);
  EXPECT_TRUE(r.restarted);
  EXPECT_TRUE(r.ended_decided);
  EXPECT_EQ(m.game.match_counter, 2u);
  EXPECT_EQ(m.state.restarts, 1u);
  EXPECT_FALSE(m.game.sim.winner);
  EXPECT_EQ(m.game.sim.time, 0.0f);
  EXPECT_EQ(m.state.scan_timer, kScanEvery);
  // The new battle's seed: elapsed milliseconds xor restarts · 40503.
  const uint64_t seed = static_cast<uint64_t>(m.elapsed * 1000.0) ^ 40503u;
  EXPECT_EQ(digest(m.game.sim), digest(start_menu_battle(seed)));

  m.game.sim.time = 419.95f;
  r = m.frame(0.1f);
  EXPECT_TRUE(r.restarted);
  EXPECT_FALSE(r.ended_decided);
  EXPECT_GT(r.ended_at, 420.0f);
  EXPECT_EQ(m.game.match_counter, 3u);
}

TEST(MenuBattleSystem, AQuarterHourReplaysIdenticallyWithRestartsAndReinforcements) {
  struct Run {
    std::vector<uint64_t> digests;  // one per game minute
    size_t restarts = 0, reinforcements = 0;
  };
  auto run = [](uint64_t seed) {
    Run out;
    Menu m;
    m.game = GameRes{start_menu_battle(seed), nullptr, 1};
    const float delta = 0.1f;
    float battle_time = 0.0f;
    for (int frame = 1; frame <= 9000; ++frame) {  // 900 s
      const FrameReport r = m.frame(delta);
      if (r.restarted) {
        ++out.restarts;
        // Only a decided battle or one past 420 s is replaced.
        EXPECT_TRUE(r.ended_decided || r.ended_at > kBattleLength) << r.ended_at;
        battle_time = 0.0f;
      } else {
        battle_time = m.game.sim.time;
        EXPECT_FALSE(m.game.sim.winner) << "a decided battle must not go on";
        EXPECT_LE(battle_time, kBattleLength);
        if (r.reinforced) {
          // Half an army (14) for every player still holding a building.
          ++out.reinforcements;
          size_t holders = 0;
          for (Index p = 0; p < m.game.sim.players.size(); ++p) {
            if (m.game.sim.players[p].defeated) continue;
            for (const auto& u : m.game.sim.units)
              if (u.alive && u.owner == p && u.kind >= 10 && u.kind <= 16) {
                ++holders;
                break;
              }
          }
          EXPECT_EQ(r.reinforcements, 14 * holders);
        }
      }
      EXPECT_TRUE(m.game.sim.notices.empty());
      if (frame % 600 == 0) out.digests.push_back(digest(m.game.sim) ^ m.game.match_counter);
    }
    EXPECT_EQ(m.game.match_counter, 1 + out.restarts);
    EXPECT_LT(alive_units(m.game.sim), m.game.sim.units.size()) << "nobody ever fell";
    return out;
  };
  // Two runs side by side: the simulation's generator is per thread.
  Run a, b;
  std::thread first([&] { a = run(2024); });
  b = run(2024);
  first.join();
  EXPECT_EQ(a.digests, b.digests);
  EXPECT_EQ(a.restarts, b.restarts);
  EXPECT_GE(a.restarts, 2u);  // 900 s hold at least two 420 s battles
  EXPECT_GE(a.reinforcements, 2u);
}

}  // namespace
}  // namespace brunvalder::menu_bg
