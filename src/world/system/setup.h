// World set-up, the start-up system that builds what of the 3D scene lives for
// the whole run: the main camera and the interface camera, the key and fill
// lights, the map outline, the fog-of-war plane and image, the decoration
// rocks around the map, and the shared model, material, effect and icon
// resources. None of it belongs to a match.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/ecs/world.h"
#include "engine/render/render.h"
#include "world/system/fx.h"

namespace brunvalder::world {

inline constexpr uint32_t kShadowMapSize = 4096;
inline constexpr uint32_t kFogImageSide = 576;
inline constexpr uint8_t kFogStartAlpha = 240;
inline constexpr size_t kDecorRockCount = 420;
inline constexpr float kReferenceHalfSize = 300.0f;
// The fog plane veils everything under it: it draws after every other
// transparent mesh (water, moors, swamps, effects).
inline constexpr render::SortBias kFogPlaneSortBias{-1.0e7f};

// The key light stands in the sun direction of the sky, 100 from the origin.
inline constexpr glm::vec3 kKeyLightPosition{-62.024815f, 48.019207f, -62.024815f};
inline constexpr glm::vec3 kFillLightPosition{600.0f, 500.0f, 500.0f};

// One decoration rock as drawn from the shared generator (seven draws).
struct RockPlacement {
  glm::vec3 position{0.0f};
  glm::quat rotation{1, 0, 0, 0};
  glm::vec3 scale{1.0f};
};
RockPlacement draw_rock();

// The fog image: black at alpha 240 everywhere.
render::Image fog_image();
// The square border of the reference map, as a line list.
render::Mesh map_outline_mesh();
// The veil beyond the map's edge: a flat square ring around the fog plane, in
// the plane's own coordinates (inner half side 300, outer `kFogSkirtHalfSize`),
// so that ground past the edge looks like land never explored.
inline constexpr float kFogSkirtHalfSize = 6600.0f;
render::Mesh fog_skirt_mesh();

// The start-up system (commands, the three asset stores, the settings).
void setup_world(ecs::World& world);

}  // namespace brunvalder::world
