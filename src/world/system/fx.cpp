// Effect materials and the spawners of single effects.
#include "world/system/fx.h"

#include <algorithm>
#include <cmath>

#include "engine/render/color.h"
#include "engine/render/render.h"
#include "world/system/components.h"
#include "world/system/quat.h"
#include "world/system/random.h"

namespace brunvalder::world {

namespace {

// Builds the materials and entities of single effects and limits the numbers that feed them. Both
// spawners put the whole future of an effect into an FxLife record, draw its turn and spin through
// draw_spin, and queue the entity with MatchObj so that it goes with the match.
constexpr float kTwoPi = 6.2831855f;

// A turn about the view axis and its rate, as every sprite gets them.
void draw_spin(FxLife& life) {
  life.phase = kTwoPi * rand01();
  // Gives -0.6 to 0.6 radians per second, so sprites turn either way; a draw of 0.75 gives 0.3.
  life.spin = (rand01() - 0.5f) * 1.2f;
}

}  // namespace

float clamp_fx_size(float size, float minimum, float maximum) {
  // std::clamp would let NaN through. Positive infinity also becomes the minimum, not the maximum.
  if (!std::isfinite(size)) return minimum;
  return std::clamp(size, minimum, maximum);
}

uint32_t fx_count(float x) {
  // The negated comparison catches NaN as well as zero and negative values; 2.9 becomes 2.
  if (!(x > 0.0f) || !std::isfinite(x)) return 0;
  return static_cast<uint32_t>(x);
}

render::Handle<render::StandardMaterial> add_fx_material(
    render::Assets<render::StandardMaterial>& materials, const render::Handle<render::Image>& sprite,
    glm::vec4 colour, bool additive) {
  render::StandardMaterial m;
  m.base_color = render::Color::linear(colour.r, colour.g, colour.b, colour.a);
  m.base_color_texture = sprite;
  m.alpha_mode = additive ? render::AlphaMode::Add : render::AlphaMode::Blend;
  m.unlit = true;
  m.double_sided = true;
  m.cull_mode = render::CullMode::None;
  m.fog_enabled = false;
  return materials.add(std::move(m));
}

void spawn_fx(ecs::Commands& commands, const models::Prims& prims, glm::vec3 position, float scale,
              const render::Handle<render::StandardMaterial>& material, glm::vec4 colour, float lifetime,
              float delay, FxKind kind) {
  FxLife life{material, kind, colour, 0.0f, lifetime, delay};
  draw_spin(life);
  render::Transform t = render::Transform::from_translation(position);
  // FxLife does not keep `scale`, so for a delayed effect the value is lost and its later size has
  // to come from `kind`.
  t.scale = glm::vec3(delay > 0.0f ? 0.0f : scale);
  commands.spawn_with(render::Mesh3d{prims.quad}, render::Material3d{material}, t, std::move(life), MatchObj{});
}

void spawn_debris(ecs::Commands& commands, const models::MeshHandle& mesh,
                  const render::Handle<render::StandardMaterial>& material, glm::vec3 position, float size,
                  glm::vec3 velocity, float life) {
  // Drawn into variables first because the operands of a product may be evaluated in either order,
  // which would make the sequence of draws unspecified.
  const float g1 = rand01(), g2 = rand01();
  render::Transform t = render::Transform::from_translation(position);
  t.rotation = axis_angle({1, 0, 0}, 6.0f * g1) * axis_angle({0, 1, 0}, 6.0f * g2);
  t.scale = glm::vec3(size);
  const glm::vec3 axis = rand_unit_dir();
  const float rate = rand01() * 8.0f + 4.0f;
  // The material handle stays empty because the piece uses the caller's material, which must not
  // be recoloured for a single effect.
  FxLife fx{{}, FxKind::debris(velocity, axis * rate, size), glm::vec4(1.0f), 0.0f, life, 0.0f};
  draw_spin(fx);
  commands.spawn_with(render::Mesh3d{mesh}, render::Material3d{material}, t, std::move(fx), MatchObj{});
}

}  // namespace brunvalder::world
