// Components and small resources of the world view: the markers of match and
// start-up entities, the animation components that spawn_model hangs on limbs
// and parts, the construction site record of a building model, and the scene
// models and primitive meshes over renderer handles.
#pragma once

#include <array>
#include <map>
#include <cstdint>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/ecs/world.h"
#include "engine/render/lod.h"
#include "engine/render/transform.h"
#include "models/gpu_models.h"

namespace brunvalder::world {

namespace render = brunvalder::engine::render;

// Every top-level entity of the current match; all go when the match changes.
struct MatchObj {};

// A limb that swings with the walk cycle and the strikes of its model.
struct Limb {
  glm::quat base{1.0f, 0.0f, 0.0f, 0.0f};
  ecs::Entity owner;  // the model root
  uint8_t kind = 0;   // 1..11
};
// A limb that the world synchronisation turns to the unit's own aim angle.
struct Aim {};
// A turret limb: turned toward the unit's target, or sweeping while idle.
struct TurretMount {
  float phase = 0.0f;  // limb phase + model phase
  float rate = 0.0f;
  float amplitude = 0.0f;
};
// A limb rocking to and fro about `axis`.
struct Sway {
  glm::quat base{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 axis{0.0f};
  float amplitude = 0.0f;
  float rate = 0.0f;
  float phase = 0.0f;
};
// A limb turning steadily (rigid at speed 0).
struct Spin {
  glm::vec3 axis{0.0f};
  float speed = 0.0f;  // radians per second
};
// A part of a building that assembles itself while the site is built.
struct BuildPart {
  render::Transform final_transform;
  ecs::Entity owner;      // the model root
  float threshold = 1.0f; // progress at which the part stands in place
  float seed = 0.0f;      // [0, 1)
  bool effect = false;    // effect parts pop in unanimated
};
// A flickering, blinking or pulsing effect part.
struct PartFx {
  ecs::Entity owner;
  glm::vec3 base_scale{1.0f};
  float phase = 0.0f;  // [0, 10)
  uint8_t kind = 0;
};

// The construction state of a building model, on its root.
struct BuildSite {
  std::vector<glm::vec3> workers;  // at most kMaxSiteWorkers, relative to the site
  float progress = 0.0f;
  float radius = 0.0f;
  bool player_colour = true;
  uint8_t colour = 0;
  bool complete = false;
  bool decorated = false;
  uint8_t faction = 0;
};
inline constexpr size_t kMaxSiteWorkers = 4;

// Start-up entities laid out for a map of half size 300.
struct MapScaled {};
// The plane that carries the fog-of-war image.
struct FogPlane {};
// A decoration rock around the map, with its place for half size 300.
struct DecorRock {
  glm::vec3 base{0.0f};
};

// The fog-of-war image and the material that shows it.
struct FogTex {
  render::Handle<render::Image> fog_image;
  render::Handle<render::StandardMaterial> fog_material;
};

// One model design over renderer meshes.
using SceneModel = geom::SceneModelT<models::MeshHandle>;

// The scene models over renderer meshes, made from `ModelSet` whenever it is
// built; the assets keep every library mesh alive.
struct SceneModels {
  models::ModelAssets assets;
  std::map<uint64_t, render::MeshLod> lods;  // coarser levels by mesh id

  const SceneModel* find(uint8_t faction, uint8_t kind) const;
};

}  // namespace brunvalder::world
