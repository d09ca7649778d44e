// The think timer, the working lists and the guards of a think step.
#include <gtest/gtest.h>

#include "ai/rules.h"
#include "ai_fixture.h"
#include "maps/maps.h"
#include "sim/new_game.h"

using namespace brunvalder;
using namespace brunvalder::test;

TEST(ThinkTimer, IntervalByReactionWithLargeValuesActingAsThree) {
  struct Case {
    uint64_t reaction;
    float interval;
  };
  for (const Case& c : {Case{0, 3.0f}, Case{1, 2.0f}, Case{2, 1.0f}, Case{3, 0.5f},
                        Case{7, 0.5f}, Case{~0ull, 0.5f}}) {
    SCOPED_TRACE(c.reaction);
    Sim s = ai_scene({{}});
    s.ai_settings.reaction = c.reaction;
    building(s, 0, kind::Hq, 0, 0);
    add_node(s, 40, 0);
    const Index w = unit(s, 0, kind::Worker, 20, 0);
    // The timer starts at 0: the first call thinks and resets it in full.
    ai_think(s, 0, 0.05f);
    EXPECT_EQ(s.ai[0].think_timer, c.interval);
    ASSERT_TRUE(gather_order_of(s.units[w]));
    s.units[w].order = OrderIdle{};
    ai_think(s, 0, c.interval - 0.1f);
    EXPECT_EQ(s.units[w].order.index(), order::Idle) << "thought before the interval ran out";
    ai_think(s, 0, 0.2f);
    EXPECT_TRUE(gather_order_of(s.units[w]));
    // Reset, not increased: what ran below zero is dropped.
    EXPECT_EQ(s.ai[0].think_timer, c.interval);
  }
}

TEST(ThinkTimer, FirstThinkStepInTheFirstTickOfANewGame) {
  AiSettings settings;
  settings.reaction = 1;
  Sim s = new_game({{"", 1, faction::Orks, 0}, {"", 1, faction::Elfen, 1}}, settings, 5,
                   maps::builtin_maps()[0]);
  tick(s, 0.05f);
  for (Index p = 0; p < 2; ++p) EXPECT_EQ(s.ai[p].think_timer, 2.0f);
  // Both players queued a worker at once (100 gold; workers cost 50 or 65).
  EXPECT_EQ(queued(s, kind::Worker), 2u);
}

TEST(ThinkStep, APlayerWithoutBuildingsDoesNothing) {
  Sim s = ai_scene({{}, {faction::Orks, 1}});
  fill_purse(s, 0);
  s.time = 900.0f;
  add_node(s, 40, 0);
  const Index idle = unit(s, 0, kind::Worker, 0, 0);
  const Index carrying = unit(s, 0, kind::Worker, 5, 0);
  s.units[carrying].carried = 8.0f;
  for (int i = 0; i < 12; ++i) unit(s, 0, kind::Fighter, 10.0f + i, 30);
  unit(s, 1, kind::Scout, 0, 5);  // an intruder next to the units
  const Sim before = s;
  think(s);
  EXPECT_EQ(s.units[idle].order.index(), order::Idle);
  EXPECT_EQ(s.units[carrying].order.index(), order::Idle);
  for (Index i = 0; i < s.units.size(); ++i) EXPECT_EQ(s.units[i].order, before.units[i].order);
  EXPECT_EQ(s.players[0].gold, before.players[0].gold);
  EXPECT_EQ(s.ai[0].attacking, 0);
  EXPECT_EQ(s.ai[0].wave_supply, before.ai[0].wave_supply);
}

TEST(ThinkStep, PlayersWithoutARecordOrWithoutAPlayerAreSkipped) {
  Sim s = ai_scene({{}});
  building(s, 0, kind::Hq, 0, 0);
  s.ai.clear();
  ai_think(s, 0, 0.05f);  // no record: nothing, no crash
  s.ai.assign(3, AiState{});
  ai_think(s, 2, 0.05f);  // a record but no player
  EXPECT_EQ(s.ai[2].think_timer, 0.0f);
  EXPECT_TRUE(s.ai.size() == 3);
}

TEST(ThinkStep, TheTickGrowsAShortListWithZeroRecordsThatStartAWaveAtOnce) {
  Sim s = ai_scene({{}, {faction::Orks, 1}});
  s.ai.resize(1);
  s.ai[0].wave_supply = 4294967295u;
  s.time = 300.0f;  // attacks allowed from the first step
  building(s, 0, kind::Hq, -100, 0);
  building(s, 1, kind::Hq, 100, 0);
  tick(s, 0.05f);
  ASSERT_EQ(s.ai.size(), 2u);
  // Player 1's zero record has wave size 0: a wave starts with no army at
  // all and grows the size by the "normal" step; it ends at once (A < 3).
  EXPECT_EQ(s.ai[1].wave_supply, 7u);
  EXPECT_EQ(s.ai[1].attacking, 0);
  EXPECT_EQ(s.ai[1].think_timer, 1.0f);
  // Player 0's record came from set-up: its size is set from the table.
  EXPECT_EQ(s.ai[0].wave_supply, 10u);
  EXPECT_EQ(s.ai[0].attacking, 0);
}

TEST(ThinkStep, RefusedOrdersAreIgnoredAndTheStepGoesOn) {
  Sim s = ai_scene({{}});
  fill_purse(s, 0);
  // Workers and Yards may not be made here: the training and the build
  // order are refused; the later rules still run.
  s.players[0].locked_kinds = 1u << kind::Worker | 1u << kind::Yard;
  const Index hq = building(s, 0, kind::Hq, 0, 0);
  const Index depot = building(s, 0, kind::Depot, 30, 0);
  for (int i = 0; i < 8; ++i) unit(s, 0, kind::Worker, -20.0f, -10.0f + 2.0f * i);
  s.players[0].supply_cap = 18;
  s.players[0].supply_used = 16;
  think(s);
  EXPECT_TRUE(s.units[hq].queue.empty());
  EXPECT_TRUE(build_orders(s, kind::Yard).empty());
  EXPECT_EQ(build_orders(s, kind::Depot).size(), 1u);   // step 7, before the refusal
  EXPECT_EQ(build_orders(s, kind::Refinery).size(), 0u);  // no well: nothing to refuse
  EXPECT_EQ(s.units[depot].rally_kind, 0u);                // step 18, after it
  think(s);  // and the next step tries again without harm
  EXPECT_TRUE(build_orders(s, kind::Yard).empty());
}

TEST(WorkingLists, ListsByRoleAndTheBase) {
  Sim s = ai_scene({{}, {faction::Orks, 1}});
  const Index depot = building(s, 0, kind::Depot, 50, 0);
  const Index w = unit(s, 0, kind::Worker, 0, 0);
  const Index hero = unit(s, 0, kind::Hero, 0, 5);
  const Index drone = unit(s, 0, kind::Drone, 0, 8);
  const Index torpedo = unit(s, 0, kind::Torpedo, 0, 9);
  const Index hq = building(s, 0, kind::Hq, 0, 0, false);
  unit(s, 1, kind::Fighter, 0, 0);
  const Index dead = unit(s, 0, kind::Fighter, 0, 0);
  s.units[dead].alive = 0;
  ai::Lists l = ai::working_lists(s, 0);
  EXPECT_EQ(l.own, (std::vector<Index>{depot, w, hero, drone, torpedo, hq}));
  EXPECT_EQ(l.buildings, (std::vector<Index>{depot, hq}));
  EXPECT_EQ(l.mains, (std::vector<Index>{hq}));
  EXPECT_EQ(l.workers, (std::vector<Index>{w}));
  EXPECT_EQ(l.army, (std::vector<Index>{hero, torpedo}));
  EXPECT_EQ(l.base, hq);  // the first main building, complete or not
  s.units[hq].alive = 0;
  EXPECT_EQ(ai::working_lists(s, 0).base, depot);
  const ai::ArmyCounts c = ai::count_army(s, l.army);
  EXPECT_EQ(c.units, 2u);
  EXPECT_EQ(c.supply, 2u);  // the hero has supply 0
}
