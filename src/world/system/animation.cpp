// Limb swings, spins, sways and part effects.
#include "world/system/animation.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/ecs/app.h"
#include "engine/render/transform.h"
#include "phase/phase.h"
#include "world/system/components.h"
#include "world/system/quat.h"
#include "world/system/random.h"

namespace brunvalder::world {

namespace {

constexpr float kTau = 6.2831855f;

// Smoothstep: 0 gives 0, 0.5 gives 0.5 and 1 gives 1, with no slope at either end. It does not
// clamp, so callers pass values from 0 to 1.
float smooth(float x) { return x * x * (3.0f - 2.0f * x); }

// A limb kind that strikes: walk factor, wind-up angle, strike slope, recovery angle.
struct Strike {
  // `slope` is the whole change of angle during the strike, not a rate. In each row wind_up +
  // slope equals recovery (strike arm: -1.5 + 2.05 = 0.55), so the angle does not jump where the
  // strike turns into the recovery.
  float walk, wind_up, slope, recovery;
  bool about_y;
};
// clang-format off
constexpr Strike kStrikes[5] = {
    /* 3 strike arm  */ { 0.3f,  -1.5f,   2.05f,       0.55f, false},
    /* 4 thrust arm  */ { 0.2f,   0.7f,  -2.0f,       -1.3f,  false},
    /* 5 head turn   */ { 0.0f,   0.35f, -0.35f,       0.0f,  true},
    /* 6 raised arm  */ { 0.25f, -0.9f,   0.29999995f, -0.6f,  false},
    /* 7 bracing arm */ {-0.4f,   0.25f, -0.45f,      -0.2f,  false},
};
// clang-format on

}  // namespace

LimbSwing limb_swing(uint8_t kind, const WalkState& walk) {
  // Walking amplitude grows with speed and is full from 6 upward. At speed 3 and phase 0.25, b is
  // 0.5 and t is 1, so kind 1 swings to 0.275.
  const float b = std::clamp(walk.speed / 6.0f, 0.0f, 1.0f);
  const float t = std::sin(kTau * walk.phase);
  switch (kind) {
    case 1: return {0.55f * t * b, false};
    case 2: return {-0.55f * t * b, false};
    // Kinds 8 and 11 move together and against 9 and 10, as 1 moves against 2.
    case 8:
    case 11: return {0.5f * t * b, false};
    case 9:
    case 10: return {-0.5f * t * b, false};
    case 3:
    case 4:
    case 5:
    case 6:
    case 7: {
      const Strike& s = kStrikes[kind - 3];
      const float u = walk.action;
      float a;
      // An action of 1 or more means no strike is running and the limb follows the walk; the
      // negated test sends NaN there too. Below 1 the walk is ignored: wind-up to 0.45, strike to
      // 0.6, then easing back to 0. For kind 3, an action of 0.525 is halfway through the strike:
      // -1.5 + 2.05 * 0.5 = -0.475.
      if (!(u < 1.0f))
        a = s.walk * t * b;
      else if (u < 0.45f)
        a = s.wind_up * smooth(u / 0.45f);
      else if (u < 0.6f)
        a = s.wind_up + s.slope * (u - 0.45f) / 0.15f;
      else
        a = s.recovery * (1.0f - smooth((u - 0.6f) / 0.4f));
      return {a, s.about_y};
    }
    default: return {0.0f, false};
  }
}

// Kinds 2 and 4 follow from phase and time alone, so they must not use up a draw of the shared
// generator.
bool partfx_draws(uint8_t kind) { return kind != 2 && kind != 4; }

float partfx_factor(uint8_t kind, float phase, float elapsed, float drive, float r) {
  switch (kind) {
    case 1: return 0.85f + 0.3f * r;
    case 2: return std::sin(phase + 3.0f * elapsed) > 0.4f ? 1.0f : 0.2f;
    case 4: {
      // The fraction of w runs through 0.8 cycles a second, so the part is bright for 0.12 / 0.8 =
      // 0.15 seconds out of every 1.25.
      const float w = phase + 0.8f * elapsed;
      return w - std::trunc(w) < 0.12f ? 1.5f : 0.35f;
    }
    case 6: return (0.92f + 0.16f * r) * (0.45f + 0.55f * drive);
    default: return r < 0.3f ? 1.3f : 0.25f;
  }
}

FlameScale drive_flame(float phase, float elapsed, float drive, float r) {
  if (drive < 0.04f) return {};
  const float width = (1.0f + 0.03f * std::sin(1.7f * phase + 23.0f * elapsed)) *
                      (0.45f + 0.55f * std::sqrt(drive));
  // The base length runs from 0.12 toward 1 with the drive; the default drive of 0.6 gives 0.648.
  // The sines and the draw only waver around that.
  const float length = (0.12f + 0.88f * drive) *
                       (1.0f + 0.05f * std::sin(31.0f * elapsed + phase) +
                        0.04f * std::sin(2.3f * phase + 47.3f * elapsed) + 0.08f * (r - 0.5f));
  return {width, length};
}

void limb_system(ecs::World& world) {
  const Visuals& visuals = world.resource<Visuals>();
  world.each<Limb, render::Transform>([&](ecs::Entity, Limb& l, render::Transform& t) {
    WalkState walk;
    if (auto it = visuals.walk.find(l.owner); it != visuals.walk.end()) walk = it->second;
    const LimbSwing s = limb_swing(l.kind, walk);
    // Built from the stored base each frame, so the swing never accumulates.
    t.rotation = l.base * axis_angle(s.about_y ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0), s.angle);
  });
}

void sway_system(ecs::World& world) {
  const float elapsed = static_cast<float>(world.resource<ecs::Time>().elapsed);
  world.each<Sway, render::Transform>([&](ecs::Entity, Sway& s, render::Transform& t) {
    t.rotation = s.base * axis_angle(s.axis, s.amplitude * std::sin(s.rate * elapsed + s.phase));
  });
}

void spin_system(ecs::World& world) {
  // Spin is the one motion here that adds to the current rotation, so it has to stop by itself
  // while paused.
  if (world.resource<Paused>().value) return;
  const float dt = world.resource<ecs::Time>().delta;
  world.each<Spin, render::Transform>([&](ecs::Entity, Spin& s, render::Transform& t) {
    if (s.speed == 0.0f) return;
    t.rotation = t.rotation * axis_angle(s.axis, s.speed * dt);
  });
}

void partfx_system(ecs::World& world) {
  const Visuals& visuals = world.resource<Visuals>();
  const float elapsed = static_cast<float>(world.resource<ecs::Time>().elapsed);
  world.each<PartFx, render::Transform>([&](ecs::Entity, PartFx& p, render::Transform& t) {
    float drive = kDefaultDrive;
    if (auto it = visuals.intensity.find(p.owner); it != visuals.intensity.end()) drive = it->second;
    if (p.kind == 5) {
      // The 0.04 limit matches the one in drive_flame: a flame that is out takes no draw and gets
      // scale zero.
      const FlameScale f = drive_flame(p.phase, elapsed, drive, drive < 0.04f ? 0.0f : rand01());
      t.scale = {p.base_scale.x * f.width, p.base_scale.y * f.width, p.base_scale.z * f.length};
      return;
    }
    const float r = partfx_draws(p.kind) ? rand01() : 0.0f;
    t.scale = p.base_scale * partfx_factor(p.kind, p.phase, elapsed, drive, r);
  });
}

}  // namespace brunvalder::world
