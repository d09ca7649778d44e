// The in-game list of players at the top left: one row per player with a
// colour swatch, the name and an info line (faction, relation to the local
// player, computer, defeated). The rows are spawned by build_hud; the system
// shows them and rewrites their colours and texts every frame.
#pragma once

#include <string>

#include "engine/ecs/world.h"
#include "engine/ui/color.h"
#include "sim/sim.h"

namespace brunvalder::ui {

// Row markers, each with the player index of its row.
struct PlayerSwatch {
  uint64_t player = 0;
};
struct PlayerName {
  uint64_t player = 0;
};
struct PlayerInfo {
  uint64_t player = 0;
};

// The list is shown in a real match of two or more players (never in the
// model show or the menu battle), unless `no_hud`.
bool players_overlay_shown(const Sim& sim, bool no_hud);

// The stored name of player i, else "Spieler {i + 1}".
std::string player_name_text(const Sim& sim, Index i);
// "{faction} · {du | verbündet | Gegner}{ · Computer}{ · besiegt}".
std::string player_info_text(const Sim& sim, Index i, Index local);
engine::ui::Color player_name_colour(const Sim& sim, Index i, Index local);
engine::ui::Color player_info_colour(const Sim& sim, Index i);
engine::ui::Color player_swatch_colour(const Sim& sim, Index i);

// Shows or hides the list and writes its rows; texts are replaced only when
// they change. The result is the number of texts replaced.
size_t update_player_list(ecs::World& world, const Sim& sim, bool no_hud);

void players_overlay_system(ecs::World& world);

}  // namespace brunvalder::ui
