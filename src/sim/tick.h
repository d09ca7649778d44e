// Advancing a match: one sub-step of the whole game.
#pragma once

#include "sim/sim.h"

namespace brunvalder {

// Advances the match by dt seconds: time, supply, avoidance, every unit and
// building, hits, swamps, separation, projectiles, computer players, fog,
// and once a second elimination, victory and the mission.
void tick(Sim& sim, float dt);

}  // namespace brunvalder
