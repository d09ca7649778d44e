// The effect interface of the world view: the effect record, the material
// maker for effect sprites, and the spawners that world synchronisation calls
// for particles, debris and the events of the game. The spawners stay empty
// until the effect system that animates and removes effects is in place, so
// no effect entity can outlive its life meanwhile.
#pragma once

#include <array>
#include <cstdint>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/ecs/world.h"
#include "engine/render/assets.h"
#include "engine/render/image.h"
#include "engine/render/material.h"
#include "models/gpu_models.h"
#include "sim/records.h"
#include "textures_gpu/textures_gpu.h"

namespace brunvalder::world {

namespace render = brunvalder::engine::render;


// What an effect does over its life: a tag and up to seven values.
struct FxKind {
  enum Tag : uint32_t {
    Fireball = 0, Smoke = 1, Plume = 2, Flash = 3, Ring = 4, Spark = 5, Debris = 6, Light = 7,
    Beam = 8, Marker = 9,
  };
  uint32_t tag = Flash;
  std::array<float, 7> values{};

  static FxKind smoke(glm::vec3 v, float from, float to) { return {Smoke, {v.x, v.y, v.z, from, to}}; }
  static FxKind plume(glm::vec3 v, float from, float to) { return {Plume, {v.x, v.y, v.z, from, to}}; }
  static FxKind flash(float size) { return {Flash, {size}}; }
  static FxKind spark(glm::vec3 v, float width) { return {Spark, {v.x, v.y, v.z, width}}; }
};

// An unlit, double-sided, fog-free material of `sprite` times `colour`
// (linear RGBA), alpha-blended or additive; a new material on every call.
render::Handle<render::StandardMaterial> add_fx_material(
    render::Assets<render::StandardMaterial>& materials, const render::Handle<render::Image>& sprite,
    glm::vec4 colour, bool additive);

// One camera-facing effect.
void spawn_fx(ecs::Commands& commands, const models::Prims& prims, glm::vec3 position, float scale,
              const render::Handle<render::StandardMaterial>& material, glm::vec4 colour, float lifetime,
              float delay, FxKind kind);
// One tumbling piece of debris.
void spawn_debris(ecs::Commands& commands, const models::MeshHandle& mesh,
                  const render::Handle<render::StandardMaterial>& material, glm::vec3 position, float size,
                  glm::vec3 velocity, float life);
// The effects of one game event that the local player may see.
void spawn_event_fx(ecs::Commands& commands, const models::Prims& prims, const models::Mats& mats,
                    const textures::FxTex& sprites, render::Assets<render::StandardMaterial>& materials,
                    const SimEvent& event);

}  // namespace brunvalder::world
