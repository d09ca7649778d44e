// The rules of the LAN scenes: when the partner is there, which game the
// client joins, where its workers stand and how that is printed.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "net_proto/lobby.h"
#include "sim/sim.h"
#include "ui/found_games.h"

namespace brunvalder::devshot {

// A human in the lobby who is not the host: a Human slot not bound to connection 0.
bool guest_in_lobby(const std::vector<net::LobbySlot>& slots);
// The first game of the list whose label begins with "Internet".
std::optional<ui::JoinableGame> first_internet_game(const std::vector<ui::JoinableGame>& games);
// The living workers of the local player, in index order.
std::vector<Index> local_workers(const Sim& sim);
// The mean ground position (x, z) of the units; (0, 0) for none.
Vec2 mean_position(const Sim& sim, const std::vector<Index>& units);
// "(x, z)" in shortest form.
std::string position_text(Vec2 p);

}  // namespace brunvalder::devshot
