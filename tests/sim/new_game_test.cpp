/*
 * Checks the match state that new_game builds from slots, AI settings, a seed and a map: players,
 * start points, resource nodes and the first units. The unit records follow a fixed layout that
 * these tests rely on when they find workers and heroes by index. Random values depend on the seed
 * and on the order of the draws, so one test replays the generator to pin that order. Poor maps
 * without starts, gold or slots must still give a state that tick can run.
 */
#include "sim/new_game.h"

#include <gtest/gtest.h>

#include <cmath>

#include "sim/rng.h"
#include "sim/tables.h"
#include "sim/tick.h"

using namespace brunvalder;

namespace {

maps::MapDef test_map() {
  maps::MapDef m;
  m.name = "Testkarte";
  m.half_size = 300.0f;
  // Eight starts about 45° apart on a circle of radius 200, more than the slots used here need, so
  // unused ones must be dropped.
  for (int i = 0; i < 8; ++i) {
    const float a = static_cast<float>(i) * 0.785f;
    m.starts.push_back({200.0f * std::cos(a), 200.0f * std::sin(a)});
  }
  // The fields are position, vein count, gold per vein, and whether the veins form a full ring
  // instead of an arc.
  m.gold_fields.push_back({150.0f, 40.0f, 5, 900.0f, false});
  m.gold_fields.push_back({-150.0f, -40.0f, 1, 500.0f, false});
  m.gold_fields.push_back({0.0f, 0.0f, 10, 1800.0f, true});
  m.oil_sources.push_back({100.0f, -100.0f, 2400.0f});
  return m;
}

std::vector<GameSlot> two_slots() {
  // The second field is 0 for a human and 1 for a computer; the last one is the team.
  return {GameSlot{"", 0, faction::Menschen, 0}, GameSlot{"", 1, faction::Orks, 1}};
}

}  // namespace

TEST(NewGame, UnitIndexLayoutPerPlayer) {
  const Sim s = new_game(two_slots(), AiSettings{}, 42, test_map());
  ASSERT_EQ(s.units.size(), 16u);
  for (Index p = 0; p < 2; ++p) {
    // Each player owns eight records in a row: the Hq, six Workers, then the Hero. Player 1
    // therefore starts at index 8, with its Hero at 15.
    const Index base = p * 8;
    EXPECT_EQ(s.units[base].kind, kind::Hq);
    EXPECT_TRUE(s.units[base].complete);
    EXPECT_EQ(s.units[base].x, s.starts[p].x);
    for (Index w = 1; w <= 6; ++w) {
      const Unit& u = s.units[base + w];
      EXPECT_EQ(u.kind, kind::Worker);
      EXPECT_EQ(u.owner, p);
      EXPECT_EQ(u.order.index(), order::Gather);
      EXPECT_EQ(std::get<OrderGather>(u.order).state, 0);
    }
    EXPECT_EQ(s.units[base + 7].kind, kind::Hero);
    EXPECT_EQ(s.units[base + 7].faction, s.players[p].faction);
  }
  EXPECT_EQ(s.starts.size(), 2u);
  EXPECT_EQ(s.starts[1].x, test_map().starts[1].x);
}

TEST(NewGame, PlayersNamesAndIntroNotice) {
  AiSettings ai;
  ai.income = 135;
  ai.aggression = 1;
  std::vector<GameSlot> slots = {{"", 0, faction::Elfen, 0},
                                 {"Gandalf", 0, faction::Orks, 1},
                                 {"", 1, faction::Menschen, 1},
                                 {"", 1, faction::Orks, 2}};
  const Sim s = new_game(slots, ai, 7, test_map());
  // Unnamed slots get a name, and the numbering differs: the human in slot 0 becomes 1, while
  // computers carry their slot index, 2 and 3 here. A given name is kept.
  EXPECT_EQ(s.player_names,
            (std::vector<std::string>{"Spieler 1", "Gandalf", "Computer 2", "Computer 3"}));
  EXPECT_EQ(s.players[0].income, 1.0f);
  // The income setting is a percentage that applies to computers, so 135 gives 1.35 here while the
  // human above stays at 1.
  EXPECT_FLOAT_EQ(s.players[2].income, 1.35f);
  EXPECT_EQ(s.players[0].gold, 100.0f);
  EXPECT_EQ(s.players[0].alert_time, -99.0f);
  EXPECT_EQ(s.players[3].team, 2);
  EXPECT_TRUE(s.players[3].computer);
  // Human players have an AI record as well, which keeps the list indexed by player.
  EXPECT_EQ(s.ai.size(), 4u);
  EXPECT_EQ(s.ai[0].wave_supply, 22u);
  EXPECT_EQ(s.stats.size(), 4u);
  EXPECT_TRUE(s.ai_enabled);
  EXPECT_EQ(s.map_name, "Testkarte");
  EXPECT_EQ(s.local_player, 0u);
  // Only the local player's notice is kept.
  ASSERT_EQ(s.notices.size(), 1u);
  EXPECT_EQ(s.notices[0].player, 0u);
  EXPECT_EQ(s.notices[0].text,
            "Wähle Arbeiter und baue: Klingenhain (B) – zerstöre alle feindlichen Gebäude!");
}

TEST(NewGame, WaveSupplyByAggression) {
  // Indexed by aggression: more aggression means a smaller wave supply, and 0 gives the largest
  // uint32_t.
  const uint32_t expect[] = {4294967295u, 22, 10, 7};
  for (uint8_t a = 0; a < 4; ++a) {
    AiSettings ai;
    ai.aggression = a;
    EXPECT_EQ(new_game(two_slots(), ai, 1, test_map()).ai[1].wave_supply, expect[a]);
  }
}

TEST(NewGame, GoldVeinLayout) {
  const Sim s = new_game(two_slots(), AiSettings{}, 3, test_map());
  ASSERT_EQ(s.gold_fields.size(), 3u);
  EXPECT_EQ(s.gold_fields[0].nodes.size(), 5u);
  EXPECT_EQ(s.gold_fields[1].nodes.size(), 2u);  // one vein still gives two
  EXPECT_EQ(s.gold_fields[2].nodes.size(), 10u);
  // 5 + 2 + 10 veins and one oil source, which comes after all the gold.
  ASSERT_EQ(s.nodes.size(), 18u);
  // Arc field: distances 25 + 2 r (+5 for odd veins), on the side away from the centre.
  for (size_t i = 0; i < 5; ++i) {
    const ResourceNode& n = s.nodes[s.gold_fields[0].nodes[i]];
    const float d = std::hypot(n.x - 150.0f, n.z - 40.0f);
    const float base = i % 2 ? 30.0f : 25.0f;
    EXPECT_GE(d, base - 1e-3f);
    EXPECT_LE(d, base + 2.0f + 1e-3f);
    EXPECT_GT(n.x, 150.0f - 20.0f);  // away from the map's middle
    EXPECT_EQ(n.type, node_type::Gold);
    // Each vein holds the field's full 900; the amount is not split among the five.
    EXPECT_EQ(n.amount, 900.0f);
    EXPECT_EQ(n.amount_start, 900.0f);
    EXPECT_EQ(n.y_offset, -3.5f);
    EXPECT_GE(n.size, 3.0f);
    EXPECT_LE(n.size, 4.6f);
    EXPECT_LE(std::fabs(n.tilt), 0.1f);
    EXPECT_LT(n.variant, 6u);
  }
  // Ring field: 26 + 2 r all around.
  for (size_t i = 0; i < 10; ++i) {
    const ResourceNode& n = s.nodes[s.gold_fields[2].nodes[i]];
    const float d = std::hypot(n.x, n.z);
    EXPECT_GE(d, (i % 2 ? 31.0f : 26.0f) - 1e-3f);
    EXPECT_LE(d, (i % 2 ? 33.0f : 28.0f) + 1e-3f);
  }
  const ResourceNode& oil = s.nodes.back();
  EXPECT_EQ(oil.type, node_type::Oil);
  EXPECT_EQ(oil.x, 100.0f);
  EXPECT_EQ(oil.size, 5.0f);
  EXPECT_EQ(oil.y_offset, -4.0f);
  EXPECT_EQ(oil.tilt, 0.0f);
}

TEST(NewGame, FirstVeinUsesTheFirstDrawsAfterTheSeed) {
  maps::MapDef m;
  m.gold_fields.push_back({0.0f, 100.0f, 2, 500.0f, false});
  const Sim s = new_game({GameSlot{}}, AiSettings{}, 10, m);
  // new_game makes the seed odd, so 10 has to be replayed as 11.
  rng_seed(10 | 1);
  // The initialisers run from left to right, matching the draw order for a vein: distance, size,
  // variant, tilt. An extra draw before or between them would change every later value.
  const float r1 = rng_draw(), r2 = rng_draw(), r3 = rng_draw(), r4 = rng_draw();
  // θ = atan2(0, 1) = 0; vein 0 at α = -0.95.
  const float alpha = (0.0f / 1.0f - 0.5f) * 1.9f + 0.0f;
  const float d = 2.0f * r1 + 0.0f + 25.0f;
  const ResourceNode& n = s.nodes[0];
  // Exact equality needs the same float operations in the same order as new_game, so the
  // expression is not simplified.
  EXPECT_EQ(n.x, 0.0f + std::sin(alpha) * d);
  EXPECT_EQ(n.z, 100.0f + std::cos(alpha) * d);
  EXPECT_EQ(n.size, 3.0f + 1.6f * r2);
  // The draw is spread over six variants, so 0.5 gives 3; the remainder keeps the index below 6
  // should the product reach 6.
  EXPECT_EQ(n.variant, static_cast<uint64_t>(std::floor(r3 * 6.0f)) % 6);
  EXPECT_EQ(n.tilt, (r4 - 0.5f) * 0.2f);
}

TEST(NewGame, SameSeedSameStart) {
  const Sim a = new_game(two_slots(), AiSettings{}, 99, test_map());
  const Sim b = new_game(two_slots(), AiSettings{}, 99, test_map());
  ASSERT_EQ(a.nodes.size(), b.nodes.size());
  for (size_t i = 0; i < a.nodes.size(); ++i) EXPECT_EQ(a.nodes[i].x, b.nodes[i].x);
  for (size_t i = 0; i < a.units.size(); ++i) EXPECT_EQ(a.units[i].facing, b.units[i].facing);
  // Seeds are made odd, so 100 acts as 101 and differs from 99; 98 would have given the same
  // start.
  const Sim c = new_game(two_slots(), AiSettings{}, 100, test_map());
  EXPECT_NE(a.units[1].facing, c.units[1].facing);
}

TEST(NewGame, WorkersAndHeroAroundTheStart) {
  const Sim s = new_game(two_slots(), AiSettings{}, 5, test_map());
  const Vec2 e = s.starts[0];
  const float len = std::hypot(e.x, e.z);
  // Unit vector from the start to the middle of the map. For the start (200, 0) it is (-1, 0), so
  // the Workers form a circle of radius 4 around (184, 0).
  const float ux = -e.x / len, uz = -e.z / len;
  for (int i = 0; i < 6; ++i) {
    const float a = static_cast<float>(i) / 6.0f * 6.2831855f;
    EXPECT_FLOAT_EQ(s.units[1 + i].x, e.x + 16.0f * ux + 4.0f * std::cos(a));
    EXPECT_FLOAT_EQ(s.units[1 + i].z, e.z + 16.0f * uz + 4.0f * std::sin(a));
  }
  // 26 toward the middle and 8 to the side: the start (200, 0) puts the Hero at (174, -8).
  EXPECT_FLOAT_EQ(s.units[7].x, e.x + 26.0f * ux - 8.0f * uz);
  EXPECT_FLOAT_EQ(s.units[7].z, e.z + 26.0f * uz + 8.0f * ux);
  // Workers gather at the gold node nearest to each of them.
  for (int i = 1; i <= 6; ++i) {
    const Unit& w = s.units[i];
    const Index n = std::get<OrderGather>(w.order).node;
    for (const ResourceNode& other : s.nodes) {
      if (other.type != node_type::Gold) continue;
      // Written as at most, so two veins at equal distance are both acceptable.
      EXPECT_LE(std::hypot(s.nodes[n].x - w.x, s.nodes[n].z - w.z),
                std::hypot(other.x - w.x, other.z - w.z));
    }
  }
}

TEST(NewGame, MissingStartsComeFromTheFirstStart) {
  maps::MapDef m = test_map();
  m.starts = {{100.0f, 0.0f}};
  std::vector<GameSlot> slots(4);
  const Sim s = new_game(slots, AiSettings{}, 1, m);
  ASSERT_EQ(s.starts.size(), 4u);
  // With fewer starts than players every start is derived from the first by player index,
  // including player 0's own.
  for (uint64_t j = 0; j < 4; ++j) {
    const maps::StartPoint p = maps::start_slot(100.0f, 0.0f, j, 300.0f);
    EXPECT_EQ(s.starts[j].x, p.x);
    EXPECT_EQ(s.starts[j].z, p.z);
  }
  // No start points at all: everything derives from (-215, -215).
  m.starts.clear();
  const Sim t = new_game(slots, AiSettings{}, 1, m);
  EXPECT_EQ(t.starts[0].x, -215.0f);
  EXPECT_EQ(t.starts[1].x, maps::start_slot(-215.0f, -215.0f, 1, 300.0f).x);
}

TEST(NewGame, BadMapsStillGiveAMatch) {
  // No gold fields: workers stay idle. A start at the centre: no direction.
  maps::MapDef m;
  m.starts = {{0.0f, 0.0f}, {100.0f, 100.0f}};
  // Oil alone must not give the Workers an order; they look for gold.
  m.oil_sources.push_back({50.0f, 0.0f, 1000.0f});
  const Sim s = new_game(two_slots(), AiSettings{}, 1, m);
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(s.units[i].order.index(), order::Idle);
  // The direction toward the middle is zero here, so the 16 and 26 unit offsets vanish: the first
  // Worker stands 4 from the start, and the Hero right on it.
  EXPECT_FLOAT_EQ(s.units[1].x, 4.0f);
  EXPECT_EQ(s.units[7].x, 0.0f);
  EXPECT_EQ(s.units[7].z, 0.0f);
  // No slots at all: one start, one statistics record, no players.
  const Sim empty = new_game({}, AiSettings{}, 1, m);
  EXPECT_TRUE(empty.players.empty());
  EXPECT_EQ(empty.starts.size(), 1u);
  EXPECT_EQ(empty.stats.size(), 1u);
  Sim e = empty;
  // Two seconds of ticks give the elimination check time to run and find no team at all.
  for (int i = 0; i < 40; ++i) tick(e, 0.05f);
  EXPECT_EQ(e.winner, kNoTeamLeft);
  // An entirely empty map: one player at (-215, -215) with idle workers.
  Sim bare = new_game({GameSlot{}}, AiSettings{}, 1, maps::MapDef{});
  EXPECT_EQ(bare.starts[0].x, -215.0f);
  EXPECT_EQ(bare.half_size, 300.0f);
  for (int i = 0; i < 200; ++i) tick(bare, 0.05f);
  EXPECT_EQ(bare.winner, 0u);  // the only team left
  EXPECT_TRUE(bare.units[0].alive);
}

TEST(NewGame, HeroIsPushedOutOfWalls) {
  maps::MapDef m;
  m.starts = {{-100.0f, 0.0f}};
  // A wall right where the hero would stand: 26 toward the centre, 8 aside.
  m.walls.push_back({-74.0f, -20.0f, -74.0f, 20.0f, 4.0f});
  const Sim s = new_game({GameSlot{}}, AiSettings{}, 1, m);
  const Unit& hero = s.units[7];
  // The Hero would stand at (-74, 8), exactly on the wall's line, so either side is a valid way
  // out and only the distance is checked.
  EXPECT_GE(std::fabs(hero.x + 74.0f), 7.0f - 1e-4f);
}

TEST(NewGame, QuickStartIsHumanAgainstComputer) {
  const Sim s = quick_start(faction::Orks, faction::Elfen, AiSettings{}, 1, test_map());
  ASSERT_EQ(s.players.size(), 2u);
  EXPECT_FALSE(s.players[0].computer);
  EXPECT_TRUE(s.players[1].computer);
  EXPECT_EQ(s.players[0].faction, faction::Orks);
  EXPECT_EQ(s.players[1].team, 1);
  EXPECT_EQ(s.player_names[1], "Computer 1");
}
