// Per-unit view rules.
#include "world/system/unit_view.h"

#include <algorithm>
#include <cmath>

#include "sim/types.h"

namespace brunvalder::world {

// Works out from a unit's record how it appears this frame, from height and visibility to drive,
// walk and turret angles. The functions keep no state: the previous forward speed, the intensity
// and the WalkState are passed in by the caller. turret_target takes its height from
// visual_height, so turrets follow a bobbing flyer.
float visual_height(const Unit& u, float time) {
  if (u.is_building()) return -4.0f;
  if (u.is_flyer()) return u.height + 0.35f * std::sin(1.4f * time + u.bob_phase);
  return u.height;
}

bool unit_shown(const Unit& u, Index local_player) {
  if (u.owner == local_player) return u.docked == 0;
  return u.visible != 0 && u.docked == 0;
}

float forward_speed(const Unit& u) {
  return std::sin(u.facing) * u.velocity.x + std::cos(u.facing) * u.velocity.z;
}

float intensity_target(const Unit& u, float forward, float prev_forward, float dt) {
  if (u.docked) return 0.0f;
  const float m = std::max(u.speed, 0.1f);
  const float a = std::clamp(forward / m, 0.0f, 1.0f);
  // Acceleration as a share of top speed; dt must be above zero. With speed 10, forward 5,
  // previous 4.8 and dt 0.1, a is 0.5 and b is 0.2, giving 0.35 + 0.18 + 0.12 = 0.65.
  const float b = std::clamp(((forward - prev_forward) / dt) / m, -1.0f, 1.0f);
  return std::clamp(0.7f * a + 0.9f * b + (a > 0.05f ? 0.12f : 0.0f), 0.0f, 1.0f);
}

float approach_intensity(float value, float target, float dt) {
  const float rate = target > value ? 6.0f : 3.0f;
  return value + std::min(rate * dt, 1.0f) * (target - value);
}

float action_progress(const Unit& u, float time) {
  if (!(u.last_attack_time > 0.0f)) return 1.0f;
  // The strike takes three quarters of the attack interval, held within 0.3 to 0.8 seconds: an
  // interval of 0.8 gives 0.6.
  const float d = std::min(0.8f, std::max(0.3f, 0.75f * u.attack_interval));
  return std::max((time - u.last_attack_time) / d, 0.0f);
}

void advance_walk(WalkState& w, const Unit& u, float time, float dt) {
  const float vel = std::sqrt(u.velocity.x * u.velocity.x + u.velocity.z * u.velocity.z);
  const float raw = (u.moving != 0 || vel > 0.5f) ? vel : 0.0f;
  w.speed += (raw - w.speed) * std::min(8.0f * dt, 1.0f);
  // One cycle covers 1.6 radii of ground, so larger units step more slowly; the 0.8 floor keeps
  // tiny radii from racing or dividing by zero.
  w.phase += w.speed * dt / std::max(1.6f * u.radius, 0.8f);
  w.action = action_progress(u, time);
}

std::optional<glm::vec3> turret_target(const Sim& sim, const Unit& u) {
  if (!u.target || *u.target >= sim.units.size()) return std::nullopt;
  const Unit& t = sim.units[*u.target];
  if (t.alive != 1) return std::nullopt;
  return glm::vec3(t.x, visual_height(t, sim.time), t.z);
}

float turret_angle(const Unit& u, glm::vec3 unit_pos, glm::vec3 rest, std::optional<glm::vec3> target,
                   float phase, float rate, float amplitude, float elapsed) {
  if (!target) return amplitude * std::sin(rate * elapsed + phase);
  const float c = std::cos(u.facing), s = std::sin(u.facing);
  // R_Y(facing) applied to the rest position, then the target in the unit's frame.
  const glm::vec3 w = unit_pos + glm::vec3(c * rest.x + s * rest.z, rest.y, -s * rest.x + c * rest.z);
  const glm::vec3 d = *target - w;
  // Undoes the facing, so a target straight ahead gives lx = 0 and angle 0.
  const float lx = c * d.x - s * d.z;
  const float lz = s * d.x + c * d.z;
  return std::atan2(lx, lz);
}

}  // namespace brunvalder::world
