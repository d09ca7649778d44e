// The minimap's projection and its click area.
#include "hud_geometry/hud_geometry.h"

#include <cmath>

namespace brunvalder {

namespace {

// Maps between window pixels, minimap picture points and world (x, z) points. Both window
// conversions build the projection from the half size and yaw passed in and use the same picture
// corner, so they undo each other up to rounding. Nothing is kept between calls.
constexpr float kCentre = kMinimapPx / 2.0f;
// Larger than √2: the whole map square stays inside the picture at every turn.
constexpr float kTurnMargin = 1.45f;
constexpr float kNoSizeHalfSize = 300.0f;

glm::vec2 minimap_corner(float width) { return {width - kMinimapLeftFromRight, kMinimapTop}; }

}  // namespace

MinimapProjection MinimapProjection::of(float half_size, float yaw) {
  MinimapProjection f;
  // A NaN half size fails the comparison and also becomes 300.
  f.h = half_size > 1.0f ? half_size : kNoSizeHalfSize;
  // For h = 300 this is 200 / 870 ≈ 0.23 pixels per unit, which puts a map corner about 97.5 px
  // from the centre, inside the 100 px available.
  f.s = float(kMinimapPx) / (2.0f * f.h * kTurnMargin);
  f.c = std::cos(yaw);
  f.n = std::sin(yaw);
  return f;
}

glm::vec2 MinimapProjection::to_picture(float x, float z) const {
  return {kCentre + (x * c - z * n) * s, kCentre + (x * n + z * c) * s};
}

glm::vec2 MinimapProjection::to_world(glm::vec2 picture) const {
  // Needs the nonzero scale set by `of`. The result is not clamped: at yaw 0 and h = 300, the
  // picture point (100, 0) gives about (0, -435), beyond the map edge.
  const float u = (picture.x - kCentre) / s;
  const float v = -(picture.y - kCentre) / s;
  return {u * c - v * n, -v * c - u * n};
}

bool in_minimap(glm::vec2 c, float width) {
  return c.x >= width - kMinimapLeftFromRight && c.x <= width - kMinimapRightFromRight && c.y >= kMinimapTop &&
         c.y <= kMinimapBottom;
}

glm::vec2 minimap_to_world(glm::vec2 cursor, float width, float half_size, float yaw) {
  return MinimapProjection::of(half_size, yaw).to_world(cursor - minimap_corner(width));
}

glm::vec2 minimap_to_screen(glm::vec2 world, float width, float half_size, float yaw) {
  return minimap_corner(width) + MinimapProjection::of(half_size, yaw).to_picture(world.x, world.y);
}

}  // namespace brunvalder
