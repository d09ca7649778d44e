// The input module's per-frame systems, registered by these names:
// - camera_system: steers CamState from keys, the screen edge, the wheel and
//   the middle button, and places the main camera;
// - input_system: selection, control groups, orders and card hotkeys; queues
//   Commands on InputState for the network step;
// - gizmo_system: draws selection circles, order lines and the placement
//   footprint with the renderer's marker lines.
// Their places in the frame are in the shell's schedule table.
#pragma once

#include "engine/ecs/world.h"
#include "engine/window/input.h"
#include "input/selection.h"

namespace brunvalder::input {

inline constexpr const char* kCameraSystem = "brunvalder::input::camera_system";
inline constexpr const char* kInputSystem = "brunvalder::input::input_system";
inline constexpr const char* kGizmoSystem = "brunvalder::input::gizmo_system";

class CameraSystem {
 public:
  void operator()(ecs::World& world);

 private:
  ecs::EventReader<engine::window::MouseWheel> wheel_;
  ecs::EventReader<engine::window::MouseMotion> motion_;
};

void input_system(ecs::World& world);
void gizmo_system(ecs::World& world);

// The ground point (x, z) under a logical window position, seen through a
// camera entity; nothing when the view ray misses the ground plane y = 0.
std::optional<glm::vec2> cursor_ground_point(ecs::World& world, ecs::Entity camera, glm::vec2 logical);

// The main camera as the selection rules see it, placed as CamState says
// this frame; none before the camera exists or without a window.
std::optional<View> main_view(ecs::World& world);

}  // namespace brunvalder::input
