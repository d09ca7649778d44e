// A headless scene for the world view's systems: the render stores, a small
// hand-made model set, a game state to fill, and frames stepped by hand.
#pragma once

#include <gtest/gtest.h>

#include <optional>

#include "engine/ecs/app.h"
#include "engine/render/render.h"
#include "phase/phase.h"
#include "sim/sim.h"
#include "world/system/components.h"
#include "world/system/sync.h"
#include "world/system/visuals.h"

namespace brunvalder::world::test {

namespace render = brunvalder::engine::render;

inline geom::Transform at(float x, float y, float z) {
  geom::Transform t;
  t.translation = {x, y, z};
  return t;
}

// A unit model: a walking leg, a turret, a swaying cape, a spinning wheel and
// a rigid frame; parts on the root and on limbs, one flickering light.
inline SceneModel unit_design(const models::MeshHandle& mesh) {
  SceneModel m;
  geom::SceneLimb leg;
  leg.transform = at(0.3f, 1.0f, 0.0f);
  leg.limb_kind = 1;
  geom::SceneLimb turret;
  turret.transform = at(0.0f, 2.0f, 1.0f);
  turret.turret = 1;
  turret.rate = 0.5f;
  turret.amplitude = 0.4f;
  turret.phase = 1.0f;
  geom::SceneLimb cape;
  cape.transform = at(0.0f, 1.5f, -0.3f);
  cape.amplitude = 0.2f;
  cape.rate = 2.0f;
  cape.swing_axis = {1, 0, 0};
  geom::SceneLimb wheel;
  wheel.swing_axis = {1, 0, 0};
  wheel.rate = 3.0f;
  geom::SceneLimb frame;  // nothing set: a rigid spin limb
  m.limbs = {leg, turret, cape, wheel, frame};
  auto part = [&](uint64_t attach, uint64_t limb, uint8_t slot, uint8_t fx) {
    geom::ScenePartT<models::MeshHandle> p;
    p.attach_kind = attach;
    p.limb_index = limb;
    p.transform = at(0.0f, 0.5f, 0.0f);
    p.transform.scale = {1.0f, 2.0f, 1.0f};
    p.mesh = mesh;
    p.material = slot;
    p.flag = fx;
    return p;
  };
  m.parts = {part(0, 0, 0, 0), part(1, 0, 5, 0), part(1, 1, 2, 0), part(0, 0, 6, 1)};
  return m;
}

// A building model: three parts that assemble at 0.4, 0.7 and 1.0, the last an effect part.
inline SceneModel building_design(const models::MeshHandle& mesh) {
  SceneModel m;
  float thresholds[3] = {0.4f, 0.7f, 1.0f};
  for (int i = 0; i < 3; ++i) {
    geom::ScenePartT<models::MeshHandle> p;
    p.transform = at(static_cast<float>(i), 1.0f, 0.0f);
    p.mesh = mesh;
    p.build_threshold = thresholds[i];
    p.material = 0;
    p.flag = i == 2 ? 2 : 0;
    m.parts.push_back(p);
  }
  return m;
}

class WorldScene : public ::testing::Test {
 protected:
  void SetUp() override {
    render::add_render_resources(world);
    mesh = world.resource<render::Assets<render::Mesh>>().add(render::cuboid_mesh({0.5f, 0.5f, 0.5f}));
    SceneModels models;
    models.assets.model_set.emplace(geom::ModelKey{0, 0}, unit_design(mesh));
    models.assets.model_set.emplace(geom::ModelKey{0, 3}, unit_design(mesh));
    models.assets.model_set.emplace(geom::ModelKey{0, 10}, building_design(mesh));
    world.insert_resource(std::move(models));
    models::Prims prims;
    prims.cube = prims.sphere = prims.sphere_lo = prims.cone = prims.cyl8 = mesh;
    for (auto& r : prims.rocks) r = mesh;
    world.insert_resource(prims);
    world.insert_resource(models::Mats{});
    world.insert_resource(GameRes{});
    world.insert_resource(Visuals{});
    world.insert_resource(Paused{});
    world.insert_resource(ecs::Time{});
    sim().players.resize(2);
    sim().players[1].faction = 0;
  }

  Sim& sim() { return world.resource<GameRes>().sim; }
  Visuals& visuals() { return world.resource<Visuals>(); }

  Unit& add_unit(UnitKind kind, Index owner, float x, float z) {
    Unit u;
    u.kind = kind;
    u.owner = owner;
    u.x = x;
    u.z = z;
    u.radius = 1.0f;
    u.speed = 5.0f;
    u.height = -4.0f;
    u.visible = 1;
    sim().units.push_back(u);
    return sim().units.back();
  }

  // One frame of `system` after the clock moved on by dt, then its commands.
  void run_frame(void (*system)(ecs::World&), float dt) {
    auto& t = world.resource<ecs::Time>();
    t.delta = dt;
    t.elapsed += dt;
    system(world);
    world.apply_commands();
  }
  // One frame of the world view: synchronisation, then its commands.
  void frame(float dt = 1.0f / 60.0f) { run_frame(sync_world, dt); }

  const ObjSlot& slot(size_t i) {
    auto& s = visuals().slots.at(i);
    EXPECT_TRUE(s.has_value()) << "unit " << i << " has no model";
    return *s;
  }

  render::Transform root_transform(size_t i) { return *world.get<render::Transform>(slot(i).root); }
  std::optional<render::Visibility> visibility(ecs::Entity e) {
    if (auto* v = world.get<render::Visibility>(e)) return *v;
    return std::nullopt;
  }

  size_t count_match_objects() { return world.query<MatchObj>().count(); }

  ecs::World world;
  models::MeshHandle mesh;
};

}  // namespace brunvalder::world::test
