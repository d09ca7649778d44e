// Start points for slots the map does not list: the first start point turned
// about the centre in quarter and eighth turns.
#include <algorithm>
#include <cmath>

#include "maps/map_def.h"

namespace brunvalder::maps {

StartPoint start_slot(float x, float z, uint64_t j, float h) {
  constexpr float s = 0.70710677f;      // sin and cos of an eighth turn
  constexpr float c = -4.371139e-8f;    // the float cosine of a quarter turn
  float px = x, pz = z;
  switch (j) {
    case 0: break;
    case 1: px = -x; pz = -z; break;
    case 2: px = x * c - z; pz = z * c + x; break;
    case 3: px = -(x * c - z); pz = -(z * c + x); break;
    case 4: px = s * x - s * z; pz = s * z + s * x; break;
    case 5: px = -(s * x - s * z); pz = -(s * z + s * x); break;
    case 6: px = -s * x - s * z; pz = s * x - s * z; break;
    default: px = s * x + s * z; pz = s * z - s * x; break;
  }
  if (j >= 4) {
    // The eighth turns reach into the corners: pull them in to 0.85 h.
    const float d = std::sqrt(px * px + pz * pz);
    const float limit = 0.85f * h;
    if (d > limit) {
      px = px / d * limit;
      pz = pz / d * limit;
    }
  }
  const float edge = 0.9f * h;
  px = std::clamp(px, -edge, edge);
  pz = std::clamp(pz, -edge, edge);
  return {px, pz};
}

}  // namespace brunvalder::maps
