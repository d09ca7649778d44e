// Level-of-detail selection.
#include "engine/render/lod.h"

#include <cmath>
#include <limits>

namespace brunvalder::engine::render {

// Measures how large a sphere looks on screen and picks the coarser level that fits. A size that
// cannot be computed becomes infinity, which is below no threshold, so select_lod answers -1.
float screen_diameter(const Projection& proj, float viewport_height, float radius, float distance) {
  constexpr float kHuge = std::numeric_limits<float>::infinity();
  if (!(radius >= 0.0f) || !(viewport_height > 0.0f) || !std::isfinite(radius)) return kHuge;
  float px;
  if (proj.orthographic) {
    if (!(proj.ortho.height > 0.0f)) return kHuge;
    px = 2.0f * radius * viewport_height / proj.ortho.height;
  } else {
    if (!(distance > radius)) return kHuge;
    const float t = std::tan(proj.perspective.fov_y * 0.5f);
    if (!(t > 0.0f)) return kHuge;
    // Radius 1 at distance 10 with a 90 degree view, 1000 pixels tall, gives 100.
    px = radius * viewport_height / (distance * t);
  }
  return std::isfinite(px) ? px : kHuge;
}

int select_lod(const MeshLod& lod, float pixels) {
  int best = -1;
  for (size_t i = 0; i < lod.levels.size(); ++i) {
    const float below = lod.levels[i].below_pixels;
    if (!(pixels < below)) continue;
    // The strict comparison keeps the earlier of two equal thresholds.
    if (best < 0 || below < lod.levels[static_cast<size_t>(best)].below_pixels) best = static_cast<int>(i);
  }
  return best;
}

}  // namespace brunvalder::engine::render
