// The world view's random numbers: draws of the game's own thread-local
// generator, so that the model phases, particles and rocks follow from the
// same state as the simulation on this thread.
#pragma once

#include <cmath>

#include <glm/vec3.hpp>

#include "sim/rng.h"

namespace brunvalder::world {

// One draw in [0, 1).
inline float rand01() { return rng_draw(); }

// A uniformly spread unit vector by rejection (three draws per try).
inline glm::vec3 rand_unit_dir() {
  for (;;) {
    const float a = rand01(), b = rand01(), c = rand01();
    const glm::vec3 d{2.0f * a - 1.0f, 2.0f * b - 1.0f, 2.0f * c - 1.0f};
    const float l2 = d.x * d.x + d.y * d.y + d.z * d.z;
    if (l2 > 0.01f && l2 <= 1.0f) return d / std::sqrt(l2);
  }
}

// A unit vector in the ground plane (two draws); zero when the draw cannot be
// normalised.
inline glm::vec3 rand_flat_dir() {
  const float a = rand01(), b = rand01();
  const glm::vec3 d{a - 0.5f, 0.0f, b - 0.5f};
  const float l = std::sqrt(d.x * d.x + d.z * d.z);
  return l > 0.0f ? d / l : glm::vec3(0.0f);
}

}  // namespace brunvalder::world
