// The HUD's status texts.
#include "ui/hud_texts.h"

#include <algorithm>
#include <cmath>

#include "sim/tables.h"
#include "ui/palette.h"
#include "util/numeric.h"

namespace brunvalder::ui {

namespace {

// Formats game state as German text for the HUD, the mission goal and the end of a match. The
// functions change nothing: they read the simulation or plain numbers and return a new string, a
// small value or a view of a literal. Longer texts are put together from shorter ones; end_text,
// for example, wraps stats_text, which in turn uses clock_text. Player indices are checked in the
// outer functions, and goal_line relies on mission_goal_text having done so.
std::string rounded(double v) { return fixed_text(v, 0); }

std::string two_digits(uint64_t v) { return v < 10 ? "0" + std::to_string(v) : std::to_string(v); }

// Minutes are not split into hours: 3725 seconds give "62:05".
std::string minutes_seconds(uint64_t s) { return two_digits(s / 60) + ":" + two_digits(s % 60); }

// Owners that are neither the local player nor on its team.
bool hostile(const Sim& sim, Index owner, Index local) {
  return owner != local && sim.team_of(owner) != sim.team_of(local);
}

// Needs a valid local index, since it reads sim.players[local] before anything else.
std::string goal_line(const Sim& sim, const MissionGoal& goal, Index local) {
  const Faction own = sim.players[local].faction;
  switch (goal.kind) {
    case 1: {
      uint64_t left = 0;
      // The name shown follows the faction of the first matching hostile unit, dead or alive, and
      // falls back to the local faction if there is none.
      std::optional<Faction> shown;
      for (const Unit& u : sim.units) {
        if (u.kind != goal.unit_kind || !hostile(sim, u.owner, local)) continue;
        if (!shown) shown = u.faction;
        left += u.alive ? 1 : 0;
      }
      return "Zerstöre: " + std::string(unit_name(shown.value_or(own), goal.unit_kind)) + " (" +
             std::to_string(left) + " übrig)";
    }
    case 2: {
      // Held at zero once the time is up, because the value is turned into an unsigned number
      // next. A goal of 300 at time 210 leaves 90, shown as "01:30".
      const float r = std::max(goal.value - sim.time, 0.0f);
      return "Halte durch: noch " + minutes_seconds(sat_cast<uint64_t>(r));
    }
    case 3: {
      // Capped at the goal, so 1200 gathered for a goal of 1000 reads "(1000 / 1000)".
      const float gathered = std::min(stats_of(sim, local).gold_gathered, goal.value);
      return "Baue " + rounded(goal.value) + " Gold ab (" + rounded(gathered) + " / " + rounded(goal.value) + ")";
    }
    case 4: {
      uint64_t n = 0;
      // Building sites and allies' buildings do not count: the unit must be complete and belong to
      // the local player.
      for (const Unit& u : sim.units)
        n += u.alive && u.complete && u.owner == local && u.kind == goal.unit_kind ? 1 : 0;
      return "Errichte " + std::to_string(goal.count) + "× " + std::string(unit_name(own, goal.unit_kind)) + " (" +
             std::to_string(std::min(n, goal.count)) + " / " + std::to_string(goal.count) + ")";
    }
    // Any other goal kind means destroying all hostile buildings.
    default: {
      uint64_t left = 0;
      for (const Unit& u : sim.units) left += u.alive && u.is_building() && hostile(sim, u.owner, local) ? 1 : 0;
      return "Zerstöre alle feindlichen Strukturen (" + std::to_string(left) + " übrig)";
    }
  }
}

}  // namespace

// Limits the index to the last player. The list must not be empty, as size() - 1 would wrap
// around.
Index local_player_of(const Sim& sim) { return std::min<Index>(sim.local_player, sim.players.size() - 1); }

// Counts the enemies of the local player listed before owner, so numbering starts at 0. With local
// player 0 and ally 1 against players 2 and 3, player 2 gets 0 and player 3 gets 1.
uint64_t enemy_number(const Sim& sim, Index owner, Index local) {
  uint64_t e = 0;
  const Index end = std::min<Index>(owner, sim.players.size());
  for (Index j = 0; j < end; ++j) e += j != local && sim.team_of(j) != sim.team_of(local) ? 1 : 0;
  return e;
}

// Rounds down first, so 99.7 shows as 99 and not as 100, an amount the player does not have yet.
std::string resource_text(float amount) { return rounded(std::floor(amount)); }

std::string supply_text(int32_t used, int32_t cap) {
  return std::to_string(used) + "/" + std::to_string(std::min(cap, kSupplyCapMax));
}

// Full supply already counts as a warning: 9 of 10 has the faction's colour, 10 of 10 is red.
engine::ui::Color supply_colour(int32_t used, int32_t cap, Faction f) {
  return used < cap ? faction_colour(f) : kWarningRed;
}

std::string_view supply_word(Faction f) {
  constexpr std::string_view kWords[3] = {"Nahrung", "Fressen", "Quellkraft"};
  return kWords[f < 3 ? f : 2];
}

std::string clock_text(float seconds) { return minutes_seconds(sat_cast<uint64_t>(seconds)); }

PlayerStats stats_of(const Sim& sim, Index player) {
  return player < sim.stats.size() ? sim.stats[player] : PlayerStats{};
}

std::string stats_text(const PlayerStats& stats, float time) {
  return "Spielzeit: " + clock_text(time) + "\nAbgebaut: " + rounded(stats.gold_gathered) +
         " Gold\nGebäude gebaut: " + std::to_string(stats.buildings_started) +
         "\nFeinde zerstört: " + std::to_string(stats.kills) + "   Verluste: " + std::to_string(stats.units_lost);
}

// Compares teams, not players, so allies share the victory. Without a winner the result is false.
bool is_victory(const Sim& sim, Index local) {
  return sim.winner && local < sim.players.size() && *sim.winner == sim.players[local].team;
}

std::string_view end_title(bool victory) { return victory ? "SIEG" : "NIEDERLAGE"; }

std::string_view end_title(const Sim& sim, Index local) {
  switch (sim.host_lost) {
    case kHostLineBroke: return "VERBINDUNG GETRENNT";
    case kHostLeft: return "SPIEL BEENDET";
    default: return end_title(is_victory(sim, local));
  }
}

// A lost host is handled first and returns early, so such an end mentions neither victory nor
// defeat, only the reason and the statistics. Otherwise a mission's title and result go in front
// of the statistics, and the closing line comes last.
std::string end_text(const Sim& sim, Index local) {
  const bool won = is_victory(sim, local);
  std::string middle = stats_text(stats_of(sim, local), sim.time);
  if (sim.host_lost == kHostLineBroke) return "Die Verbindung zum Host ist abgerissen.\n\n" + middle;
  if (sim.host_lost == kHostLeft) return "Der Host hat die Verbindung beendet.\n\n" + middle;
  if (sim.mission)
    middle = sim.mission->title +
             (won ? "\n\nMission abgeschlossen – die nächste Mission ist freigeschaltet.\n\n"
                  : "\n\nMission gescheitert – versuche es erneut.\n\n") +
             middle;
  return middle + "\n\n" +
         (won ? "Zur Feier gibt es Pommes für das ganze Heer." : "Kopf hoch – auch kalte Pommes sind noch Pommes.");
}

std::string_view leave_dialog_text(bool hosting) {
  return hosting ? "Du bist der Host: Die Partie läuft nur bei dir.\nVerlässt du sie, endet sie für alle Spieler."
                 : "Die Partie läuft für die anderen Spieler weiter.\nVerlässt du sie, bist du nicht mehr dabei.";
}

// Empty outside a mission, which also blanks the goal text. The index check protects goal_line.
std::string mission_goal_text(const Sim& sim, Index local) {
  if (!sim.mission || local >= sim.players.size()) return {};
  return sim.mission->title + "\n" + goal_line(sim, sim.mission->goal, local);
}

}  // namespace brunvalder::ui
