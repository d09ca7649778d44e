// Start points for slots the map does not list.
#include <algorithm>
#include <cmath>

#include "maps/map_def.h"

namespace brunvalder::maps {

StartPoint start_slot(float x, float z, uint64_t j, float h) {
  constexpr float k = 0.70710677f;
  float px = x, pz = z;
  switch (j) {
    case 0: break;
    case 1: px = -x; pz = -z; break;
    case 2: px = -z; pz = x; break;
    case 3: px = z; pz = -x; break;
    case 4: px = k * (x - z); pz = k * (x + z); break;
    case 5: px = k * (z - x); pz = -k * (x + z); break;
    case 6: px = -k * (x + z); pz = k * (x - z); break;
    default: px = k * (x + z); pz = k * (z - x); break;
  }
  if (j >= 4) {
    const float d = std::sqrt(px * px + pz * pz);
    const float lim = 0.85f * h;
    if (d > lim) {
      px = px / d * lim;
      pz = pz / d * lim;
    }
  }
  const float c = 0.9f * h;
  px = std::clamp(px, -c, c);
  pz = std::clamp(pz, -c, c);
  return {px, pz};
}

}  // namespace brunvalder::maps
