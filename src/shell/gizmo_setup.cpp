// Marker line set-up.
#include "shell/gizmo_setup.h"

#include "engine/render/gizmos.h"

namespace brunvalder {

void setup_gizmos(ecs::World& world) {
  world.resource<engine::render::GizmoConfig>().depth_bias = -1.0f;
}

}  // namespace brunvalder
