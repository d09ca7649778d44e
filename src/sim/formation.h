// Group moves in block formation, patrol goals, pushing points clear of walls
// and water, and a player's nearest main building.
#pragma once

#include <optional>
#include <vector>

#include "sim/sim.h"

namespace brunvalder {

// Gives every alive non-building, non-Drone unit of the list a slot in a
// square block centred on (x, z) facing the way of travel, and a move
// (or attack-move) order to it.
void move_group(Sim& sim, const std::vector<Index>& list, float x, float z, bool attack_move);

// One far patrol point per listed unit, keeping the group's shape up to 14.
std::vector<Vec2> patrol_goals(const Sim& sim, const std::vector<Index>& list, float x, float z);

// The point moved out of every wall and water segment by at least the
// segment's width plus `clearance` (at most three passes).
Vec2 push_clear(const Sim& sim, Vec2 p, float clearance);

// The player's nearest alive, complete main building, or none.
std::optional<Index> nearest_main_building(const Sim& sim, Index player, float x, float z);

}  // namespace brunvalder
