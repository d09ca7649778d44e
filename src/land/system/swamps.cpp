// Poison swamps: a pool and drifting puffs per swamp, rebuilt when the
// swamps change, and the puffs' animation every frame.
#include "geom/render_mesh.h"
#include "land/system/land.h"
#include "models/gpu_models.h"
#include "sim/sim.h"
#include "world/system/spawn_model.h"

namespace brunvalder::land {

void SwampSpawnSystem::operator()(ecs::World& world) {
  const GameRes* game = &world.resource<GameRes>();
  // Waits for the scene's and the land's set-up.
  const auto* prims = world.try_resource<models::Prims>();
  const LandArt* art = world.try_resource<LandArt>();
  if (!prims || !art) return;
  const SwampKey key = swamp_key(game->match_counter, game->sim);
  if (key == key_) return;
  // Stored only once the meshes and materials are there; otherwise the first swamps would count as
  // built without having been spawned.
  key_ = key;

  ecs::Commands& commands = world.commands();
  // The queries run before the new pieces are queued, so they catch only those of the last build.
  for (const ecs::Entity e : world.query<SwampPuff>().entities()) commands.despawn(e);
  for (const ecs::Entity e : world.query<SwampWater>().entities()) commands.despawn(e);

  const std::vector<Circle>& swamps = game->sim.swamps;
  for (size_t w = 0; w < swamps.size(); ++w) {
    const auto index = static_cast<uint32_t>(w);
    commands.spawn_with(render::Mesh3d{art->quad_mesh}, render::Material3d{art->swamp_material},
                        world::to_render(swamp_water_pose(index, swamps[w])), render::NotShadowCaster{},
                        SwampWater{});
    for (const PuffPiece& p : swamp_puffs(index, swamps[w])) {
      // p.material is a position within the chosen list, so the same number means different
      // materials for small and large puffs. One past the end drops its puff.
      const auto& list = p.puff.small ? art->additive_puff_materials : art->puff_materials;
      if (p.material >= list.size()) continue;
      render::Transform t = render::Transform::from_xyz(p.puff.base_pos.x, p.puff.base_pos.y, p.puff.base_pos.z);
      t.scale = glm::vec3(p.puff.base_size);
      // The SwampPuff goes onto the entity as a component, because swamp_anim_system works out
      // each pose from it; the transform given here is only the start.
      commands.spawn_with(render::Mesh3d{prims->quad}, render::Material3d{list[p.material]}, t,
                          render::NotShadowCaster{}, render::NotShadowReceiver{}, p.puff);
    }
  }
}

// Poses come from the puff's component and the total elapsed time instead of last frame's
// transform, so no error builds up. Without a main camera the puffs keep their last pose.
void swamp_anim_system(ecs::World& world) {
  const ecs::Time* time = &world.resource<ecs::Time>();
  const std::optional<ecs::Entity> cam = world.query<world::MainCam, render::GlobalTransform>().single();
  if (!cam) return;
  const glm::quat q = world.get<render::GlobalTransform>(*cam)->rotation();
  const geom::Quat camera{q.x, q.y, q.z, q.w};
  const auto t = static_cast<float>(time->elapsed);
  world.each<SwampPuff, render::Transform>([&](ecs::Entity, SwampPuff& puff, render::Transform& transform) {
    transform = world::to_render(puff_pose(puff, t, camera));
  });
}

// The three class objects are made anew here, so each list of systems starts with fresh state and
// builds its pieces from scratch.
std::vector<ecs::System> systems() {
  return {{kSetupLand, setup_land},
          {kSwampSpawnSystem, SwampSpawnSystem{}},
          {kWaterSpawnSystem, WaterSpawnSystem{}},
          {kClimateSystem, ClimateSystem{}},
          {kSwampAnimSystem, swamp_anim_system},
          {kSkyFollowSystem, sky_follow_system}};
}

}  // namespace brunvalder::land
