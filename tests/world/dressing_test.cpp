// The fog plane's system and the terrain dressing on a headless scene.
#include <gtest/gtest.h>

#include <set>

#include "engine/ecs/app.h"
#include "engine/render/render.h"
#include "geom/palette.h"
#include "models/gpu_models.h"
#include "phase/phase.h"
#include "sim/sim.h"
#include "world/system/components.h"
#include "world/system/dressing.h"

namespace brunvalder::world {
namespace {

namespace render = engine::render;

// A world without a window: a ground plain, a fog plane and one decor rock, with a fixed step of
// 1/60 s. The palette and the fog image are added by the tests that need them, so their absence
// can be tested as well.
struct DressingScene : ::testing::Test {
  ecs::World world;
  ecs::Entity plain, plane, rock;

  void SetUp() override {
    render::add_render_resources(world);
    world.insert_resource(GameRes{});
    world.insert_resource(Phase::Playing);
    world.insert_resource(ecs::Time{1.0f / 60.0f, 0.0, 0});
    plain = world.spawn_with(render::Transform{}, MapScaled{});
    render::Transform flat;
    // A quarter turn about x lays the plane flat. Its local y then runs along the ground, which is
    // why the map scale goes into x and y here but into x and z for the plain.
    flat.rotation = render::quat_xyzw(-0.70710677f, 0.0f, 0.0f, 0.70710677f);
    plane = world.spawn_with(flat, render::Visibility::Hidden, FogPlane{}, MapScaled{});
    // DecorRock keeps the base position, so each new map scales from that and not from the last
    // result.
    rock = world.spawn_with(render::Transform::from_xyz(400, -3, -500), DecorRock{{400, -3, -500}});
  }
  void insert_palette() {
    auto& meshes = world.resource<render::Assets<render::Mesh>>();
    models::Prims prims;
    for (auto& r : prims.rocks) r = meshes.add(render::cuboid_mesh({1, 1, 1}));
    world.insert_resource(prims);
    world.insert_resource(
        models::build_materials(world.resource<render::Assets<render::StandardMaterial>>(), geom::build_palette()));
  }
  void insert_fog_image() {
    FogTex fog;
    std::vector<uint8_t> texels(576 * 576 * 4, 0);
    // Every texel starts with alpha 240, a value the repaint does not leave at the places checked
    // later, so an untouched image can be told from a repainted one.
    for (size_t i = 3; i < texels.size(); i += 4) texels[i] = 240;
    fog.fog_image = world.resource<render::Assets<render::Image>>().add(render::rgba8_image(576, 576, texels, true));
    fog.fog_material = world.resource<render::Assets<render::StandardMaterial>>().add({});
    world.insert_resource(fog);
  }
  GameRes& game() { return world.resource<GameRes>(); }
  // Takes the system by reference, because it remembers between runs what it has already built or
  // when it last painted.
  template <class S>
  void run(S& system) {
    system(world);
    world.apply_commands();
  }
  std::vector<ecs::Entity> walls() { return world.query<WallVis>().entities(); }
  const render::Transform& transform(ecs::Entity e) { return *world.get<render::Transform>(e); }
};

// The first wall_count barriers are walls. The lake comes after them and must not get any wall
// pieces.
Sim walled_map(float half_size) {
  Sim sim;
  sim.half_size = half_size;
  sim.barriers = {{0, 0, 8, 0, 2}, {-50, 20, -50, 80, 6}, {100, 100, 100, 100, 30}};  // two walls, a lake
  sim.wall_count = 2;
  return sim;
}

TEST_F(DressingScene, TerrainFitsTheMapAndLaysTheWallsOnce) {
  TerrainSystem terrain;
  game().replace(walled_map(600));
  run(terrain);
  // The scene has no palette yet. The system must not record the walls as done at this point, or
  // they would be missing after the palette arrives.
  EXPECT_TRUE(walls().empty()) << "waits for Prims and Mats";
  insert_palette();
  run(terrain);
  // Scales are relative to a half size of 300, so 600 gives 2. The height stays at 1.
  EXPECT_EQ(transform(plain).scale, glm::vec3(2, 1, 2));
  EXPECT_EQ(transform(plane).scale, glm::vec3(2, 2, 1));
  // The rock moves outward with the map in x and z, but keeps its depth of -3.
  EXPECT_EQ(transform(rock).translation, glm::vec3(800, -3, -1000));
  const auto pieces = wall_pieces(game().sim.barriers, 2, 6);
  ASSERT_EQ(walls().size(), pieces.size());
  // The entities come out in the order of the computed pieces, so the first one is compared with
  // pieces[0].
  const ecs::Entity first = walls().front();
  EXPECT_NE(world.get<MatchObj>(first), nullptr);
  EXPECT_EQ(world.get<render::Material3d>(first)->material, world.resource<models::Mats>().stone_dark);
  EXPECT_EQ(world.get<render::Mesh3d>(first)->mesh, world.resource<models::Prims>().rocks[pieces[0].mesh]);
  EXPECT_EQ(transform(first).translation.y, pieces[0].transform.translation.y);

  // A steady frame changes nothing.
  const auto before = walls();
  run(terrain);
  // Comparing the entities and not just their number shows that the walls were left standing, not
  // despawned and laid again.
  EXPECT_EQ(walls(), before);

  // A smaller map on a new match: scaled down, rocks back at their base.
  game().replace(walled_map(150));
  run(terrain);
  EXPECT_EQ(transform(plain).scale, glm::vec3(0.5f, 1, 0.5f));
  EXPECT_EQ(transform(plane).scale, glm::vec3(0.5f, 0.5f, 1));
  // The factor for rocks does not go below 1: at 0.5 this one would stand at 200, well inside the
  // distance it was placed for.
  EXPECT_EQ(transform(rock).translation, glm::vec3(400, -3, -500));
  EXPECT_EQ(walls().size(), pieces.size());
  // The walls are the same as before, but a new match must lay them afresh, so none of the old
  // entities may remain.
  for (ecs::Entity e : walls()) EXPECT_EQ(std::count(before.begin(), before.end(), e), 0);

  // A half size of 1 or less is the reference 300; an added segment rebuilds.
  game().sim.half_size = 1.0f;
  run(terrain);
  EXPECT_EQ(transform(plain).scale, glm::vec3(1, 1, 1));
  const auto kept = walls();
  // The new segment lies beyond wall_count, so it adds no pieces. The changed barrier list still
  // triggers a rebuild, which shows in the new entities.
  game().sim.barriers.push_back({5, 5, 9, 9, 1});
  run(terrain);
  EXPECT_EQ(walls().size(), pieces.size());
  EXPECT_NE(walls(), kept);
}

// Reads the fourth byte of a texel, its alpha, which carries the fog's density.
uint8_t alpha_at(ecs::World& w, size_t texel) {
  const auto& fog = w.resource<FogTex>();
  return fog.fog_image.get()->data[texel * 4 + 3];
}

TEST_F(DressingScene, FogPlaneShowsAndRepaintsOnlyDuringAMatchWithFog) {
  FogSystem fog;
  insert_fog_image();
  Sim sim;
  sim.players.resize(1);
  Unit u;
  u.sight = 30;
  sim.units.push_back(u);  // at the map's centre
  game().replace(sim);
  // Texel indices are row times width plus column. The centre is within the unit's sight of 30,
  // the corner far outside it.
  const size_t centre = 288 * 576 + 288, corner = 3 * 576 + 3;
  auto visible = [&] { return *world.get<render::Visibility>(plane) == render::Visibility::Visible; };

  // The menu comes first, while the image still has its starting alpha of 240, so a repaint there
  // would be noticed.
  world.resource<Phase>() = Phase::Menu;
  run(fog);
  EXPECT_FALSE(visible());
  EXPECT_EQ(alpha_at(world, corner), 240) << "not repainted in the menu";

  world.resource<Phase>() = Phase::Playing;
  const uint64_t material_version = world.resource<FogTex>().fog_material.version();
  run(fog);
  EXPECT_TRUE(visible());
  // Seen ground is fully clear and unseen ground has alpha 244.
  EXPECT_EQ(alpha_at(world, centre), 0);
  EXPECT_EQ(alpha_at(world, corner), 244);
  EXPECT_GT(world.resource<FogTex>().fog_material.version(), material_version) << "the material is touched";

  // The next frames come before 0.1 s have passed: no repaint.
  const uint64_t image_version = world.resource<FogTex>().fog_image.version();
  // Two more frames bring the time since the repaint to about 0.033 s. The image's version would
  // rise with any write to it.
  run(fog);
  run(fog);
  EXPECT_EQ(world.resource<FogTex>().fog_image.version(), image_version);

  // Fog is off when everything is revealed and in the showcase. Each flag is tested alone, with
  // the other at 0.
  game().sim.reveal_all = 1;
  run(fog);
  EXPECT_FALSE(visible());
  game().sim.reveal_all = 0;
  game().sim.showcase = 1;
  run(fog);
  EXPECT_FALSE(visible());
  game().sim.showcase = 0;
  // Six frames of 1/60 s are another 0.1 s, on top of the two that ran before the plane was
  // hidden.
  for (int i = 0; i < 6; ++i) run(fog);
  EXPECT_TRUE(visible());
  EXPECT_GT(world.resource<FogTex>().fog_image.version(), image_version) << "repainted again after 0.1 s";
}

// The plane's visibility does not depend on the image: it is shown even when there is nothing to
// paint on.
TEST_F(DressingScene, FogWithoutItsImageOrWithATooSmallOneDoesNothing) {
  FogSystem fog;
  run(fog);
  EXPECT_TRUE(*world.get<render::Visibility>(plane) == render::Visibility::Visible);
  FogTex small;
  // An image of 8 × 8 texels has 256 bytes, far fewer than a repaint at 576 × 576 would write. It
  // must be left alone, so its first alpha is still 5.
  small.fog_image = world.resource<render::Assets<render::Image>>().add(render::rgba8_image(8, 8, std::vector<uint8_t>(256, 5), true));
  world.insert_resource(small);
  // A new system starts with a fresh timer, so the earlier run cannot be the reason that nothing
  // is painted.
  FogSystem again;
  run(again);
  EXPECT_EQ(world.resource<FogTex>().fog_image.get()->data[3], 5);
}

}  // namespace
}  // namespace brunvalder::world
