// Navigation: the terrain build with its grid of blocked cells, line tests,
// cached distance fields and path following.
#pragma once

#include <optional>

#include "maps/map_def.h"
#include "sim/sim.h"

namespace brunvalder {

// Copies the map's walls, water, moors, swamps, half size and backdrop into the
// game state, resets the fog and builds the navigation grid.
void build_terrain(Sim& sim, const maps::MapDef& map);

// True when the straight move from a to b keeps more than c from every segment.
bool line_clear(const std::vector<Segment>& segments, float ax, float az, float bx, float bz,
                float c);

// The point to steer to on the way to `goal` (none: stand), with the caller's
// arrival radius when the point is the goal itself.
SteerGoal follow_path(Sim& sim, Unit& unit, std::optional<Vec2> goal, float arrive, float dt);

}  // namespace brunvalder
