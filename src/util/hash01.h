// The decoration hash: a value in [0, 1] from two unsigned 32-bit integers.
// Scenery pieces (wall rocks, moors, reeds, swamp puffs) are placed with it
// instead of a random generator, so the same map always looks the same.
#pragma once

#include <cstdint>

namespace brunvalder {

constexpr float hash01(uint32_t a, uint32_t b) {
  uint32_t x = (a * 0x9e3779b9u) ^ (b * 0x85ebca6bu);
  x ^= x >> 15;
  x *= 739982445u;
  x ^= x >> 12;
  return static_cast<float>(x & 0xFFFFu) / 65535.0f;
}

}  // namespace brunvalder
