// The effect system.
#include "world/system/fx_system.h"

#include <array>
#include <cmath>

#include "engine/ecs/app.h"
#include "engine/render/render.h"
#include "phase/phase.h"
#include "world/main_cam.h"
#include "world/system/quat.h"

namespace brunvalder::world {

namespace {

// Moves every active effect forward by one frame and repaints its material. fx_system folds the
// camera's rotation and the frame time into an FxFrame and passes each effect to advance_fx, which
// updates age, velocity and transform and returns a shade, or nothing during a delay. shade_colour
// turns that shade into a material colour, once per material and frame, and effects that have
// reached their lifetime are despawned afterwards.
struct RampStop {
  float t;
  glm::vec3 rgb;
};
// The stops must rise strictly in t, because fire_ramp searches them in order and divides by the
// gap between neighbours.
constexpr std::array<RampStop, 5> kFireRamp = {{
    {0.0f,  {9.0f,  8.55f,  7.65f}},
    {0.15f, {6.0f,  4.5f,   2.1f}},
    {0.4f,  {3.0f,  1.26f,  0.3f}},
    {0.7f,  {0.72f, 0.144f, 0.036f}},
    {1.0f,  {0.03f, 0.004f, 0.0f}},
}};

// The cap stops an effect on a long frame instead of reversing it: c = 2.5 with dt = 0.5 gives 0,
// not -0.25.
float damping(float c, float dt) { return 1.0f - std::min(c * dt, 1.0f); }

// A turn by a about the Z axis; glm::quat takes w first. Multiplied onto the camera's rotation
// from the right, it rolls a sprite about the view axis.
glm::quat view_turn(float a) { return glm::quat(std::cos(a * 0.5f), 0.0f, 0.0f, std::sin(a * 0.5f)); }

void move(render::Transform& t, glm::vec3 v, float dt) { t.translation += v * dt; }

}  // namespace

glm::vec3 fire_ramp(float u) {
  for (size_t i = 1; i < kFireRamp.size(); ++i) {
    const RampStop& lo = kFireRamp[i - 1];
    const RampStop& hi = kFireRamp[i];
    if (hi.t >= u) {
      // u = 0.55 lies halfway between the stops at 0.4 and 0.7 and gives (1.86, 0.702, 0.168). The
      // clamp gives a negative u the first colour; values above 1 leave the loop and get the last.
      const float f = std::clamp((u - lo.t) / (hi.t - lo.t), 0.0f, 1.0f);
      return (1.0f - f) * lo.rgb + f * hi.rgb;
    }
  }
  return kFireRamp.back().rgb;
}

float smooth01(float x) {
  const float c = std::clamp(x, 0.0f, 1.0f);
  return c * c * (3.0f - 2.0f * c);
}

FxFrame fx_frame(float dt, glm::quat q) {
  FxFrame f;
  f.dt = dt;
  f.q = q;
  f.forward = q * glm::vec3(0, 0, -1);
  f.right = q * glm::vec3(1, 0, 0);
  f.up = q * glm::vec3(0, 1, 0);
  f.k_fireball = damping(2.5f, dt);
  f.k_smoke = damping(0.8f, dt);
  f.k_spark = damping(1.2f, dt);
  f.k_plume = damping(0.25f, dt);
  return f;
}

std::optional<FxShade> advance_fx(FxLife& fx, render::Transform& t, render::PointLight* light, const FxFrame& f) {
  const float dt = f.dt;
  // The frame that uses up the delay still counts as waiting, and its excess is not added to the
  // age: a delay of 0.02 s at 0.016 s a frame waits two frames.
  if (fx.delay > 0.0f) {
    fx.delay -= dt;
    return std::nullopt;
  }
  fx.age += dt;
  // A lifetime of zero or less counts as finished, which avoids the division; the cap keeps the
  // last frame from overshooting the end values.
  const float t01 = fx.lifetime > 0.0f ? std::min(fx.age / fx.lifetime, 1.0f) : 1.0f;
  fx.phase += fx.spin * dt;
  const glm::quat billboard = f.q * view_turn(fx.phase);
  FxShade out{glm::vec3(fx.colour), 1.0f};
  // The slots depend on the tag. Moving kinds keep velocity in 0 to 2, and puffs their start and
  // end scale in 3 and 4; debris has its spin in 3 to 5 and its size in 6.
  auto& p = fx.kind.values;
  const glm::vec3 v = fx.kind.velocity();
  switch (fx.kind.tag) {
    case FxKind::Fireball: {
      move(t, v, dt);
      fx.kind.set_velocity(v * f.k_fireball);
      const float e = 1.0f - t01;
      t.scale = glm::vec3(p[3] + (p[4] - p[3]) * (1.0f - e * e * e));
      t.rotation = billboard;
      out.rgb *= fire_ramp(t01);
      out.m = 1.0f - smooth01((t01 - 0.6f) / 0.39999998f);
      break;
    }
    case FxKind::Smoke:
      move(t, v, dt);
      fx.kind.set_velocity(v * f.k_smoke);
      t.scale = glm::vec3(p[3] + (p[4] - p[3]) * std::sqrt(t01));
      t.rotation = billboard;
      out.m = smooth01(t01 / 0.15f) * (1.0f - smooth01((t01 - 0.4f) / 0.6f));
      break;
    case FxKind::Plume:
      move(t, v, dt);
      // Damps the vertical speed alone, so a plume keeps its sideways drift as its rise slows.
      p[1] = v.y * f.k_plume;
      t.scale = glm::vec3(p[3] + (p[4] - p[3]) * std::pow(t01, 0.7f));
      t.rotation = billboard;
      out.m = smooth01(t01 / 0.2f) * (1.0f - smooth01((t01 - 0.45f) / 0.55f));
      break;
    case FxKind::Flash:
      t.scale = glm::vec3((0.6f + 0.8f * t01) * 6.0f * p[0]);
      t.rotation = billboard;
      out.m = (1.0f - t01) * (1.0f - t01);
      break;
    case FxKind::Ring: {
      const float e = 1.0f - t01;
      t.scale = glm::vec3(1.0f + 16.0f * p[0] * (1.0f - e * e));
      out.m = std::pow(e, 1.5f);
      break;
    }
    case FxKind::Spark: {
      move(t, v, dt);
      const glm::vec3 w = v * f.k_spark;
      fx.kind.set_velocity(w);
      const float speed = glm::length(w);
      t.scale = {2.0f * p[3], 2.0f * p[3] * (1.0f + 0.12f * speed), 1.0f};
      // The streak's local Y follows the on-screen direction of its flight.
      const glm::vec3 flat = w - glm::dot(w, f.forward) * f.forward;
      // The angle runs from screen up towards screen right, opposite to view_turn, hence the minus
      // below: flight to the right gives 90 degrees, and a turn by -90 takes local Y to the right.
      const float a = std::atan2(glm::dot(flat, f.right), glm::dot(flat, f.up));
      t.rotation = f.q * view_turn(-a);
      out.rgb = fire_ramp(0.8f * t01);
      out.m = 1.0f - t01;
      break;
    }
    case FxKind::Debris: {
      move(t, v, dt);
      glm::vec3 w = v;
      w.y -= 20.0f * dt;
      fx.kind.set_velocity(w * f.k_smoke);
      t.scale = glm::vec3(p[6] * std::sqrt(std::max(1.0f - t01, 0.0f)));
      const glm::vec3 turn = glm::vec3(p[3], p[4], p[5]) * dt;
      const float n2 = glm::dot(turn, turn);
      // Without spin there is no axis to normalise, and dividing by n would spoil the rotation.
      if (n2 != 0.0f) {
        const float n = std::sqrt(n2);
        t.rotation = axis_angle(turn / n, n) * t.rotation;
      }
      break;
    }
    case FxKind::Light:
      if (light) light->intensity = p[0] * (1.0f - t01) * (1.0f - t01);
      break;
    case FxKind::Beam: {
      const float w = p[0] * (1.0f - 0.6f * t01);
      t.scale.x = w;
      t.scale.y = w;
      out.m = 1.0f - t01;
      break;
    }
    case FxKind::Marker: {
      const float h = 4.0f * (1.0f - t01) + 0.5f;
      t.scale = {h, 1.0f, h};
      out.m = 1.0f - t01;
      break;
    }
    default:
      break;
  }
  return out;
}

render::Color shade_colour(const FxShade& s, float alpha, render::AlphaMode mode) {
  if (mode == render::AlphaMode::Blend) return render::Color::linear(s.rgb.r, s.rgb.g, s.rgb.b, alpha * s.m);
  return render::Color::linear(s.rgb.r * s.m, s.rgb.g * s.m, s.rgb.b * s.m, 1.0f);
}

void fx_system(ecs::World& world) {
  glm::quat q{1, 0, 0, 0};
  // Without exactly one main camera the identity rotation stays in use.
  if (auto cam = world.query<MainCam, render::Transform>().single())
    q = world.get<render::Transform>(*cam)->rotation;
  if (world.resource<Paused>().value) return;
  auto* materials = &world.resource<render::Assets<render::StandardMaterial>>();
  if (!world.has_resource<FxScratch>()) world.insert_resource(FxScratch{});
  auto& seen = world.resource<FxScratch>().recoloured;
  seen.clear();

  const FxFrame f = fx_frame(world.resource<ecs::Time>().delta, q);
  auto& commands = world.commands();
  world.each<FxLife, render::Transform>([&](ecs::Entity e, FxLife& fx, render::Transform& t) {
    const std::optional<FxShade> shade = advance_fx(fx, t, world.get<render::PointLight>(e), f);
    if (!shade) return;
    // The first active effect with a material sets its colour for this frame. Delayed effects have
    // returned by now, so they cannot claim it.
    if (fx.material && seen.insert(fx.material.id()).second) {
      if (auto* m = materials->get_mut(fx.material)) m->base_color = shade_colour(*shade, fx.colour.a, m->alpha_mode);
    }
    if (fx.age >= fx.lifetime) commands.despawn(e);
  });
}

}  // namespace brunvalder::world
