// Point-to-segment distance shared by the grid, line tests, placement and push-out.
#pragma once

#include <cmath>

#include "nav/nav_types.h"

namespace brunvalder {

// Nearest point of the segment to (px, pz); the first end when the segment
// is shorter than 1e-3 (squared length below 1e-6).
inline void segment_nearest(const Segment& s, float px, float pz, float& nx, float& nz) {
  const float bx = s.x1 - s.x0, bz = s.z1 - s.z0;
  const float l = bx * bx + bz * bz;
  if (l < 1e-6f) {
    nx = s.x0;
    nz = s.z0;
    return;
  }
  float t = ((px - s.x0) * bx + (pz - s.z0) * bz) / l;
  t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
  nx = s.x0 + t * bx;
  nz = s.z0 + t * bz;
}

inline float segment_distance(const Segment& s, float px, float pz) {
  float nx, nz;
  segment_nearest(s, px, pz, nx, nz);
  const float dx = px - nx, dz = pz - nz;
  return std::sqrt(dx * dx + dz * dz);
}

// Distance minus the segment's half-thickness.
inline float segment_clearance(const Segment& s, float px, float pz) {
  return segment_distance(s, px, pz) - s.width;
}

}  // namespace brunvalder
