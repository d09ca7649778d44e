// The camera's eye position and its frame rules.
#include "input/camera.h"

#include <algorithm>
#include <cmath>

#include "input/input.h"

namespace brunvalder::input {

namespace {

// Advances the camera by one frame from gathered controls: wheel events move a target distance,
// turning and panning move yaw and focus, and the real distance then eases towards the target. The
// mode decides which of these steps run.
constexpr float kEdge = 6.0f;         // px from the window edge that scroll
constexpr float kMaxStep = 0.05f;     // longest frame the camera steps
constexpr float kTurnRate = 1.6f;     // rad/s of the turning keys
constexpr float kMenuOrbit = 0.04f;   // rad/s of the menu's slow orbit

}  // namespace

glm::vec3 CamState::eye() const {
  const float c = std::cos(pitch) * distance;
  return {focus.x + std::sin(yaw) * c, std::sin(pitch) * distance, focus.z + std::cos(yaw) * c};
}

float focus_limit(float half_size) { return half_size > 1.0f ? half_size : 300.0f; }

// Sources for one direction count once, while opposite directions cancel: left sets -1, right adds
// 1, giving 0.
glm::vec2 pan_input(const CameraControls& c) {
  const auto edge = [&](auto test) { return c.edge_cursor && test(*c.edge_cursor); };
  float ex = 0.0f, ez = 0.0f;
  if (c.arrow_left || c.key_left || edge([](glm::vec2 p) { return p.x < kEdge; })) ex = -1.0f;
  if (c.arrow_right || c.key_right || edge([&](glm::vec2 p) { return p.x > c.width - kEdge; })) ex += 1.0f;
  if (c.arrow_up || c.key_up || edge([](glm::vec2 p) { return p.y < kEdge; })) ez = 1.0f;
  if (c.arrow_down || c.key_down || edge([&](glm::vec2 p) { return p.y > c.height - kEdge; })) ez -= 1.0f;
  return {ex, ez};
}

void step_camera(CamState& cam, const CameraControls& c, CameraMode mode, float half_size) {
  cam.limit = focus_limit(half_size);
  const bool active = mode == CameraMode::Control;
  if (active) {
    // The farthest zoom grows with the map but is at least 360: limit 300 gives 360, limit 400
    // gives 480.
    const float far = std::max(1.2f * cam.limit, 360.0f);
    for (float y : c.wheel) {
      const float factor = y < 0.0f ? 1.12f : 0.89f;
      cam.target_distance = std::min(far, std::max(45.0f, cam.target_distance * factor));
    }
  }
  // After a stall of 0.2 s the camera moves as if 0.05 s had passed, so it does not jump.
  const float dt = std::min(c.frame_time, kMaxStep);
  if (active) {
    // Mouse motion is already a whole frame's movement, so it is not scaled by dt.
    if (c.middle) {
      cam.yaw += -0.006f * c.motion.x;
      cam.pitch = std::clamp(cam.pitch + 0.004f * c.motion.y, 0.55f, 1.4f);
    }
    const glm::vec2 e = pan_input(c);
    if (c.rot_left) cam.yaw += kTurnRate * dt * c.speed;
    if (c.rot_right) cam.yaw -= kTurnRate * dt * c.speed;
    // Panning speeds up with distance: at distance 100 and speed 1 the focus moves 125 units per
    // second.
    const float k = cam.distance * 1.25f * c.speed * dt;
    const float co = std::cos(cam.yaw), si = std::sin(cam.yaw);
    // Turns the input by yaw; at yaw 0, forward lowers z, away from the eye.
    cam.focus.x = std::clamp(cam.focus.x + (e.x * co - e.y * si) * k, -cam.limit, cam.limit);
    cam.focus.z = std::clamp(cam.focus.z + (-e.y * co - e.x * si) * k, -cam.limit, cam.limit);
  }
  if (mode == CameraMode::Menu) {
    // Focus, distance and pitch belong to the menu battle here.
    cam.yaw += kMenuOrbit * dt;
    return;
  }
  // Runs in Frozen mode too, so a zoom already begun still finishes. A 0.05 s frame closes 40 % of
  // the gap.
  cam.distance += std::min(8.0f * dt, 1.0f) * (cam.target_distance - cam.distance);
}

}  // namespace brunvalder::input
