// The fog plane's picture and the terrain dressing on the scene.
#include "world/system/dressing.h"

#include "engine/ecs/app.h"
#include "engine/render/render.h"
#include "models/gpu_models.h"
#include "phase/phase.h"
#include "sim/sim.h"
#include "world/system/components.h"
#include "world/system/spawn_model.h"

namespace brunvalder::world {

namespace {

// Keeps the fog plane and the map-fitted scenery in step with the simulation. FogSystem sets the
// plane's visibility first, then repaints the picture only if the state asks for it, the painter
// is due and the image exists. TerrainSystem compares a key with the last one it handled and
// redoes scales, rocks and walls only when they differ. Both return early while set-up resources
// are absent and look again on the next call.
glm::vec3 to_glm(geom::Vec3 v) { return {v.x, v.y, v.z}; }

}  // namespace

void FogSystem::operator()(ecs::World& world) {
  const GameRes* game = &world.resource<GameRes>();
  const FogPlaneState state = fog_plane_state(world.resource<Phase>() == Phase::Menu, game->sim);
  const render::Visibility wanted = state.visible ? render::Visibility::Visible : render::Visibility::Hidden;
  for (const ecs::Entity e : world.query<FogPlane, render::Visibility>().entities()) {
    render::Visibility& v = *world.get<render::Visibility>(e);
    if (v != wanted) v = wanted;
  }
  if (!state.repaint) return;
  if (!painter_.due(world.resource<ecs::Time>().delta)) return;
  // Waits for the scene's set-up to make the fog picture.
  const FogTex* fog = world.try_resource<FogTex>();
  if (!fog) return;
  auto* images = &world.resource<render::Assets<render::Image>>();

  const size_t texels = size_t{FogPainter::side(game->sim)} * FogPainter::side(game->sim);
  const render::Image* image = images->get(fog->fog_image);
  // The picture needs four values per texel, so a side of 128 takes 65536. An image that is too
  // small is left untouched.
  if (!image || image->data.size() / 4 < texels) return;
  // Must be evaluated before get_mut below, since mutable access can change the version. It holds
  // only if the image is still as the last successful paint left it.
  const bool unchanged = fog->fog_image.id() == image_id_ && fog->fog_image.version() == image_version_;
  render::Image* pixels = images->get_mut(fog->fog_image);
  if (!painter_.paint(game->sim, game->match_counter, pixels->data, unchanged)) return;
  image_id_ = fog->fog_image.id();
  image_version_ = fog->fog_image.version();
  // The result is dropped on purpose: the call is made only for the mutable access to the material
  // that shows the picture.
  world.resource<render::Assets<render::StandardMaterial>>().get_mut(fog->fog_material);
}

void TerrainSystem::operator()(ecs::World& world) {
  const GameRes* game = &world.resource<GameRes>();
  // Waits for the scene's set-up.
  const auto* prims = world.try_resource<models::Prims>();
  const auto* mats = world.try_resource<models::Mats>();
  if (!prims || !mats) return;
  const Sim& sim = game->sim;
  const float h = sim.effective_half_size();
  const TerrainKey key{game->match_counter, h, sim.barriers.size()};
  if (key == key_) return;
  // Stored only once the meshes and materials exist, so a change that arrives during set-up is
  // still handled later.
  key_ = key;

  for (const ecs::Entity e : world.query<MapScaled, render::Transform>().without<DecorRock>().entities())
    world.get<render::Transform>(e)->scale = to_glm(map_scaled(h, world.get<FogPlane>(e) != nullptr));
  world.each<DecorRock, render::Transform>([&](ecs::Entity e, DecorRock& rock, render::Transform& t) {
    if (world.get<MapScaled>(e)) return;
    // Computed from the stored base, not the current translation, so repeated map changes do not
    // add up.
    t.translation = to_glm(decor_rock_place({rock.base.x, rock.base.y, rock.base.z}, h));
  });

  ecs::Commands& commands = world.commands();
  // The old rocks are collected before any new ones are spawned, so only the previous layout is
  // removed.
  for (const ecs::Entity e : world.query<WallVis>().entities()) commands.despawn(e);
  for (const WallPiece& p : wall_pieces(sim.barriers, sim.wall_count, prims->rocks.size()))
    commands.spawn_with(render::Mesh3d{prims->rocks[p.mesh]}, render::Material3d{mats->stone_dark},
                        to_render(p.transform), WallVis{}, MatchObj{});
}

}  // namespace brunvalder::world
