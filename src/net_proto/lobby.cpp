// Slot tables: the start-up table, the start check and the players of a new game.
#include "net_proto/lobby.h"

#include <cmath>

#include "util/numeric.h"

namespace brunvalder::net {

// Turns a slot table into the player list of a new game, working on plain values without shared
// state. `plays` decides which slots count for both the start check and the player pick, so the
// two agree. `slots_to_players` does not repeat the check, and `lobby_player_list` then drops the
// slot index, the connection and the random flag.
std::vector<LobbySlot> default_lobby_slots() {
  std::vector<LobbySlot> slots(kLobbySlots);
  for (size_t i = 0; i < slots.size(); ++i) {
    slots[i].team = static_cast<uint8_t>(i);
    slots[i].random_faction = i != 0;
  }
  slots[0].connection = 0;
  slots[0].state = slot_state::Human;
  slots[1].state = slot_state::Computer;
  return slots;
}

namespace {

bool plays(const LobbySlot& s) {
  return s.state == slot_state::Human || s.state == slot_state::Computer;
}

// Knuth's MMIX linear congruential step.
uint64_t lcg_next(uint64_t s) { return s * 0x5851f42d4c957f2dull + 0x14057b7ef767814full; }

}  // namespace

std::optional<std::string> check_lobby_start(const std::vector<LobbySlot>& slots) {
  size_t playing = 0;
  bool two_teams = false;
  std::optional<uint8_t> first_team;
  for (const LobbySlot& s : slots) {
    if (!plays(s)) continue;
    ++playing;
    if (!first_team) first_team = s.team;
    else if (s.team != *first_team) two_teams = true;
  }
  // Comparing with the first team is enough, since a second team must differ from it. A lone
  // player also has only one team, so the count is tested first to give the fitting message.
  if (playing < 2) return std::string(kNeedOpponent);
  if (!two_teams) return std::string(kNeedTwoTeams);
  return std::nullopt;
}

std::vector<PlayerSetup> slots_to_players(const std::vector<LobbySlot>& slots, uint64_t seed) {
  std::vector<PlayerSetup> out;
  for (size_t i = 0; i < slots.size(); ++i) {
    const LobbySlot& s = slots[i];
    if (!plays(s)) continue;
    PlayerSetup p{i, s.name, s.connection, s.random_faction, s.faction, s.state, s.team};
    if (s.state == slot_state::Computer && s.random_faction) {
      seed = lcg_next(seed);
      // The low bits of such a generator repeat quickly, so the upper 31 are used. Seed 0 steps to
      // 0x14057b7ef767814f, which shifts to 0x0a02bdbf and leaves faction 2.
      p.faction = static_cast<Faction>((seed >> 33) % 3);
    }
    out.push_back(std::move(p));
  }
  return out;
}

std::vector<LobbyPlayer> lobby_player_list(const std::vector<PlayerSetup>& players) {
  std::vector<LobbyPlayer> out;
  out.reserve(players.size());
  for (const PlayerSetup& p : players) {
    LobbyPlayer l;
    l.name = p.name;
    l.computer = p.state == slot_state::Computer ? 1 : 0;
    l.faction = p.faction;
    l.team = p.team;
    out.push_back(std::move(l));
  }
  return out;
}

std::string lobby_map_text(std::string_view map_name, float half_size) {
  // A NaN fails the comparison and gives 300 too.
  const float size = half_size > 1.0f ? half_size : 300.0f;
  return std::string(map_name) + "|" + fixed_text(size, 0);
}

}  // namespace brunvalder::net
