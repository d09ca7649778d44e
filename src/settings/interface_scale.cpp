// The interface scale that the window can hold.
#include "settings/interface_scale.h"

#include <algorithm>
#include <cmath>

namespace brunvalder::settings {

// Turns the chosen size and the system factor into one window scale, cutting an enlargement back
// to what the window holds.
float interface_scale(float chosen, float system_scale, uint32_t physical_width, uint32_t physical_height) {
  if (!std::isfinite(chosen) || chosen <= 0.0f) return 0.0f;
  if (!std::isfinite(system_scale) || system_scale <= 0.0f) system_scale = 1.0f;
  const float wanted = system_scale * chosen;
  if (chosen <= 1.0f) return wanted;
  const float fits = std::min(static_cast<float>(physical_width) / kLayoutWidth,
                              static_cast<float>(physical_height) / kLayoutHeight);
  // Choosing 1.5 at system scale 1 in a 1920 × 1080 window gives fits = 1.2, so 1.5 drops to 1.2.
  return std::min(wanted, std::max(system_scale, fits));
}

}  // namespace brunvalder::settings
