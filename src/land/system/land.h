// The land: ground, sky and light of the four climates, the map's lakes,
// rivers and moors, and its poison swamps.
//
// - setup_land (start-up, after world::setup_world) computes each climate's
//   ground texture set and sky picture, the swamp art, spawns the wide ground
//   plane and the sky dome with its sun, and inserts `LandArt`.
// - Per frame, a chain after world::terrain_system: swamp_spawn_system,
//   water_spawn_system, climate_system, swamp_anim_system. The spawners
//   rebuild their pieces only when their change key (match counter, counts,
//   a checksum) changes; the climate system re-themes the scene only when the
//   game state's climate differs from the one it applied last.
//
// - Per frame, sky_follow_system right after input::camera_system: the sky
//   dome's root takes the main camera's position (rotation and scale stay).
//
// Registration: `systems()` holds all six under their full names; the
// application's schedule tables give them their places.
//
// The pure parts (palettes, pictures, piece layout) live at the module's top
// level (palette.h, ground_art.h, decor_art.h, layout.h) and build without
// the engine.
#pragma once

#include <optional>
#include <vector>

#include "engine/ecs/schedule.h"
#include "engine/ecs/world.h"
#include "engine/render/render.h"
#include "land/layout.h"
#include "land/palette.h"
#include "world/main_cam.h"

namespace brunvalder::world {

// The root of the sky sphere and the sun; the camera keeps it on the viewer.
struct SkyDome {};

}  // namespace brunvalder::world

namespace brunvalder::land {

namespace render = brunvalder::engine::render;
using MaterialHandle = render::Handle<render::StandardMaterial>;
using MeshHandle = render::Handle<render::Mesh>;
using ImageHandle = render::Handle<render::Image>;

inline constexpr const char* kSetupLand = "brunvalder::land::setup_land";
inline constexpr const char* kSwampSpawnSystem = "brunvalder::land::swamp_spawn_system";
inline constexpr const char* kWaterSpawnSystem = "brunvalder::land::water_spawn_system";
inline constexpr const char* kClimateSystem = "brunvalder::land::climate_system";
inline constexpr const char* kSwampAnimSystem = "brunvalder::land::swamp_anim_system";
inline constexpr const char* kSkyFollowSystem = "brunvalder::land::sky_follow_system";

// Markers: the ground plane, the sky sphere, the key light (spawned by the
// world view, recoloured per climate), a water or moor piece, a swamp pool.
// KeyLight lives in world/main_cam.h.
struct GroundPlane {};
struct SkyMesh {};
struct WaterVis {};
struct SwampWater {};
// SwampPuff (layout.h) is the component of a swamp's decoration sprite.

// What setup_land hands the per-frame systems.
struct LandArt {
  std::vector<MaterialHandle> ground_materials;         // 4, index = climate
  std::vector<MaterialHandle> sky_materials;            // 4
  std::vector<MaterialHandle> puff_materials;           // 9 blended: 3 × variant + colour
  std::vector<MaterialHandle> additive_puff_materials;  // 6 additive: 2 × variant + colour
  MaterialHandle swamp_material;
  MeshHandle quad_mesh;  // 2 × 2 in the XY plane, facing +Z
};

inline constexpr float kGroundHalfSize = 4500.0f;
inline constexpr float kSkyRadius = 4500.0f;
inline constexpr float kSunDistance = 3800.0f;
inline constexpr float kSunScale = 70.0f;
// The ground texture repeats every 42 world units.
inline constexpr float kGroundUvScale = 214.285721f;

// An unlit, double-sided decoration material over a picture: additive or
// alpha-blended, affected by distance fog.
MaterialHandle add_textured_material(render::Assets<render::StandardMaterial>& materials,
                                     const ImageHandle& image, render::Color colour, bool additive);

// Start-up: the climate art, ground plane, sky dome and sun, and LandArt.
void setup_land(ecs::World& world);

// What the water system made once for the whole run.
struct WaterArt {
  std::vector<MaterialHandle> water_materials;  // 4 each, index = climate
  std::vector<MaterialHandle> shore_materials;
  std::vector<MaterialHandle> moor_materials;
  std::vector<MaterialHandle> pond_materials;
  std::vector<MaterialHandle> reed_materials;
  MeshHandle disc_mesh;       // radius 1, 48 outline vertices
  MeshHandle moor_quad_mesh;  // corners at ±1
  MeshHandle river_quad_mesh; // corners at ±0.5
  MeshHandle reed_mesh;       // five-sided cone, base radius 1, height 1
};
// The moor material's picture, the 20 materials (per climate: water, pond,
// shore, moor, reed) and the four meshes, added to the stores.
WaterArt make_water_art(render::Assets<render::Image>& images, render::Assets<render::StandardMaterial>& materials,
                        render::Assets<render::Mesh>& meshes);

// A water piece: mesh, material, transform, casts no shadow, WaterVis.
void spawn_water_piece(ecs::Commands& commands, const MeshHandle& mesh, const MaterialHandle& material,
                       const render::Transform& transform);

// The per-frame systems keep their state in themselves.
class WaterSpawnSystem {
 public:
  void operator()(ecs::World& world);

 private:
  WaterKey key_{};
  std::optional<WaterArt> art_;
};

class SwampSpawnSystem {
 public:
  void operator()(ecs::World& world);

 private:
  SwampKey key_{};
};

class ClimateSystem {
 public:
  void operator()(ecs::World& world);

 private:
  std::optional<uint8_t> applied_;
};

void swamp_anim_system(ecs::World& world);

// Every SkyDome root's translation = the main camera's translation of this
// frame; run after the camera system has placed the camera.
void sky_follow_system(ecs::World& world);

std::vector<ecs::System> systems();

}  // namespace brunvalder::land
