// Opening the editor and the frozen preview match of the edited map.
#include <string_view>

#include "editor/editor.h"
#include "sim/fog.h"
#include "sim/new_game.h"
#include "sim/rng.h"
#include "sim/spawn.h"
#include "util/hash.h"

namespace brunvalder::editor {

namespace {

// Builds a match from an edited map so that the editor can show the map as a game. The map text
// seeds the random numbers, then the players, the map, the headquarters and the fog are set up in
// that order. Opening a map first copies it into the editor state, and a rebuild makes the whole
// match anew from that copy.
Player preview_player(uint8_t team, Faction faction) {
  Player p;
  p.gold = 0.0f;
  p.oil = 0.0f;
  p.income = 1.0f;
  p.supply_used = 0;
  p.supply_cap = 0;
  p.alert_time = -99.0f;
  p.swamp_notice_time = 0.0f;
  p.team = team;
  p.faction = faction;
  return p;
}

// Factions of the players beyond the first two, by index modulo 3.
constexpr Faction kExtraFactions[3] = {faction::Orks, faction::Menschen, faction::Elfen};

}  // namespace

Sim preview_sim(const maps::MapDef& map) {
  // The same map text always lays out the same gold veins.
  rng_seed(fnv1a64(maps::map_to_text(map)) | 1u);

  Sim sim;
  sim.stats.assign(2, PlayerStats{});
  sim.player_names = {"Karteneditor", "–"};
  sim.map_name = map.name;
  sim.editor_preview = 1;
  sim.reveal_all = 1;
  sim.ai_enabled = 0;
  sim.players = {preview_player(0, faction::Menschen), preview_player(0, faction::Elfen)};

  load_map(sim, map);

  // Two players exist even on a map without starts. Further ones go by index: 2 gives Elfen, 3
  // Orks, 4 Menschen. The loop below indexes players by start, so there must be at least as many.
  while (sim.players.size() < map.starts.size()) {
    const size_t i = sim.players.size();
    sim.players.push_back(preview_player(static_cast<uint8_t>(i), kExtraFactions[i % 3]));
    sim.stats.push_back(PlayerStats{});
  }
  for (size_t i = 0; i < map.starts.size(); ++i) {
    const maps::StartPoint& s = map.starts[i];
    sim.starts.push_back({s.x, s.z});
    spawn_building(sim, i, sim.players[i].faction, kind::Hq, s.x, s.z, true);
  }
  update_fog(sim);
  return sim;
}

void rebuild_preview(const EditorState& state, GameRes& game) { game.replace(preview_sim(state.map)); }

// Mirror mode comes back on, and naming and a deletion waiting for its confirmation end here.
Sim open_editor(EditorState& state, const maps::MapDef& map) {
  state.map = map;
  state.mirror = true;
  state.naming = false;
  state.brush = 1;
  state.confirm_delete = false;
  state.status = std::string(kEditHint);
  return preview_sim(state.map);
}

void edit_map(EditorState& state, GameRes& game, const maps::MapDef& map) { game.replace(open_editor(state, map)); }

}  // namespace brunvalder::editor
