// Placement helpers of the mission start, shared with their tests.
#pragma once

#include "sim/sim.h"

namespace brunvalder::campaign::detail {

// Unit vector from a point toward the map centre; (0, 0) at the centre.
Vec2 toward_centre(Vec2 s);

// Moves the point out of every wall and water segment of the match to at
// least the segment's width plus the margin. Up to three passes over the
// segments; a pass only follows one that moved the point.
Vec2 push_out(const Sim& sim, Vec2 p, float margin);

}  // namespace brunvalder::campaign::detail
