// The simulation's random generator: one 64-bit xorshift state per thread.
// Every random number of the simulation is one draw of it.
#pragma once

#include <cstdint>

namespace brunvalder {

inline constexpr uint64_t kRngStart = 0x9E3779B97F4A7C15ull;

// A number in [0, 1) with 24 random bits.
float rng_draw();
void rng_seed(uint64_t state);
uint64_t rng_state();

}  // namespace brunvalder
