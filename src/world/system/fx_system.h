// The effect system: every frame each effect entity (FxLife) moves, grows,
// turns to the camera, changes colour and fades over its life, and is removed
// when its life is over. Nothing changes while the game is paused.
#pragma once

#include <cstdint>
#include <unordered_set>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/ecs/world.h"
#include "engine/render/light.h"
#include "engine/render/transform.h"
#include "world/system/fx.h"

namespace brunvalder::world {

// The colour ramp of fireballs and sparks: white-hot at 0, dull red at 1.
glm::vec3 fire_ramp(float u);
// Smoothstep of x clamped to [0, 1].
float smooth01(float x);

// What one frame of the system shares between all effects.
struct FxFrame {
  float dt = 0.0f;
  glm::quat q{1, 0, 0, 0};              // the main camera's rotation
  glm::vec3 forward{0, 0, -1}, right{1, 0, 0}, up{0, 1, 0};
  float k_fireball = 1.0f, k_smoke = 1.0f, k_spark = 1.0f, k_plume = 1.0f;  // damping factors
};
FxFrame fx_frame(float dt, glm::quat camera_rotation);

// The colour an effect shows this frame: RGB and the alpha factor.
struct FxShade {
  glm::vec3 rgb{1.0f};
  float m = 1.0f;
};
// Advances one effect by one frame: its delay, or its age with motion, scale,
// rotation and light. nullopt while it waits out its delay.
std::optional<FxShade> advance_fx(FxLife& fx, render::Transform& t, render::PointLight* light, const FxFrame& f);
// The material colour of a shade: alpha-blended materials fade by alpha,
// additive ones by darkening.
render::Color shade_colour(const FxShade& s, float alpha, render::AlphaMode mode);

// Material ids recoloured this frame, kept between frames so that a steady
// frame allocates nothing.
struct FxScratch {
  std::unordered_set<uint64_t> recoloured;
};

void fx_system(ecs::World& world);

}  // namespace brunvalder::world
