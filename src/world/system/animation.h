// Part animation: limbs swing with the walk cycle and the strikes of their
// model, spinning parts turn, swaying parts rock, effect parts flicker. Each
// system writes only the local transform of the entities it animates.
#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/ecs/world.h"
#include "world/system/visuals.h"

namespace brunvalder::world {

// Angle of a swinging limb of `kind` for its model's walk values, and whether
// it turns about +Y (the head turn) instead of +X.
struct LimbSwing {
  float angle = 0.0f;
  bool about_y = false;
};
LimbSwing limb_swing(uint8_t kind, const WalkState& walk);

// Scale factor of an effect part of kind 1..4, 6 and above for its phase, the
// elapsed time, the model's drive intensity and a fresh draw `r`.
float partfx_factor(uint8_t kind, float phase, float elapsed, float drive, float r);
// Whether an effect kind draws from the generator each frame.
bool partfx_draws(uint8_t kind);
// Width and length factors of a drive flame (kind 5); (0, 0) when it is out.
struct FlameScale {
  float width = 0.0f, length = 0.0f;
};
FlameScale drive_flame(float phase, float elapsed, float drive, float r);

inline constexpr float kDefaultDrive = 0.6f;  // a model without an intensity entry

// The systems (they read ecs::Time, Visuals and Paused).
void limb_system(ecs::World& world);
void sway_system(ecs::World& world);
void spin_system(ecs::World& world);
void partfx_system(ecs::World& world);

}  // namespace brunvalder::world
