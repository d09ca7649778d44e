// Thread-local xorshift generator.
#include "sim/rng.h"

namespace brunvalder {

namespace {
// Steps one xorshift state per thread; a state of zero would stay zero.
thread_local uint64_t g_state = kRngStart;
}

float rng_draw() {
  uint64_t x = g_state;
  x ^= x << 13;
  x ^= x >> 7;
  x ^= x << 17;
  g_state = x;
  // The top 24 bits fit a float exactly, so the result stays below 1.
  return static_cast<float>(x >> 40) * (1.0f / 16777216.0f);
}

void rng_seed(uint64_t state) { g_state = state; }
uint64_t rng_state() { return g_state; }

}  // namespace brunvalder
