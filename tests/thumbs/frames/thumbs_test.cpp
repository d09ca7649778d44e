// Unit thumbnails without a renderer: when they are made, under which keys,
// where models and cameras stand, what the cameras render into, and that
// models and cameras are gone after the rendering frames.
#include <gtest/gtest.h>

#include <set>

#include "engine/render/render.h"
#include "icon_images/icon_images.h"
#include "thumbs/thumbs.h"
#include "world/main_cam.h"
#include "world/system/components.h"

namespace brunvalder::thumbs {
namespace {

namespace render = brunvalder::engine::render;

// Drives the thumbnail system by hand in a world with render resources but no renderer. SetUp
// provides the stores, an empty icon set and a main camera with lighting; add_designs supplies the
// models, and frames steps the system. The tests then follow one run through ThumbState: twenty
// counted frames of waiting, the making of models and cameras, thirty more frames, and their
// removal. state.entities alternates model root and camera, so picture n owns entries 2n and 2n +
// 1.
class Thumbs : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must come first, since the mesh and image stores used below are among these resources.
    render::add_render_resources(world);
    mesh = world.resource<render::Assets<render::Mesh>>().add(render::cuboid_mesh({0.5f, 0.5f, 0.5f}));
    // The models resource is left out on purpose; each test inserts its own through add_designs or
    // directly.
    world.insert_resource(models::Mats{});
    world.insert_resource(icons::Icons{});
    auto& images = world.resource<render::Assets<render::Image>>();
    // Two different images, so that a mix-up of diffuse and specular would show when the handles
    // are compared.
    env = {images.add(render::solid_image(1, 2, 3, 4)), images.add(render::solid_image(5, 6, 7, 8)), 300.0f};
    world.spawn_with(world::MainCam{}, env, render::Transform{});
  }

  // A model of one part on a limb.
  world::SceneModel design() {
    world::SceneModel m;
    m.limbs.push_back({});
    geom::ScenePartT<models::MeshHandle> p;
    p.attach_kind = 1;
    p.mesh = mesh;
    m.parts.push_back(p);
    return m;
  }
  // Keys are faction first, then kind, the reverse of IconKey::thumbnail, which takes the kind
  // first. Each call replaces the whole models resource, so designs from an earlier call are gone.
  void add_designs(std::initializer_list<std::pair<uint8_t, uint8_t>> keys) {
    world::SceneModels models;
    for (auto [f, k] : keys) models.assets.model_set.emplace(geom::ModelKey{f, k}, design());
    world.insert_resource(std::move(models));
  }
  void frames(uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) {
      thumbnail_frame(world, state);
      // Applies deferred spawns and despawns after each step, so the next step and the checks see
      // them in the world.
      world.apply_commands();
    }
  }
  const icons::Icons& icons() { return world.resource<icons::Icons>(); }
  std::vector<ecs::Entity> cameras() {
    std::vector<ecs::Entity> out;
    world.each<render::Camera>([&](ecs::Entity e, render::Camera& c) {
      // A render target is what tells a thumbnail camera apart here.
      if (c.target) out.push_back(e);
    });
    return out;
  }

  // Declared first and therefore destroyed last, after the handles below have been released.
  ecs::World world;
  models::MeshHandle mesh;
  render::EnvironmentMapLight env;
  ThumbState state;
};

TEST_F(Thumbs, MadeOnTheTwentiethFrameWithAllResources) {
  // Four designs but three pictures: the last one is of kind 9, which gets none.
  add_designs({{0, 10}, {0, 0}, {1, 8}, {2, 9}});
  world.remove_resource<icons::Icons>();
  frames(50);  // frames without the icon set do not count
  EXPECT_FALSE(state.started);
  EXPECT_EQ(state.frames_waited, 0u);
  world.insert_resource(icons::Icons{});
  // One short of the limit, so nothing may exist yet; the single frame further down completes the
  // twenty.
  frames(19);
  EXPECT_FALSE(state.started);
  EXPECT_EQ(icons().size(), 0u);
  EXPECT_TRUE(cameras().empty());
  frames(1);
  EXPECT_TRUE(state.started);
  EXPECT_EQ(icons().size(), 3u);
  for (auto [k, f] : {std::pair{10, 0}, {0, 0}, {8, 1}}) {
    const auto* image = icons().find(icons::IconKey::thumbnail(k, f));
    ASSERT_NE(image, nullptr) << k << " " << f;
    ASSERT_NE(image->get(), nullptr);
    EXPECT_EQ(image->get()->width, kThumbSide);
    EXPECT_EQ(image->get()->height, kThumbSide);
    EXPECT_TRUE(image->get()->render_target);
    EXPECT_EQ(image->get()->format, render::ImageFormat::Rgba8Srgb);
  }
  EXPECT_FALSE(icons().contains(icons::IconKey::thumbnail(9, 2)));  // kind 9 has none
  // Three pictures with a model root and a camera each.
  EXPECT_EQ(state.entities.size(), 6u);
  EXPECT_EQ(cameras().size(), 3u);
}

TEST_F(Thumbs, ModelsStandInARowEachSeenByItsOwnCamera) {
  add_designs({{0, 10}, {0, 0}, {1, 8}});
  frames(20);
  ASSERT_EQ(state.entities.size(), 6u);
  const uint8_t kinds[] = {10, 0, 8};
  for (uint32_t n = 0; n < 3; ++n) {
    const ecs::Entity root = state.entities[2 * n];
    const ecs::Entity cam = state.entities[2 * n + 1];
    // The second argument is the place in the row, not the faction.
    const auto framing = thumb_framing(kinds[n], n);
    ASSERT_TRUE(framing);
    // Models stand 400 units apart, far from the origin: n = 2 gives x = 20800.
    EXPECT_EQ(world.get<render::Transform>(root)->translation,
              glm::vec3(20000.0f + 400.0f * static_cast<float>(n), -5000.0f, 20000.0f));
    EXPECT_FALSE(world.has<world::MatchObj>(root)) << "a match reset must leave it";
    const auto* c = world.get<render::Camera>(cam);
    ASSERT_NE(c, nullptr);
    // Each camera has its own order, counting down: -20, -21, -22.
    EXPECT_EQ(c->order, -20 - static_cast<int>(n));
    EXPECT_TRUE(c->active);
    // The camera draws straight into the image held by the icon set, so no copy is needed once it
    // has been rendered.
    EXPECT_EQ(c->target, *icons().find(icons::IconKey::thumbnail(kinds[n], n < 2 ? 0 : 1)));
    const auto* t = world.get<render::Transform>(cam);
    EXPECT_EQ(t->translation, framing->camera);
    // The dot product of two unit vectors is 1 only when they point the same way, so the camera
    // looks at the aim point.
    EXPECT_NEAR(glm::dot(t->forward(), glm::normalize(framing->aim - framing->camera)), 1.0f, 1e-6f);
    const auto* p = world.get<render::Projection>(cam);
    ASSERT_NE(p, nullptr);
    // 40 degrees in radians.
    EXPECT_FLOAT_EQ(p->perspective.fov_y, 0.6981317f);
    EXPECT_FLOAT_EQ(p->perspective.near, 0.1f);
    EXPECT_FLOAT_EQ(p->perspective.far, 1000.0f);
    EXPECT_EQ(*world.get<render::Tonemapping>(cam), render::Tonemapping::AgX);
    const auto* light = world.get<render::EnvironmentMapLight>(cam);
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->diffuse, env.diffuse);
    EXPECT_EQ(light->specular, env.specular);
  }
}

TEST_F(Thumbs, ModelsAndCamerasGoAfterThirtyFramesAndThePicturesStay) {
  add_designs({{0, 10}, {2, 20}});
  frames(20);
  // A copy, because the system empties its own list when it removes the entities.
  const auto entities = state.entities;
  for (ecs::Entity e : world.query<world::MatchObj>().entities()) world.despawn_recursive(e);  // a new match
  for (ecs::Entity e : entities) EXPECT_TRUE(world.alive(e));
  // The frame that makes the models is not counted among the thirty: after 29 more they are still
  // there, and the next one removes them.
  frames(29);
  for (ecs::Entity e : entities) EXPECT_TRUE(world.alive(e));
  frames(1);
  for (ecs::Entity e : entities) EXPECT_FALSE(world.alive(e));
  EXPECT_TRUE(state.entities.empty());
  EXPECT_TRUE(cameras().empty());
  // Counts what hung below the roots: limbs and mesh parts must go with their models instead of
  // staying behind as orphans.
  EXPECT_EQ(world.query<world::Limb>().count() + world.query<render::Mesh3d>().count(), 0u);
  EXPECT_EQ(icons().size(), 2u);
  for (auto [k, f] : {std::pair{10, 0}, {20, 2}}) {
    const auto* image = icons().find(icons::IconKey::thumbnail(k, f));
    ASSERT_NE(image, nullptr);
    EXPECT_NE(image->get(), nullptr);
  }
  // Never again, whatever happens to the designs.
  add_designs({{1, 1}});
  frames(100);
  EXPECT_EQ(icons().size(), 2u);
  EXPECT_TRUE(cameras().empty());
}

TEST_F(Thumbs, EveryDesignOfEveryFactionInOrder) {
  world::SceneModels models;
  // 21 kinds in 3 factions are 63 designs. Without kind 9 that leaves 60 pictures, and so 120
  // entities.
  for (uint8_t f = 0; f < 3; ++f)
    for (uint8_t k = 0; k <= 20; ++k) models.assets.model_set.emplace(geom::ModelKey{f, k}, design());
  world.insert_resource(std::move(models));
  icons::Icons earlier;
  earlier.insert(icons::IconKey::thumbnail(0, 0), world.resource<render::Assets<render::Image>>().add({}));
  // The id is kept as a number because the icon set is moved into the world next.
  const uint64_t earlier_id = earlier.find(icons::IconKey::thumbnail(0, 0))->id();
  world.insert_resource(std::move(earlier));
  frames(20);
  ASSERT_EQ(state.entities.size(), 120u);
  std::set<int> orders;
  // Cameras sit at the odd places. The set drops duplicates, so a size of 60 proves that no two
  // share an order; the last one has -20 - 59 = -79.
  for (size_t i = 1; i < state.entities.size(); i += 2) orders.insert(world.get<render::Camera>(state.entities[i])->order);
  EXPECT_EQ(*orders.begin(), -79);
  EXPECT_EQ(*orders.rbegin(), -20);
  EXPECT_EQ(orders.size(), 60u);
  // Entry 118 is the root of picture 59: 20000 + 400 * 59 = 43600.
  EXPECT_EQ(world.get<render::Transform>(state.entities[118])->translation.x, 43600.0f);
  EXPECT_EQ(icons().size(), 60u);
  EXPECT_NE(icons().find(icons::IconKey::thumbnail(0, 0))->id(), earlier_id);  // replaced
  for (uint8_t f = 0; f < 3; ++f) EXPECT_FALSE(icons().contains(icons::IconKey::thumbnail(9, f)));
  // Order within a faction: buildings first.
  EXPECT_EQ(world.get<render::Camera>(state.entities[1])->target, *icons().find(icons::IconKey::thumbnail(10, 0)));
  // Each faction takes 20 places, so place 19 is the last of faction 0 and place 20 starts faction
  // 1 with a building again.
  EXPECT_EQ(world.get<render::Camera>(state.entities[2 * 19 + 1])->target,
            *icons().find(icons::IconKey::thumbnail(8, 0)));
  EXPECT_EQ(world.get<render::Camera>(state.entities[2 * 20 + 1])->target,
            *icons().find(icons::IconKey::thumbnail(10, 1)));
}

TEST_F(Thumbs, WithoutMainCameraLightingTheCamerasGoWithout) {
  for (ecs::Entity e : world.query<world::MainCam>().entities()) world.despawn(e);
  add_designs({{0, 0}});
  frames(20);
  ASSERT_EQ(state.entities.size(), 2u);
  // The camera is still made; it merely lacks the lighting component, for which get returns null.
  EXPECT_EQ(world.get<render::EnvironmentMapLight>(state.entities[1]), nullptr);
}

TEST(ThumbFraming, UnitsAndBuildings) {
  const auto unit = thumb_framing(0, 2);
  ASSERT_TRUE(unit);
  EXPECT_EQ(unit->model, glm::vec3(20800.0f, -5000.0f, 20000.0f));
  EXPECT_EQ(unit->aim, unit->model);
  EXPECT_NEAR(glm::length(unit->camera - unit->aim), 5.68f, 1e-3f);
  const auto hall = thumb_framing(10, 0);
  ASSERT_TRUE(hall);
  // Buildings are aimed at 3.3 above their base and seen from much further away than units, which
  // are aimed at their own position.
  EXPECT_FLOAT_EQ(hall->aim.y, -5000.0f + 3.3f);
  EXPECT_NEAR(glm::length(hall->camera - hall->aim), 27.3f, 2e-3f);
  EXPECT_GT(hall->camera.y, hall->aim.y);
  // No framing for kind 9 nor for 21, one past the last kind.
  EXPECT_FALSE(thumb_framing(9, 0));
  EXPECT_FALSE(thumb_framing(21, 0));
}

}  // namespace
}  // namespace brunvalder::thumbs
