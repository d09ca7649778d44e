// Small float helpers shared by the simulation's steps: squared distances,
// the aim height of a unit and the faction colours of death effects.
#pragma once

#include <array>
#include <cmath>
#include <vector>

#include "nav/nav_types.h"
#include "sim/unit.h"

namespace brunvalder {

inline float dist2(float ax, float az, float bx, float bz) {
  const float dx = ax - bx, dz = az - bz;
  return dx * dx + dz * dz;
}

inline float dist2(const Unit& a, const Unit& b) { return dist2(a.x, a.z, b.x, b.z); }

// Height at which a unit is aimed at and shoots from.
inline float aim_height(const Unit& u, float time) {
  if (u.is_building()) return -4.0f;
  if (u.is_flyer()) return u.height + 0.35f * std::sin(1.4f * time + u.bob_phase);
  return u.height;
}

// Explosion colour of a faction (red, green, blue).
inline std::array<float, 3> faction_colour(Faction f) {
  switch (f) {
    case 1:
      return {1.0f, 0.28f, 0.06f};
    case 2:
      return {0.16f, 1.0f, 0.45f};
    default:
      return {1.0f, 0.72f, 0.2f};
  }
}

inline bool finite2(float x, float z) { return std::isfinite(x) && std::isfinite(z); }

}  // namespace brunvalder
