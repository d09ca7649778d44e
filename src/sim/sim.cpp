// Notices and team lookups.
#include "sim/sim.h"

#include <algorithm>

namespace brunvalder {

// Queues notices for the players followed here and answers which team an owner belongs to.
void Sim::notify(Index player, std::string text) {
  if (player == local_player ||
      std::find(notice_players.begin(), notice_players.end(), player) != notice_players.end())
    notices.push_back(Notice{player, std::move(text)});
}

void Sim::notify_str(Index player, std::string_view text) { notify(player, std::string(text)); }

uint8_t Sim::team_of(Index owner) const {
  if (owner < players.size()) return players[owner].team;
  // An owner without a player entry gets a team from its index: 300 becomes 44.
  return static_cast<uint8_t>(owner);
}

}  // namespace brunvalder
