// Poison swamps, the once-a-second elimination check and the match result.
#include <algorithm>
#include <string>
#include <vector>

#include "sim/combat.h"
#include "sim/fog.h"
#include "sim/geometry.h"
#include "sim/tick_phases.h"

namespace brunvalder {

// The unit count is read once, so units appended while the loop runs are not visited in this call.
void swamp_damage(Sim& sim, float dt) {
  if (sim.swamps.empty() || sim.showcase || sim.editor_preview) return;
  const size_t n = sim.units.size();
  for (Index i = 0; i < n; ++i) {
    Unit& u = sim.units[i];
    if (!u.alive || u.is_building() || u.docked) continue;
    const float s = swamp_intensity(sim.swamps, u.x, u.z);
    // Written as a negated comparison so that a NaN intensity is skipped as well as zero.
    if (!(s > 0.0f)) continue;
    // Loss per second at intensity 1 is 0.8 % of full health but at least 1.5: a unit with hp_max
    // 100 loses 1.5, one with 500 loses 4.
    u.hp -= s * std::fmax(0.008f * u.hp_max, 1.5f) * dt;
    if (u.owner < sim.players.size()) {
      Player& p = sim.players[u.owner];
      // The time stamp is per player, so many units in a swamp share one warning per 25 seconds of
      // sim time.
      if (sim.time - p.swamp_notice_time > 25.0f) {
        p.swamp_notice_time = sim.time;
        sim.notify_str(u.owner, "Der Giftsumpf schadet unseren Truppen!");
      }
    }
    if (sim.units[i].hp <= 0.0f) kill_unit(sim, i, false);
  }
}

namespace {

void eliminate(Sim& sim) {
  const size_t players = sim.players.size();
  for (Index p = 0; p < players; ++p) {
    if (sim.players[p].defeated) continue;
    // An unfinished building also keeps its owner in the match, since complete is not tested.
    bool has_building = false;
    for (const Unit& u : sim.units)
      if (u.alive && u.owner == p && u.is_building()) {
        has_building = true;
        break;
      }
    if (has_building) continue;
    sim.players[p].defeated = 1;
    const size_t n = sim.units.size();
    for (Index i = 0; i < n; ++i)
      if (sim.units[i].alive && sim.units[i].owner == p) kill_unit(sim, i, false);
    if (players > 2) {
      const std::string name =
          p < sim.player_names.size() ? sim.player_names[p] : "Spieler " + std::to_string(p + 1);
      const std::string text = name + " wurde besiegt.";
      for (Index k = 0; k < players; ++k) sim.notify(k, text);
    }
  }
  if (players == 0) {
    sim.winner = kNoTeamLeft;
    return;
  }
  std::vector<uint8_t> teams;
  for (const Player& p : sim.players)
    if (!p.defeated) teams.push_back(p.team);
  // unique only drops adjacent duplicates, hence the sort. Teams 1, 0, 1 become 0, 1 and the match
  // goes on; 1, 1 becomes 1 and that team wins.
  std::sort(teams.begin(), teams.end());
  teams.erase(std::unique(teams.begin(), teams.end()), teams.end());
  if (teams.size() == 1)
    sim.winner = teams.front();
  else if (teams.empty())
    sim.winner = kNoTeamLeft;
}

}  // namespace

void elimination_phase(Sim& sim, float dt) {
  sim.elimination_timer -= dt;
  if (sim.elimination_timer > 0.0f || sim.winner || sim.showcase || sim.editor_preview) return;
  // The timer restarts at a full second and drops the overshoot: with dt 0.3 it reaches -0.2 on
  // the fourth tick, so checks come 1.2 seconds apart.
  sim.elimination_timer = 1.0f;
  eliminate(sim);
  mission_checks(sim);
}

}  // namespace brunvalder
