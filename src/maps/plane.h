// Internal helpers for points on the ground plane, shared by the map sources.
#pragma once

#include <cmath>
#include <limits>

#include "maps/map_def.h"

namespace brunvalder::maps::detail {

inline float distance(float ax, float az, float bx, float bz) {
  const float dx = ax - bx, dz = az - bz;
  return std::sqrt(dx * dx + dz * dz);
}

// Unit vector from the centre toward (x, z); (0, 0) at the centre, where the
// reciprocal length is not a finite positive number.
inline StartPoint direction(float x, float z) {
  const float len = std::sqrt(x * x + z * z);
  const float recip = 1.0f / len;
  if (!(std::isfinite(recip) && recip > 0.0f)) return {0.0f, 0.0f};
  return {x / len, z / len};
}

// Smallest clearance over the items: NaN values are left out, and an empty
// list gives infinity.
template <class List, class Clearance>
float min_clearance(const List& items, Clearance clearance) {
  float best = std::numeric_limits<float>::infinity();
  for (const auto& item : items) {
    const float c = clearance(item);
    if (c < best) best = c;
  }
  return best;
}

}  // namespace brunvalder::maps::detail
