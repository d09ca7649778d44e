// Slot tables: the start check, the players picked from a table with their
// drawn factions, and the list handed to new-game set-up.
#include <gtest/gtest.h>

#include <set>

#include "proto_fixtures.h"

namespace brunvalder::test {
namespace {

using net::LobbySlot;
namespace st = net::slot_state;

// A table of eight slots: the given (state, team) pairs, the rest Open.
std::vector<LobbySlot> table(std::initializer_list<std::pair<net::SlotState, uint8_t>> used) {
  std::vector<LobbySlot> slots(net::kLobbySlots);
  size_t i = 0;
  // Takes at most kLobbySlots pairs, since slots[i] is indexed directly.
  for (const auto& [state, team] : used) {
    slots[i].state = state;
    slots[i].team = team;
    ++i;
  }
  return slots;
}

TEST(Lobby, StartCheck) {
  struct Row {
    const char* what;
    std::vector<LobbySlot> slots;
    std::optional<std::string_view> reason;
  };
  // No reason means the game may start. Only Human and Computer slots count, and no human is
  // needed, as the last row shows. A lone host lacks both an opponent and a second team, yet the
  // missing opponent is what gets reported.
  const Row rows[] = {
      {"default table", net::default_lobby_slots(), std::nullopt},
      {"host alone", table({{st::Human, 0}}), net::kNeedOpponent},
      {"host, closed and open", table({{st::Human, 0}, {st::Closed, 1}, {st::Open, 2}}),
       net::kNeedOpponent},
      {"nobody", table({}), net::kNeedOpponent},
      {"two on team 3", table({{st::Human, 3}, {st::Computer, 3}}), net::kNeedTwoTeams},
      {"a closed slot on another team does not count",
       table({{st::Human, 3}, {st::Computer, 3}, {st::Closed, 1}}), net::kNeedTwoTeams},
      {"a third slot on another team", table({{st::Human, 3}, {st::Computer, 3}, {st::Human, 0}}),
       std::nullopt},
      {"computers count as opponents", table({{st::Open, 0}, {st::Computer, 1}, {st::Computer, 2}}),
       std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const auto got = net::check_lobby_start(row.slots);
    EXPECT_EQ(got.has_value(), row.reason.has_value());
    // Both must hold a value before they are read; a mismatch has already failed above.
    if (got && row.reason) EXPECT_EQ(*got, *row.reason);
  }
}

TEST(Lobby, PlayersComeInTableOrderWithTheirSlots) {
  std::vector<LobbySlot> slots(net::kLobbySlots);
  slots[0] = {"Host", 0u, true, 1, st::Human, 0};  // a human keeps its faction despite the flag
  slots[3] = {"", std::nullopt, false, 0, st::Closed, 3};
  slots[5] = {"", std::nullopt, false, 2, st::Computer, 6};
  slots[6] = {"Gast", 4u, false, 0, st::Human, 6};
  const auto players = net::slots_to_players(slots, 99);
  // Slot 3 is closed and drops out, but the others keep their table positions 0, 5 and 6 instead
  // of being renumbered.
  ASSERT_EQ(players.size(), 3u);
  EXPECT_EQ(players[0], (net::PlayerSetup{0, "Host", 0u, true, 1, st::Human, 0}));
  EXPECT_EQ(players[1], (net::PlayerSetup{5, "", std::nullopt, false, 2, st::Computer, 6}));
  EXPECT_EQ(players[2], (net::PlayerSetup{6, "Gast", 4u, false, 0, st::Human, 6}));
  // The set-up list has no slot number or random flag; its second member is 1 for the computer and
  // 0 for the humans.
  EXPECT_EQ(net::lobby_player_list(players),
            (std::vector<LobbyPlayer>{{"Host", 0, 1, 0}, {"", 1, 2, 6}, {"Gast", 0, 0, 6}}));
  EXPECT_TRUE(net::slots_to_players(table({{st::Open, 0}, {st::Open, 1}}), 1).empty());
}

// Returns the factions of the three computer slots in table order. An open slot lies between them,
// which must not use up a draw.
std::vector<Faction> drawn(uint64_t seed) {
  std::vector<LobbySlot> slots = table({{st::Human, 0}, {st::Computer, 1}, {st::Computer, 2},
                                        {st::Open, 3}, {st::Computer, 4}});
  // The human and the open slot get the flag too, so a draw wrongly made for either would shift
  // the results.
  for (LobbySlot& s : slots) s.random_faction = true;
  slots[0].faction = 0;
  std::vector<Faction> out;
  for (const auto& p : net::slots_to_players(slots, seed))
    if (p.state == st::Computer) out.push_back(p.faction);
  return out;
}

TEST(Lobby, RandomFactionsComeFromOneSequence) {
  // Literal values fix the generator itself. The two tests below build on this sequence: 2 first,
  // then 0.
  EXPECT_EQ(drawn(0), (std::vector<Faction>{2, 0, 1}));
  EXPECT_EQ(drawn(12345), drawn(12345));
  // Other seeds draw something else somewhere (and every faction appears over many).
  std::set<std::vector<Faction>> seen;
  // The set keeps each different triple once, so its size tells how many distinct draws 40 seeds
  // gave.
  for (uint64_t s = 0; s < 40; ++s) seen.insert(drawn(s));
  EXPECT_GT(seen.size(), 10u);
}

TEST(Lobby, ComputerSlotWithAChosenFactionDrawsNothing) {
  std::vector<LobbySlot> slots = table({{st::Human, 0}, {st::Computer, 1}, {st::Computer, 2}});
  slots[1].faction = 1;  // chosen: no draw, and the sequence does not move
  slots[2].random_faction = true;
  // Seed 0 starts with 2, 0. Had slot 1 used a draw, slot 2 would get 0 instead of 2.
  const auto players = net::slots_to_players(slots, 0);
  EXPECT_EQ(players[1].faction, 1);
  EXPECT_EQ(players[2].faction, 2);  // the first draw of seed 0
}

TEST(Lobby, AnOpenSlotTurnedComputerKeepsItsRandomFlag) {
  std::vector<LobbySlot> slots = net::default_lobby_slots();
  slots[4].state = st::Computer;
  const auto players = net::slots_to_players(slots, 0);
  // The default table already seats two players, and slot 4 makes the third. It receives the
  // second draw, so one of those two took the first.
  ASSERT_EQ(players.size(), 3u);
  EXPECT_TRUE(players[2].random_faction);
  EXPECT_EQ(players[2].slot, 4u);
  EXPECT_EQ(players[2].faction, 0);  // the second draw of seed 0
}

// The number is written without decimals, so 512.4 gives 512, and both 1 and 0 come out as 300.
TEST(Lobby, MapText) {
  EXPECT_EQ(net::lobby_map_text("X", 420.0f), "X|420");
  EXPECT_EQ(net::lobby_map_text("Lavakessel", 1.0f), "Lavakessel|300");
  EXPECT_EQ(net::lobby_map_text("Ödland", 0.0f), "Ödland|300");
  EXPECT_EQ(net::lobby_map_text("M", 512.4f), "M|512");
}

}  // namespace
}  // namespace brunvalder::test
