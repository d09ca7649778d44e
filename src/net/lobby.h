// The game set-up as a table of player slots, and what a table becomes when a
// game starts: the slots that play (with the factions of random computer
// slots drawn) and the player list of the new match. The offline start, the
// host's LAN start and the set-up screen share these pure functions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/new_game.h"
#include "sim/types.h"

namespace brunvalder::net {

inline constexpr uint8_t kSlotOpen = 0, kSlotHuman = 1, kSlotComputer = 2, kSlotClosed = 3;

// One player slot of a game set-up.
struct LobbySlot {
  std::string name;                    // empty for open, computer and closed slots
  std::optional<uint32_t> connection;  // 0 = the host itself
  bool random_faction = false;         // a computer slot draws its faction at the start
  Faction faction = 2;
  uint8_t state = kSlotOpen;
  uint8_t team = 0;

  // Human or computer: the slot plays.
  bool occupied() const { return state == kSlotHuman || state == kSlotComputer; }
  friend bool operator==(const LobbySlot&, const LobbySlot&) = default;
};

// A slot that plays, as a game start picked it.
struct PlayerSetup {
  uint64_t slot = 0;  // index in the slot table
  std::string name;
  std::optional<uint32_t> connection;
  bool random_faction = false;
  Faction faction = 0;  // the slot's own, or the drawn one
  uint8_t state = kSlotHuman;
  uint8_t team = 0;
  friend bool operator==(const PlayerSetup&, const PlayerSetup&) = default;
};

// One player of the new match.
using LobbyPlayer = GameSlot;

inline constexpr std::string_view kNeedOpponent = "Mindestens ein Gegner wird gebraucht.";
inline constexpr std::string_view kNeedTwoTeams =
    "Alle Spieler sind im selben Team – mindestens zwei Teams nötig.";

// Nothing when the table may start, else why not: fewer than two occupied
// slots, or every occupied slot in one team.
std::optional<std::string_view> check_lobby_start(const std::vector<LobbySlot>& slots);

// The occupied slots in table order. Random computer slots draw their faction
// from a 64-bit LCG seeded with `seed`, in table order.
std::vector<PlayerSetup> slots_to_players(const std::vector<LobbySlot>& slots, uint64_t seed);

// The player list of the new match, one entry per setup in order.
std::vector<LobbyPlayer> lobby_player_list(const std::vector<PlayerSetup>& players);

}  // namespace brunvalder::net
