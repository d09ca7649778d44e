// Marker line set-up.
#include "shell/gizmo_setup.h"

#include "engine/render/gizmos.h"

namespace brunvalder {

void setup_gizmos(ecs::World& world) {
  if (auto* config = world.try_resource<engine::render::GizmoConfig>()) config->depth_bias = -1.0f;
}

}  // namespace brunvalder
