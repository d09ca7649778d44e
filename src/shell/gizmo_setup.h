// The marker lines (selection rings, order lines) are drawn in front of the
// scene: terrain, units and buildings never hide them.
#pragma once

#include "engine/ecs/world.h"

namespace brunvalder {

inline constexpr const char* kSetupGizmos = "brunvalder::setup_gizmos";

// Start-up system: depth bias -1 for the default line group; nothing else of
// the line configuration changes.
void setup_gizmos(ecs::World& world);

}  // namespace brunvalder
