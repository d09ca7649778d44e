// The effects of the world view: the effect record every effect entity
// carries, the material maker for effect sprites, and the spawners that world
// synchronisation, the construction decoration and the event effects call.
// fx_system (fx_system.h) animates the effects and removes them when their
// life is over; despawning an effect drops the last handle of a material it
// made, so the store releases it.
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
//   Fireball, Smoke, Plume: velocity (3), start scale, end scale
//   Flash: size · Ring: growth · Light: peak intensity · Beam: width
//   Spark: velocity (3), width
//   Debris: velocity (3), angular velocity (3), size
//   Marker: nothing
struct FxKind {
  enum Tag : uint32_t {
    Fireball = 0, Smoke = 1, Plume = 2, Flash = 3, Ring = 4, Spark = 5, Debris = 6, Light = 7,
    Beam = 8, Marker = 9,
  };
  uint32_t tag = Flash;
  std::array<float, 7> values{};

  static FxKind fireball(glm::vec3 v, float from, float to) { return {Fireball, {v.x, v.y, v.z, from, to}}; }
  static FxKind smoke(glm::vec3 v, float from, float to) { return {Smoke, {v.x, v.y, v.z, from, to}}; }
  static FxKind plume(glm::vec3 v, float from, float to) { return {Plume, {v.x, v.y, v.z, from, to}}; }
  static FxKind flash(float size) { return {Flash, {size}}; }
  static FxKind ring(float growth) { return {Ring, {growth}}; }
  static FxKind spark(glm::vec3 v, float width) { return {Spark, {v.x, v.y, v.z, width}}; }
  static FxKind debris(glm::vec3 v, glm::vec3 w, float size) {
    return {Debris, {v.x, v.y, v.z, w.x, w.y, w.z, size}};
  }
  static FxKind light(float peak) { return {Light, {peak}}; }
  static FxKind beam(float width) { return {Beam, {width}}; }
  static FxKind marker() { return {Marker, {}}; }

  // The velocity of the moving kinds.
  glm::vec3 velocity() const { return {values[0], values[1], values[2]}; }
  void set_velocity(glm::vec3 v) {
    values[0] = v.x;
    values[1] = v.y;
    values[2] = v.z;
  }
  friend bool operator==(const FxKind&, const FxKind&) = default;
};

// The life of one effect entity.
struct FxLife {
  render::Handle<render::StandardMaterial> material;  // recoloured each frame; empty for lights and debris
  FxKind kind;
  glm::vec4 colour{1.0f};  // linear RGBA, may exceed 1 (bloom)
  float age = 0.0f;
  float lifetime = 0.0f;   // removed when `age` reaches it
  float delay = 0.0f;      // nothing happens while it is above 0
  float phase = 0.0f;      // turn about the view axis of camera-facing effects
  float spin = 0.0f;       // radians per second
};

// An unlit, double-sided, fog-free material of `sprite` times `colour`
// (linear RGBA), alpha-blended or additive; a new material on every call.
render::Handle<render::StandardMaterial> add_fx_material(
    render::Assets<render::StandardMaterial>& materials, const render::Handle<render::Image>& sprite,
    glm::vec4 colour, bool additive);

// One camera-facing effect on the effect square: drawn at `scale` at once, or
// at scale 0 until a positive delay has passed. Two generator draws.
void spawn_fx(ecs::Commands& commands, const models::Prims& prims, glm::vec3 position, float scale,
              const render::Handle<render::StandardMaterial>& material, glm::vec4 colour, float lifetime,
              float delay, FxKind kind);
// One tumbling piece of debris in a random orientation, turning about a random
// axis at 4 to 12 radians per second. Eight or more generator draws.
void spawn_debris(ecs::Commands& commands, const models::MeshHandle& mesh,
                  const render::Handle<render::StandardMaterial>& material, glm::vec3 position, float size,
                  glm::vec3 velocity, float life);
// The effects of one game event that the local player may see.
void spawn_event_fx(ecs::Commands& commands, const models::Prims& prims, const models::Mats& mats,
                    const textures::FxTex& sprites, render::Assets<render::StandardMaterial>& materials,
                    const SimEvent& event);

// Event sizes are clamped into [minimum, kMaxFxSize] (a non-finite size counts
// as the minimum), so a size from the network can neither blow up the
// particle counts nor make a transform non-finite.
inline constexpr float kMaxFxSize = 16.0f;
// Hero ability radii beyond the largest map are clamped to it.
inline constexpr float kMaxFxRadius = 400.0f;
float clamp_fx_size(float size, float minimum, float maximum = kMaxFxSize);
// `x` truncated to a count, 0 for negative or non-finite values.
uint32_t fx_count(float x);

}  // namespace brunvalder::world
