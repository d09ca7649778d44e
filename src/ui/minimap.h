// The minimap: a 200 × 200 picture of the whole map, turned with the camera
// so that its top is where the camera looks: fog of war, poison swamps,
// moors, walls, water, resource nodes, units and the outline of the ground
// the 3D view shows. The painter is a pure function over the game state; the
// system redraws at most every 0.12 s during a match and copies the pixels
// into the HUD's minimap image.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/ecs/world.h"
#include "hud_geometry/hud_geometry.h"
#include "sim/sim.h"

namespace brunvalder::ui {

// Steps of one wall or water segment, and sample points of one outline line.
inline constexpr uint64_t kMaxSegmentSteps = 600;
inline constexpr uint64_t kMaxLineSteps = 600;

// A pixel word: red in bits 0–7, green 8–15, blue 16–23, alpha 24–31 (so the
// bytes in memory read red, green, blue, alpha).
constexpr uint32_t pixel_word(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | uint32_t(a) << 24;
}

// The game's map square in the picture, by the projection that clicks on the
// minimap take back to the ground.
struct MinimapFrame : MinimapProjection {
  static MinimapFrame of(const Sim& sim, float yaw);
  // (x, z) of the centre of pixel (column i, row j).
  glm::vec2 pixel_world(int i, int j) const;
};

// The view outline's corner on the ground: where a screen ray meets y = 0,
// else the camera focus.
struct ScreenRay {
  glm::vec3 origin;
  glm::vec3 direction;
};
glm::vec2 ground_point(const std::optional<ScreenRay>& ray, glm::vec3 focus);

// Paints the whole picture: rows from the top, `kMinimapPx`² words. The view
// outline joins the four ground points (x, z) in order.
std::vector<uint32_t> paint_minimap(const Sim& sim, float yaw, const std::array<glm::vec2, 4>& view);

void minimap_system(ecs::World& world);

}  // namespace brunvalder::ui
