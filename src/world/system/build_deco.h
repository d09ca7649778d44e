// Construction decoration: while an Orks site is built a pole with a banner
// stands on it and a cloud of dust and embers swirls over it, with dust
// spurts and a final burst; an Elfen site shows a shining bubble that shrinks
// as the building grows, announced by a circle of converging sparks.
// Menschen sites get nothing (their workers carry the parts in). Every
// decoration hangs under the site's model root and goes with it.
#pragma once

#include <array>
#include <cstdint>

#include <glm/vec4.hpp>

#include "engine/ecs/world.h"

namespace brunvalder::world {

// On every decoration entity.
struct BuildDeco {
  ecs::Entity site;  // the site's model root
  uint8_t kind = 0;  // one of the kinds below
};
inline constexpr uint8_t kDecoShell = 1, kDecoCore = 5, kDecoPuff = 7, kDecoStatic = 8;

// A puff of the Orks cloud, orbiting the site.
struct CloudPuff {
  float start_angle = 0.0f;
  float orbit_radius = 0.0f;
  float height = 0.0f;  // offset from the cloud height
  float size = 0.0f;
  float orbit_speed = 0.0f;  // radians per second
  float phase = 0.0f;        // [0, 10)
  bool ember = false;        // bright and additive, else alpha-blended dust
};

// The decoration hash of a site at (sx, sz): a value in [0, 1) per puff
// number and channel 1..7, the same for every client.
float site_hash(float n, uint8_t channel, float sx, float sz);

// One puff of the cloud as laid out before it is spawned.
struct PuffRecord {
  glm::vec4 colour{1.0f};
  CloudPuff puff;
};
inline constexpr size_t kCloudPuffs = 56;  // 34 + 12 dust, 10 embers
// The cloud of a site of radius r at (sx, sz).
std::array<PuffRecord, kCloudPuffs> cloud_layout(float r, float sx, float sz);

// Cloud height and radius of a site.
inline float cloud_height(float r) { return 0.18f * r + 1.5f; }
inline float cloud_radius(float r) { return 0.5f * r + 3.0f; }

// Progress below which a new Elfen site is greeted with sparks.
inline constexpr float kElfenSparkProgress = 0.08f;

void build_deco_system(ecs::World& world);

}  // namespace brunvalder::world
