// The world view's map-fitted scenery, two per-frame systems of the main
// chain (after the effects, before the on-screen markers and the land):
//
// - fog_system shows the fog plane during a match with fog of war and
//   repaints its picture (fog_paint.h) at most ten times a second;
// - terrain_system, whenever the match, the map's half size or its segment
//   list changes, scales the map-covering meshes, pushes the decoration
//   rocks out for large maps and lays every wall out as rocks (wall_layout.h).
#pragma once

#include <cstdint>

#include "engine/ecs/world.h"
#include "world/fog_paint.h"
#include "world/wall_layout.h"

namespace brunvalder::world {

inline constexpr const char* kFogSystem = "brunvalder::world::fog_system";
inline constexpr const char* kTerrainSystem = "brunvalder::world::terrain_system";

// A rock of a wall; it also carries MatchObj.
struct WallVis {};

class FogSystem {
 public:
  void operator()(ecs::World& world);

 private:
  FogPainter painter_;
  uint64_t image_id_ = 0;       // the image the last repaint wrote
  uint64_t image_version_ = 0;  // its version right after that
};

class TerrainSystem {
 public:
  void operator()(ecs::World& world);

 private:
  TerrainKey key_{};
};

}  // namespace brunvalder::world
