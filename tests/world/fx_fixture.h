// A headless scene for the effects: the world fixture plus the effect square,
// torus, sprites and debris materials, each a distinct asset so that tests can
// tell which one an effect uses, and helpers that count what was spawned.
#pragma once

#include <map>
#include <vector>

#include "engine/render/render.h"
#include "world/main_cam.h"
#include "world/system/fx.h"
#include "world/system/fx_system.h"
#include "world_fixture.h"

namespace brunvalder::world::test {

class FxScene : public WorldScene {
 protected:
  void SetUp() override {
    WorldScene::SetUp();
    auto& meshes = world.resource<render::Assets<render::Mesh>>();
    auto& prims = world.resource<models::Prims>();
    prims.quad = meshes.add(render::rectangle_mesh(0.5f, 0.5f));
    prims.torus = meshes.add(render::cuboid_mesh({1.0f, 0.1f, 1.0f}));
    prims.cube = meshes.add(render::cuboid_mesh({0.5f, 0.5f, 0.5f}));
    auto& images = world.resource<render::Assets<render::Image>>();
    auto sprite = [&](uint8_t v) { return images.add(render::solid_image(v, v, v, 255)); };
    world.insert_resource(textures::FxTex{sprite(1), sprite(2), sprite(3), sprite(4), sprite(5)});
    auto& mats = world.resource<models::Mats>();
    mats.stone = materials().add({});
    mats.wood = materials().add({});
    world.insert_resource(ecs::Time{});
  }

  render::Assets<render::StandardMaterial>& materials() {
    return world.resource<render::Assets<render::StandardMaterial>>();
  }
  const textures::FxTex& sprites() { return world.resource<textures::FxTex>(); }
  const models::Prims& prims() { return world.resource<models::Prims>(); }
  const models::Mats& mats() { return world.resource<models::Mats>(); }

  // Spawns the effects of one event and applies the commands.
  void fire(const SimEvent& ev) {
    spawn_event_fx(world.commands(), prims(), mats(), sprites(), materials(), ev);
    world.apply_commands();
  }

  std::vector<ecs::Entity> effects() { return world.query<FxLife>().entities(); }
  FxLife& life(ecs::Entity e) { return *world.get<FxLife>(e); }
  render::Transform& transform(ecs::Entity e) { return *world.get<render::Transform>(e); }
  const render::StandardMaterial* material(ecs::Entity e) {
    const auto* m = world.get<render::Material3d>(e);
    return m ? m->material.get() : nullptr;
  }
  // The sprite of an effect's material, as its index in FxTex (-1: none or other).
  int sprite_of(ecs::Entity e) {
    const auto* m = material(e);
    if (!m) return -1;
    const auto& s = sprites();
    const render::Handle<render::Image>* all[] = {&s.glow_tex, &s.smoke_tex, &s.ring_tex, &s.streak_tex,
                                                  &s.puff_tex};
    for (int i = 0; i < 5; ++i)
      if (m->base_color_texture == *all[i]) return i;
    return -1;
  }

  // Effects by FxKind tag.
  std::map<uint32_t, size_t> count_by_kind() {
    std::map<uint32_t, size_t> out;
    for (ecs::Entity e : effects()) ++out[life(e).kind.tag];
    return out;
  }
  std::vector<ecs::Entity> of_kind(uint32_t tag) {
    std::vector<ecs::Entity> out;
    for (ecs::Entity e : effects())
      if (life(e).kind.tag == tag) out.push_back(e);
    return out;
  }

  // A main camera with the given rotation.
  ecs::Entity camera(glm::quat q = {1, 0, 0, 0}) {
    render::Transform t;
    t.rotation = q;
    return world.spawn_with(t, MainCam{});
  }

  // One frame of the effect system.
  void fx_frame_step(float dt = 1.0f / 60.0f) { run_frame(fx_system, dt); }
};

}  // namespace brunvalder::world::test
