// Setting up a match from a map and a list of player slots.
#pragma once

#include <string>
#include <vector>

#include "maps/map_def.h"
#include "sim/sim.h"

namespace brunvalder {

struct GameSlot {
  std::string name;  // empty: "Spieler {n}" or "Computer {i}"
  uint8_t computer = 0;
  Faction faction = 0;
  uint8_t team = 0;
  friend bool operator==(const GameSlot&, const GameSlot&) = default;
};

// A new match: players, names, resource nodes, and on every start point a
// finished main building, six gathering workers and the faction's hero.
// Seeds the simulation's generator with `seed | 1`.
Sim new_game(const std::vector<GameSlot>& slots, const AiSettings& settings, uint64_t seed,
             const maps::MapDef& map);

// The terrain of the map, its gold veins and "Ketchup-Öl" wells.
void load_map(Sim& sim, const maps::MapDef& map);

// A human (faction f0, team 0) against a computer player (f1, team 1).
Sim quick_start(Faction f0, Faction f1, const AiSettings& settings, uint64_t seed,
                const maps::MapDef& map);

}  // namespace brunvalder
