// Lobby slot tables and the game start.
#include "net/lobby.h"

namespace brunvalder::net {

std::optional<std::string_view> check_lobby_start(const std::vector<LobbySlot>& slots) {
  size_t count = 0;
  std::optional<uint8_t> first_team;
  bool one_team = true;
  for (const LobbySlot& s : slots) {
    if (!s.occupied()) continue;
    ++count;
    if (!first_team)
      first_team = s.team;
    else if (*first_team != s.team)
      one_team = false;
  }
  // An empty table or a lone player leaves one_team true, so the count is tested first to report
  // the missing opponent.
  if (count < 2) return kNeedOpponent;
  if (one_team) return kNeedTwoTeams;
  return std::nullopt;
}

std::vector<PlayerSetup> slots_to_players(const std::vector<LobbySlot>& slots, uint64_t seed) {
  std::vector<PlayerSetup> out;
  for (size_t i = 0; i < slots.size(); ++i) {
    const LobbySlot& s = slots[i];
    if (!s.occupied()) continue;
    // Keeps the table index, which can differ from the position in out: occupied slots 0 and 2
    // become entries 0 and 1.
    PlayerSetup p{i, s.name, s.connection, s.random_faction, s.faction, s.state, s.team};
    if (s.state == kSlotComputer && s.random_faction) {
      seed = seed * 0x5851f42d4c957f2dULL + 0x14057b7ef767814fULL;
      // Takes high bits, since the low bits of an LCG modulo 2^64 repeat after short periods.
      p.faction = static_cast<Faction>((seed >> 33) % 3);
    }
    out.push_back(std::move(p));
  }
  return out;
}

std::vector<LobbyPlayer> lobby_player_list(const std::vector<PlayerSetup>& players) {
  std::vector<LobbyPlayer> out;
  out.reserve(players.size());
  // Entries must keep their positions, since host_start uses a setup's index as its connection's
  // player number.
  for (const PlayerSetup& p : players)
    out.push_back({p.name, static_cast<uint8_t>(p.state == kSlotComputer), p.faction, p.team});
  return out;
}

}  // namespace brunvalder::net
