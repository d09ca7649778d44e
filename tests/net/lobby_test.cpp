// Slot tables and the game start: whether a table may start, which slots play
// with which factions, and the player list of the new match.
#include <gtest/gtest.h>

#include "net/lobby.h"

namespace brunvalder::net {
namespace {

// Checks the two steps between a lobby's slot table and a match. check_lobby_start gets small
// tables and must answer with a reason for refusing or with none; slots_to_players turns one
// eight-slot table into players, which lobby_player_list then converts. The helper leaves name and
// connection at their defaults, so a test sets those by hand where they matter.
LobbySlot slot(uint8_t state, uint8_t team, Faction faction = 2, bool random = false) {
  LobbySlot s;
  s.state = state;
  s.team = team;
  s.faction = faction;
  s.random_faction = random;
  return s;
}

TEST(CheckLobbyStart, NeedsTwoPlayersInTwoTeams) {
  struct Case {
    const char* what;
    std::vector<LobbySlot> slots;
    // Empty when the table may start.
    std::optional<std::string_view> reason;
  };
  // Only human and computer slots count, both as players and for the teams: in "two on team 3" the
  // open slot's team 0 does not make a second team.
  const Case cases[] = {
      {"host and a computer", {slot(kSlotHuman, 0), slot(kSlotComputer, 1)}, std::nullopt},
      {"host alone", {slot(kSlotHuman, 0), slot(kSlotOpen, 1), slot(kSlotClosed, 2)}, kNeedOpponent},
      {"nothing", {}, kNeedOpponent},
      {"two on team 3", {slot(kSlotOpen, 0), slot(kSlotHuman, 3), slot(kSlotComputer, 3)}, kNeedTwoTeams},
      {"a third on another team",
       {slot(kSlotHuman, 3), slot(kSlotComputer, 3), slot(kSlotComputer, 5)},
       std::nullopt},
      {"closed slots do not count", {slot(kSlotHuman, 0), slot(kSlotClosed, 1)}, kNeedOpponent},
  };
  for (const auto& c : cases) EXPECT_EQ(check_lobby_start(c.slots), c.reason) << c.what;
}

TEST(SlotsToPlayers, TakesOccupiedSlotsInOrderAndDrawsRandomFactions) {
  std::vector<LobbySlot> slots(8, slot(kSlotOpen, 0, 2, true));
  slots[0] = slot(kSlotHuman, 0, 1, true);  // a human keeps its faction, random or not
  slots[0].name = "Anna";
  slots[0].connection = 0;
  slots[2] = slot(kSlotComputer, 4, 2, true);
  slots[5] = slot(kSlotComputer, 6, 2, true);
  slots[6] = slot(kSlotComputer, 7, 1, false);
  slots[7] = slot(kSlotComputer, 1, 2, true);
  const auto players = slots_to_players(slots, 0);
  ASSERT_EQ(players.size(), 5u);
  // Slots 1, 3 and 4 are open and leave no gap, so player 2 comes from slot 5. Slot 6 has a fixed
  // faction and takes no draw: the third draw, 1, goes to slot 7.
  const uint64_t want_slots[] = {0, 2, 5, 6, 7};
  // Seed 0 draws 2, 0, 1 for the first three random computer slots.
  const Faction want_factions[] = {1, 2, 0, 1, 1};
  for (size_t i = 0; i < players.size(); ++i) {
    EXPECT_EQ(players[i].slot, want_slots[i]) << i;
    EXPECT_EQ(players[i].faction, want_factions[i]) << i;
    EXPECT_EQ(players[i].team, slots[want_slots[i]].team) << i;
  }
  EXPECT_EQ(players[0].name, "Anna");
  EXPECT_EQ(players[0].connection, 0u);
  EXPECT_EQ(slots_to_players(slots, 99), slots_to_players(slots, 99)) << "the same seed draws the same";
  EXPECT_TRUE(slots_to_players(std::vector<LobbySlot>(8), 5).empty());

  const auto list = lobby_player_list(players);
  ASSERT_EQ(list.size(), players.size());
  EXPECT_EQ(list[0].name, "Anna");
  EXPECT_EQ(list[0].computer, 0);
  EXPECT_EQ(list[3].computer, 1);
  EXPECT_EQ(list[3].faction, 1);
  EXPECT_EQ(list[4].team, 1);
}

}  // namespace
}  // namespace brunvalder::net
