// The simulation step: advances the running match every frame by the frame
// time (at most 0.1 s) times the game speed, in equal steps of at most
// 0.05 s. Nothing happens in the menus, while paused, on a network client or
// for the map editor's preview.
#pragma once

#include "engine/ecs/world.h"
#include "sim/step_driver.h"

namespace brunvalder {

inline constexpr const char* kSimSystem = "brunvalder::sim_system";

// What the frame's resources say about stepping.
StepGate step_gate(ecs::World& world);

void sim_system(ecs::World& world);

}  // namespace brunvalder
