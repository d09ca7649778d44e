// The player slots of a game set-up and what becomes of them when a game
// starts: the start check, the players picked from the table (computer slots
// may draw their faction) and the compact list that new-game set-up and the
// START message take. Pure functions; offline starts and the LAN host use them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/new_game.h"
#include "sim/types.h"

namespace brunvalder::net {

using SlotState = uint8_t;
namespace slot_state {
inline constexpr SlotState Open = 0,  // free; a joining LAN player takes the first one
    Human = 1,                        // the local player in slot 0, or a joined LAN player
    Computer = 2,                     //
    Closed = 3;                       // offered only while a LAN lobby is open
inline constexpr int Count = 4;
}  // namespace slot_state

inline constexpr size_t kLobbySlots = 8;

// One player slot; slot 0 is always the local player.
struct LobbySlot {
  std::string name;                    // empty for Open and Computer slots
  std::optional<uint32_t> connection;  // the connection whose player sits here; 0 = the host
  bool random_faction = false;         // a Computer slot draws its faction at the start
  Faction faction = faction::Elfen;
  SlotState state = slot_state::Open;
  uint8_t team = 0;

  friend bool operator==(const LobbySlot&, const LobbySlot&) = default;
};

// One playing slot picked for a new game.
struct PlayerSetup {
  uint64_t slot = 0;  // index in the table
  std::string name;
  std::optional<uint32_t> connection;
  bool random_faction = false;
  Faction faction = 0;  // the slot's, or the drawn one
  SlotState state = slot_state::Human;
  uint8_t team = 0;

  friend bool operator==(const PlayerSetup&, const PlayerSetup&) = default;
};

// One player of the list that new-game set-up and START take: the new-game
// slot record (name, computer flag, faction, team).
using LobbyPlayer = GameSlot;

// The table at start-up: the local player (connection 0, team 0), a Computer
// slot on team 1, six Open slots; every slot but the first draws a random
// faction, every slot's team is its index, every faction Elfen.
std::vector<LobbySlot> default_lobby_slots();

inline constexpr std::string_view kNeedOpponent = "Mindestens ein Gegner wird gebraucht.";
inline constexpr std::string_view kNeedTwoTeams =
    "Alle Spieler sind im selben Team – mindestens zwei Teams nötig.";

// Nothing when the table may start, else why not (German). Looks only at
// states and teams: at least two Human or Computer slots on two teams.
std::optional<std::string> check_lobby_start(const std::vector<LobbySlot>& slots);

// The Human and Computer slots in table order. Computer slots with the random
// flag draw their faction from one linear congruential sequence of `seed`.
std::vector<PlayerSetup> slots_to_players(const std::vector<LobbySlot>& slots, uint64_t seed);

std::vector<LobbyPlayer> lobby_player_list(const std::vector<PlayerSetup>& players);

// The lobby's map line that clients show: "{name}|{half size}" with no
// decimals, the half size taken as 300 when it is 1 or less.
std::string lobby_map_text(std::string_view map_name, float half_size);

}  // namespace brunvalder::net
