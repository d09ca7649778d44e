// The world view's random numbers: draws of the game's own thread-local
// generator, so that the model phases, particles and rocks follow from the
// same state as the simulation on this thread.
#pragma once

#include "sim/rng.h"

namespace brunvalder::world {

// One draw in [0, 1).
inline float rand01() { return rng_draw(); }

}  // namespace brunvalder::world
