// Model instances: one scene model design becomes a root entity, one child per
// limb and one mesh entity per part, with the components through which the
// animation and construction systems move them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "engine/ecs/world.h"
#include "models/gpu_models.h"
#include "world/system/components.h"

namespace brunvalder::world {

struct SpawnedModel {
  ecs::Entity root;
  std::optional<ecs::Entity> aim;  // the last limb with the aim flag
  // Every turret limb with its rest translation relative to the root.
  std::vector<std::pair<ecs::Entity, std::array<float, 3>>> mounts;
};

struct ModelLook {
  uint8_t faction = 0;
  bool use_player_colour = false;
  uint8_t colour = 0;  // 0..7, read only with use_player_colour
  std::optional<models::MaterialHandle> override_material;  // every part, e.g. the ghost
};

// The material of a part without override: the player-coloured entry, the
// faction entry of the slot, or `fallback` (the renderer's default material).
const models::MaterialHandle& part_material(const models::Mats& mats, const ModelLook& look,
                                            uint8_t slot, const models::MaterialHandle& fallback);

// Queues the model on `commands`; its entities exist at once but get their
// components when the queue is applied. Draws the shared generator once for
// the model phase, then once per BuildPart and once per PartFx in part order.
// Parts draw the coarser levels of their mesh from render::MeshLods.
SpawnedModel spawn_model(ecs::Commands& commands, const SceneModel& design, const models::Mats& mats,
                         const ModelLook& look, const models::MaterialHandle& fallback);

// One mesh entity: transform, mesh and material (components arrive on apply).
ecs::Entity spawn_mesh(ecs::Commands& commands, const models::MeshHandle& mesh,
                       const models::MaterialHandle& material, const render::Transform& transform);

// geom's transform as the renderer's.
render::Transform to_render(const geom::Transform& t);

}  // namespace brunvalder::world
