// Fog of war of the local player's side, and the swamp intensity that cuts sight.
#pragma once

#include <cstdint>
#include <vector>

#include "sim/sim.h"

namespace brunvalder {

// Recomputes the fog cells, the units' visible flags and seen_buildings.
void update_fog(Sim& sim);
// 0 unexplored, 1 explored, 2 visible at a world point.
uint8_t fog_at(const FogGrid& fog, float x, float z);
// Strongest poison-swamp effect at a point, 0..1.
float swamp_intensity(const std::vector<Circle>& swamps, float x, float z);

}  // namespace brunvalder
