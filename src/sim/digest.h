// The match digest: one 64-bit hash of the state a match's rules produce
// (the float bits and counters of every unit, player, node, projectile and
// computer player), for comparing two runs of the same match. simrun prints
// it; the tests compare runs by it.
#pragma once

#include <bit>
#include <cstdint>

#include "sim/sim.h"

namespace brunvalder {

// FNV-1a over the eight bytes of each added word, low byte first; a float
// adds its bit pattern as a word.
class Digest {
 public:
  void add(uint64_t v) {
    for (int i = 0; i < 8; ++i) {
      h_ ^= (v >> (8 * i)) & 0xFF;
      h_ *= 1099511628211ull;
    }
  }
  void add(float f) { add(static_cast<uint64_t>(std::bit_cast<uint32_t>(f))); }
  uint64_t value() const { return h_; }

 private:
  uint64_t h_ = 1469598103934665603ull;
};

uint64_t match_digest(const Sim& sim);

}  // namespace brunvalder
