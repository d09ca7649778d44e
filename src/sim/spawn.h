// Creating units and buildings, the placement test for buildings, and the
// point at which a unit is drawn and aimed at.
#pragma once

#include <optional>

#include "sim/sim.h"

namespace brunvalder {

// Research multipliers of an owner's upgrade bits for one faction and kind.
struct ResearchMultipliers {
  float weapons = 1.0f;  // W
  float armour = 1.0f;   // A
  float range = 1.0f;    // R
  float speed = 1.0f;    // S (units only)
};
ResearchMultipliers research_multipliers(Faction f, UnitKind k, uint32_t upgrades);

// Appends a unit (kinds outside 10..16) for player p; returns its index.
Index spawn_unit(Sim& sim, Index p, Faction f, UnitKind k, float x, float z);
// Appends a building, finished or as a construction site; returns its index.
Index spawn_building(Sim& sim, Index p, Faction f, UnitKind k, float x, float z, bool finished);
// A finished building for player 0 with player 0's faction (developer scenes).
Index spawn_building_for_first_player(Sim& sim, UnitKind k, float x, float z);

// What keeps a building from standing at a point: the first test that
// refuses it, in the order they run; None when it may stand there.
enum class PlaceBlock : uint8_t { None, MapEdge, Wall, Water, Swamp, Moor, Gold, Oil, Building, BuildOrder };

// What keeps a building of kind k from standing with its centre at (x, z);
// the worker `exempt` is left out of the prepaid-order test.
PlaceBlock placement_block(const Sim& sim, UnitKind k, float x, float z, std::optional<Index> exempt = std::nullopt);

// Whether a building of kind k may stand with its centre at (x, z); the worker
// `exempt` is left out of the prepaid-order test.
inline bool can_place_building(const Sim& sim, UnitKind k, float x, float z,
                               std::optional<Index> exempt = std::nullopt) {
  return placement_block(sim, k, x, z, exempt) == PlaceBlock::None;
}

struct Vec3 {
  float x = 0, y = 0, z = 0;
};
// Where a unit is drawn and aimed at.
Vec3 unit_position(const Unit& u);

}  // namespace brunvalder
