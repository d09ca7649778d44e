// The HUD's status texts as pure functions: the top bar's resources, supply
// and clock, the end-of-match report and the mission goal line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/ui/color.h"
#include "sim/sim.h"

namespace brunvalder::ui {

// The local player: the match's local index cut to the last player. Call only
// with at least one player.
Index local_player_of(const Sim& sim);
// How many players before `owner` are enemies of the local player (not the
// local player, another team): the owner's number in the enemy colours.
uint64_t enemy_number(const Sim& sim, Index owner, Index local);

// A resource amount rounded down: 99.9 reads "99".
std::string resource_text(float amount);
// "{used}/{cap}" with the cap limited to 200.
std::string supply_text(int32_t used, int32_t cap);
// The faction colour while supply is left under the cap, else warning red.
engine::ui::Color supply_colour(int32_t used, int32_t cap, Faction f);
// "Nahrung", "Fressen", "Quellkraft".
std::string_view supply_word(Faction f);
// "mm:ss" of whole game seconds; the minutes run past two digits, a negative
// time reads "00:00".
std::string clock_text(float seconds);

// The local player's statistics record (an empty one when the match has none).
PlayerStats stats_of(const Sim& sim, Index player);
// "Spielzeit: …\nAbgebaut: …\nGebäude gebaut: …\nFeinde zerstört: …   Verluste: …"
std::string stats_text(const PlayerStats& stats, float time);
// The match is decided for the local player's team.
bool is_victory(const Sim& sim, Index local);
// "SIEG" or "NIEDERLAGE".
std::string_view end_title(bool victory);
// The end overlay's title: "VERBINDUNG GETRENNT" when a client's match
// ended because the line to its host broke, "SPIEL BEENDET" when the host
// left it, else as above.
std::string_view end_title(const Sim& sim, Index local);
// The end overlay's report: the mission outcome when a mission runs, the
// statistics and the closing line; after a lost host why, and the
// statistics.
std::string end_text(const Sim& sim, Index local);
// The leave dialog's message: the match goes on for the others, unless
// this side hosts it; then it ends for everyone.
std::string_view leave_dialog_text(bool hosting);
// "{mission title}\n{goal line}"; empty without a running mission.
std::string mission_goal_text(const Sim& sim, Index local);

}  // namespace brunvalder::ui
