// The land's systems on a world without a window or GL context.
#include <gtest/gtest.h>

#include <set>

#include "engine/ecs/app.h"
#include "geom/palette.h"
#include "geom/render_mesh.h"
#include "land/system/land.h"
#include "models/gpu_models.h"
#include "sim/sim.h"
#include "world/system/spawn_model.h"

namespace brunvalder::land {
namespace {

namespace render = engine::render;
using Prims = models::Prims;

// Compares without a tolerance, so both sides must come from the same arithmetic on the same
// inputs.
bool same(const render::Transform& a, const render::Transform& b) {
  return a.translation == b.translation && a.rotation == b.rotation && a.scale == b.scale;
}

// Gives each test a fresh World with the render resources and a default GameRes. LandArt and Prims
// are left out, so a test decides when they appear and can check that a system waits for them.
struct Fixture : ::testing::Test {
  ecs::World world;
  // Borrowed from the World's resource; null until SetUp has run.
  render::Assets<render::StandardMaterial>* materials = nullptr;

  void SetUp() override {
    render::add_render_resources(world);
    materials = &world.resource<render::Assets<render::StandardMaterial>>();
    world.insert_resource(GameRes{});
  }
  GameRes& game() { return world.resource<GameRes>(); }
  // Swaps the whole match through replace, whereas tests that write to game().sim change the map
  // within the running match.
  void new_match(Sim sim) { game().replace(std::move(sim)); }

  std::vector<MaterialHandle> some_materials(size_t n) {
    std::vector<MaterialHandle> out;
    for (size_t i = 0; i < n; ++i) out.push_back(materials->add({}));
    return out;
  }
  // A LandArt of plain materials, as the set-up would insert it.
  void insert_art() {
    auto& meshes = world.resource<render::Assets<render::Mesh>>();
    // The braces fill LandArt by position, so the order matters. The counts 4, 4, 9 and 6 are the
    // list lengths that setup_land is expected to produce.
    LandArt art{some_materials(4), some_materials(4), some_materials(9), some_materials(6), materials->add({}),
                meshes.add(render::rectangle_mesh(1, 1))};
    world.insert_resource(std::move(art));
  }
  void insert_prims() {
    Prims prims;
    prims.quad = world.resource<render::Assets<render::Mesh>>().add(render::rectangle_mesh(0.5f, 0.5f));
    world.insert_resource(prims);
  }
  // Takes the system by reference so that one object serves several runs and keeps what it
  // remembers between them. The queued commands are applied at once, so the checks that follow see
  // the finished spawns and removals.
  template <class F>
  void run(F& system) {
    system(world);
    world.apply_commands();
  }
  template <class C>
  std::vector<ecs::Entity> with() {
    return world.query<C>().entities();
  }
};

// ---- Climate ----

struct ClimateTest : Fixture {
  ecs::Entity ground, sky, light, cam;
  void SetUp() override {
    // Must come first: it sets the materials pointer that build_materials dereferences below.
    Fixture::SetUp();
    insert_art();
    world.insert_resource(models::build_materials(*materials, geom::build_palette()));
    // Ground and sky start with invalid material handles, which is how a test can tell that no
    // palette has been applied yet.
    ground = world.spawn_with(render::Material3d{}, GroundPlane{});
    sky = world.spawn_with(render::Material3d{}, SkyMesh{});
    render::DirectionalLight dl;
    // The winter check reads this flag back to tell an edit of the existing light from its
    // replacement by a new one.
    dl.shadows_enabled = true;
    light = world.spawn_with(dl, KeyLight{});
    cam = world.spawn_with(render::Camera{}, world::MainCam{});
  }
  const LandArt& art() { return world.resource<LandArt>(); }
  const models::Mats& mats() { return world.resource<models::Mats>(); }
};

// The desert goes first, so the winter values have to overwrite a palette already in force and not
// just the defaults.
TEST_F(ClimateTest, SwitchingFromDesertToWinter) {
  ClimateSystem climate;
  Sim desert;
  desert.backdrop = 1;
  new_match(desert);
  run(climate);
  EXPECT_EQ(world.get<render::Material3d>(ground)->material, art().ground_materials[1]);
  EXPECT_EQ(world.get<render::Material3d>(sky)->material, art().sky_materials[1]);
  EXPECT_EQ(world.get<render::DirectionalLight>(light)->illuminance, 10500.0f);

  Sim winter;
  winter.backdrop = 2;
  new_match(winter);
  run(climate);
  EXPECT_EQ(world.get<render::Material3d>(ground)->material, art().ground_materials[2]);
  EXPECT_EQ(world.get<render::Material3d>(sky)->material, art().sky_materials[2]);
  const render::DirectionalLight& dl = *world.get<render::DirectionalLight>(light);
  EXPECT_EQ(dl.color, render::Color::srgb(0.88f, 0.92f, 1.0f));
  EXPECT_EQ(dl.illuminance, 7500.0f);
  EXPECT_TRUE(dl.shadows_enabled) << "other settings of the light stay";
  // The clear colour and the fog share this value, so distant ground fades into the background
  // without a visible edge.
  const render::Color horizon = render::Color::linear(0.80f, 0.84f, 0.90f);
  EXPECT_EQ(world.resource<render::ClearColor>().color, horizon);
  EXPECT_EQ(world.resource<render::AmbientLight>().color, render::Color::srgb(0.72f, 0.80f, 0.96f));
  EXPECT_EQ(world.resource<render::AmbientLight>().brightness, 90.0f);
  const render::DistanceFog* fog = world.get<render::DistanceFog>(cam);
  ASSERT_NE(fog, nullptr);
  EXPECT_EQ(fog->color, horizon);
  EXPECT_EQ(fog->start, 900.0f);
  EXPECT_EQ(fog->end, 3600.0f);
  EXPECT_EQ(fog->directional_light_color, render::kTransparent);
  EXPECT_EQ(fog->directional_light_exponent, 30.0f);
  // The four terrain materials of the palette.
  const struct {
    const models::MaterialHandle& h;
    render::Color want;
  } recoloured[] = {
      {mats().stone, render::Color::srgb(0.48f, 0.48f, 0.50f)},
      {mats().stone_dark, render::Color::srgb(0.70f, 0.73f, 0.78f)},
      {mats().soil, render::Color::srgb(0.26f, 0.20f, 0.15f)},
      {mats().moss, render::Color::srgb(0.10f, 0.24f, 0.16f)},
  };
  // The colours are read through the handles that existed before the switch: the palette edits
  // shared materials in place, and whatever already uses them changes colour without being
  // respawned.
  for (const auto& r : recoloured) EXPECT_EQ(materials->get(r.h)->base_color, r.want);
  EXPECT_EQ(materials->get(mats().gold)->base_color, render::Color::srgb(1.0f, 0.78f, 0.32f)) << "untouched";
}

TEST_F(ClimateTest, TwoMatchesOfOneClimateApplyThePaletteOnce) {
  ClimateSystem climate;
  Sim volcanic;
  volcanic.backdrop = 3;
  new_match(volcanic);
  run(climate);
  // Mark everything the palette writes; a second application would undo it.
  world.get<render::DirectionalLight>(light)->illuminance = 1.0f;
  world.get<render::Material3d>(ground)->material = {};
  world.remove<render::DistanceFog>(cam);
  // Comparing colours could not reveal a rewrite with equal values, so the version is compared
  // instead.
  const uint64_t stone_version = mats().stone.version();
  new_match(volcanic);
  // The first run sees a new match with the same backdrop, the second a steady frame. Neither may
  // apply the palette again.
  run(climate);
  run(climate);
  EXPECT_EQ(world.get<render::DirectionalLight>(light)->illuminance, 1.0f);
  EXPECT_FALSE(world.get<render::Material3d>(ground)->material.valid());
  EXPECT_EQ(world.get<render::DistanceFog>(cam), nullptr);
  EXPECT_EQ(mats().stone.version(), stone_version);
}

TEST_F(ClimateTest, ACameraSpawnedLaterGetsNoFogUntilTheClimateChanges) {
  ClimateSystem climate;
  run(climate);  // meadow
  // The meadow already counts as applied, so the next run has no reason to visit this camera; the
  // switch to desert is what reaches it.
  const ecs::Entity late = world.spawn_with(render::Camera{}, world::MainCam{});
  run(climate);
  EXPECT_EQ(world.get<render::DistanceFog>(late), nullptr);
  Sim desert;
  desert.backdrop = 1;
  new_match(desert);
  run(climate);
  ASSERT_NE(world.get<render::DistanceFog>(late), nullptr);
  EXPECT_EQ(world.get<render::DistanceFog>(late)->color, render::Color::linear(0.90f, 0.82f, 0.68f));
}

TEST_F(ClimateTest, WaitsForItsResourcesAndToleratesABadClimateByte) {
  ClimateSystem climate;
  world.remove_resource<models::Mats>();
  Sim desert;
  desert.backdrop = 1;
  new_match(desert);
  run(climate);
  EXPECT_FALSE(world.get<render::Material3d>(ground)->material.valid()) << "nothing without Mats";
  world.insert_resource(models::build_materials(*materials, geom::build_palette()));
  // The run without Mats must not have recorded the desert as applied, or this one would find
  // nothing to do.
  run(climate);
  EXPECT_EQ(world.get<render::Material3d>(ground)->material, art().ground_materials[1]) << "applied once both exist";
  Sim odd;
  // The material lists have four entries, so 200 must fall back to climate 0 instead of being used
  // as an index.
  odd.backdrop = 200;
  new_match(odd);
  run(climate);
  EXPECT_EQ(world.get<render::Material3d>(ground)->material, art().ground_materials[0]);
}

// ---- Water ----

struct WaterTest : Fixture {
  Sim map() {
    Sim s;
    s.water = {{0, 0, 0, 0, 20}, {-100, 0, 50, 30, 8}};
    s.moors = {{200, 200, 18}, {-200, 200, 30}, {200, -200, 40}, {-200, -200, 10}};  // the fourth has a pond
    s.backdrop = 2;
    return s;
  }
  // Collects entity identities. A rebuild can produce the same number of pieces, so only the
  // changed set shows that they were spawned anew.
  std::set<uint64_t> ids() {
    std::set<uint64_t> out;
    for (ecs::Entity e : with<WaterVis>()) out.insert(e.bits());
    return out;
  }
};

TEST_F(WaterTest, RebuildsOnlyWhenTheKeyChanges) {
  // The fixture inserts no WaterArt, so the system has to come by its materials and meshes itself,
  // unlike SwampSpawnSystem, which waits for LandArt and Prims.
  WaterSpawnSystem water;
  new_match(map());
  run(water);
  // The expected count comes from the layout function itself, so the test keeps holding when the
  // layout of the pieces changes.
  const size_t pieces = water_pieces(map().water, map().moors).size();
  ASSERT_EQ(with<WaterVis>().size(), pieces);
  const auto first = ids();
  run(water);
  EXPECT_EQ(ids(), first) << "a steady frame spawns nothing";

  game().sim.water[1].z0 = 99;  // not part of the checksum
  run(water);
  EXPECT_EQ(ids(), first);

  // The width is part of the key. The number of pieces stays the same, which is why the identities
  // are compared as well.
  game().sim.water[1].width = 9;
  run(water);
  EXPECT_EQ(with<WaterVis>().size(), pieces);
  EXPECT_NE(ids(), first);

  // An empty map must still clear the old pieces, even though there is nothing to spawn in their
  // place.
  new_match(Sim{});
  run(water);
  EXPECT_TRUE(with<WaterVis>().empty()) << "a map without water";
}

TEST_F(WaterTest, PiecesWearTheClimatesMaterials) {
  WaterSpawnSystem water;
  new_match(map());
  run(water);
  // The set merges pieces that share a material, so its size counts the kinds of surface and not
  // the pieces.
  auto materials_in_use = [&] {
    std::set<uint64_t> out;
    for (ecs::Entity e : with<WaterVis>()) out.insert(world.get<render::Material3d>(e)->material.id());
    return out;
  };
  const auto winter = materials_in_use();
  EXPECT_EQ(winter.size(), 5u) << "water, pond, shore, moor and reeds";
  for (ecs::Entity e : with<WaterVis>()) EXPECT_NE(world.get<render::NotShadowCaster>(e), nullptr);

  game().sim.backdrop = 3;  // only the climate changes
  run(water);
  const auto volcanic = materials_in_use();
  // No id may appear in both sets: a match would mean a piece left over from winter or a material
  // shared between two climates.
  for (uint64_t id : volcanic) EXPECT_EQ(winter.count(id), 0u);
  // The lava glows.
  const ecs::Entity lake = with<WaterVis>().back();
  // lake is simply the last WaterVis entity listed, so these checks hold only while a water
  // surface comes last in that order.
  const render::StandardMaterial* m = materials->get(world.get<render::Material3d>(lake)->material);
  EXPECT_EQ(m->emissive, render::Color::linear(3.2f, 0.75f, 0.12f));
  EXPECT_EQ(m->perceptual_roughness, 0.7f);
}

TEST(WaterArtTest, MaterialsAndMeshes) {
  render::Assets<render::Image> images;
  render::Assets<render::StandardMaterial> materials;
  render::Assets<render::Mesh> meshes;
  const WaterArt art = make_water_art(images, materials, meshes);
  EXPECT_EQ(images.len(), 1u) << "the moor picture, shared";
  // Five lists of four climates make 20 materials.
  EXPECT_EQ(materials.len(), 20u);
  for (const auto* list : {&art.water_materials, &art.shore_materials, &art.moor_materials, &art.pond_materials,
                           &art.reed_materials})
    ASSERT_EQ(list->size(), 4u);
  EXPECT_NE(art.water_materials[0], art.pond_materials[0]);
  const render::StandardMaterial& moor = *art.moor_materials[1].get();
  EXPECT_EQ(moor.alpha_mode, render::AlphaMode::Blend);
  EXPECT_TRUE(moor.base_color_texture.valid());
  EXPECT_EQ(moor.base_color, render::Color::srgb(0.70f, 0.67f, 0.58f));
  const render::Mesh& disc = *art.disc_mesh.get();
  // The disc is a fan: one centre vertex at index 0 and 48 around the outline, with one triangle
  // per outline edge, which gives 48 × 3 = 144 indices.
  EXPECT_EQ(disc.positions.size(), 49u);
  EXPECT_EQ(disc.indices.size(), 48u * 3);
  EXPECT_NEAR(disc.positions[1].y, 1.0f, 1e-6f) << "the first outline vertex at +Y";
  EXPECT_EQ(render::validate(*art.reed_mesh.get()), "");
  const render::Bounds reed = render::mesh_bounds(*art.reed_mesh.get());
  // The reed mesh is one unit tall and centred on its origin, so a y scale is directly a height,
  // and a foot at ground level needs a translation of half that height.
  EXPECT_NEAR(reed.min.y, -0.5f, 1e-6f);
  EXPECT_NEAR(reed.max.y, 0.5f, 1e-6f);
  EXPECT_NEAR(reed.max.x, 1.0f, 1e-6f);
}

// ---- Swamps ----

struct SwampTest : Fixture {
  Sim map() {
    Sim s;
    s.swamps = {{-10, 20, 45}, {60, 60, 10}};
    return s;
  }
};

TEST_F(SwampTest, SpawnsPoolsAndPuffsOncePerKey) {
  SwampSpawnSystem swamps;
  new_match(map());
  run(swamps);
  EXPECT_TRUE(with<SwampWater>().empty()) << "waits for Prims and LandArt";
  insert_art();
  insert_prims();
  // The Sim has not changed since the skipped run, so this spawns only if that run left the key
  // unrecorded.
  run(swamps);
  ASSERT_EQ(with<SwampWater>().size(), 2u);
  // Radius 45 gives 10 puffs and radius 10 gives the minimum of 4, as in the puff_count table.
  EXPECT_EQ(with<SwampPuff>().size(), 10u + 4u);
  const ecs::Entity pool0 = with<SwampWater>().front();
  EXPECT_NEAR(world.get<render::Transform>(pool0)->translation.y, -3.95f, 1e-6f);
  EXPECT_EQ(world.get<render::Material3d>(pool0)->material, world.resource<LandArt>().swamp_material);
  for (ecs::Entity e : with<SwampPuff>()) {
    EXPECT_NE(world.get<render::NotShadowCaster>(e), nullptr);
    EXPECT_NE(world.get<render::NotShadowReceiver>(e), nullptr);
  }

  // Moving the second swamp keeps the key: nothing is rebuilt.
  const auto before = with<SwampPuff>();
  // The key holds the number of swamps and the first one's whole-number x, so this move goes
  // unnoticed and the puffs stay at the old place.
  game().sim.swamps[1].x = 99;
  run(swamps);
  EXPECT_EQ(with<SwampPuff>(), before);

  new_match(Sim{});
  run(swamps);
  EXPECT_TRUE(with<SwampPuff>().empty());
  EXPECT_TRUE(with<SwampWater>().empty());
}

TEST_F(SwampTest, PuffsFaceTheOneMainCamera) {
  SwampSpawnSystem swamps;
  insert_art();
  insert_prims();
  new_match(map());
  run(swamps);
  world.insert_resource(ecs::Time{0.016f, 12.5, 700});
  render::GlobalTransform cam_place;
  // The world matrix is filled in by hand because no transform propagation runs in this test, and
  // the expected poses take their rotation from it.
  cam_place.matrix = render::Transform::from_xyz(0, 300, 300).look_at({0, 0, 0}, {0, 1, 0}).matrix();
  const ecs::Entity cam = world.spawn_with(cam_place, world::MainCam{});
  swamp_anim_system(world);
  const glm::quat q = cam_place.rotation();
  for (ecs::Entity e : with<SwampPuff>()) {
    // The components are passed by name because glm's quaternion constructor takes w first, while
    // geom::Quat lists it last.
    const Transform want = puff_pose(*world.get<SwampPuff>(e), 12.5f, {q.x, q.y, q.z, q.w});
    EXPECT_TRUE(same(*world.get<render::Transform>(e), world::to_render(want)));
  }

  // A second main camera: the frame is skipped and the puffs stay put.
  world.spawn_with(cam_place, world::MainCam{});
  // The clock has to move: at an unchanged 12.5 a frame that was not skipped would give the same
  // poses, and the check would prove nothing.
  world.resource<ecs::Time>().elapsed = 99.0;
  const ecs::Entity some = with<SwampPuff>().front();
  // A copy, since a reference would follow any change and compare the transform with itself.
  const render::Transform kept = *world.get<render::Transform>(some);
  swamp_anim_system(world);
  EXPECT_TRUE(same(*world.get<render::Transform>(some), kept));
  (void)cam;
}

// ---- Set-up ----

TEST(SetupLand, MakesTheClimateArtAndTheSceneOnce) {
  ecs::World world;
  // The World is bare, so setup_land has to add the resources it needs before it fills them.
  setup_land(world);
  world.apply_commands();
  const LandArt& art = world.resource<LandArt>();
  EXPECT_EQ(art.ground_materials.size(), 4u);
  EXPECT_EQ(art.sky_materials.size(), 4u);
  ASSERT_EQ(art.puff_materials.size(), 9u);
  ASSERT_EQ(art.additive_puff_materials.size(), 6u);
  EXPECT_TRUE(art.swamp_material.valid());
  EXPECT_EQ(art.quad_mesh.get()->positions.size(), 4u);

  const render::StandardMaterial& ground = *art.ground_materials[2].get();
  EXPECT_TRUE(ground.normal_map_texture.valid());
  EXPECT_TRUE(ground.metallic_roughness_texture.valid());
  EXPECT_EQ(ground.reflectance, 0.2f);
  EXPECT_EQ(ground.perceptual_roughness, 1.0f);
  EXPECT_EQ(ground.uv_scale.x, 214.285721f);
  // The texture coordinates run far beyond 1, so without repeating, the edge texels would be
  // smeared across the ground.
  EXPECT_EQ(ground.base_color_texture.get()->sampler.address, render::AddressMode::Repeat);
  const render::StandardMaterial& sky = *art.sky_materials[3].get();
  // The sky is seen from inside its dome, so no face may be culled, and fog would swallow a
  // surface this far away.
  EXPECT_TRUE(sky.unlit);
  EXPECT_FALSE(sky.fog_enabled);
  EXPECT_EQ(sky.cull_mode, render::CullMode::None);
  EXPECT_EQ(sky.base_color_texture.get()->width, 512u);
  EXPECT_EQ(sky.base_color_texture.get()->height, 256u);

  // Puffs: per picture three blended colours, then two additive ones; the
  // three colours of a picture share it.
  const render::StandardMaterial& p4 = *art.puff_materials[4].get();
  // Index 4 is picture 4 / 3 = 1, colour 4 % 3 = 1. Index 3 is therefore the same picture, and
  // index 0 another one.
  EXPECT_EQ(p4.base_color, render::Color::linear(0.42f, 0.48f, 0.30f, 0.16f));
  EXPECT_EQ(p4.alpha_mode, render::AlphaMode::Blend);
  EXPECT_EQ(p4.base_color_texture, art.puff_materials[3].get()->base_color_texture);
  EXPECT_NE(p4.base_color_texture, art.puff_materials[0].get()->base_color_texture);
  // With two colours per picture, index 5 is picture 5 / 2 = 2, whose blended materials start at 2
  // × 3 = 6.
  const render::StandardMaterial& a5 = *art.additive_puff_materials[5].get();
  EXPECT_EQ(a5.alpha_mode, render::AlphaMode::Add);
  EXPECT_EQ(a5.base_color, render::Color::linear(0.275f, 0.425f, 0.05f, 1.0f));
  EXPECT_TRUE(a5.unlit && a5.double_sided && a5.fog_enabled);
  EXPECT_EQ(a5.base_color_texture, art.puff_materials[6].get()->base_color_texture);

  const auto grounds = world.query<GroundPlane>().entities();
  ASSERT_EQ(grounds.size(), 1u);
  // The scene starts with climate 0; ClimateSystem swaps the material later through the
  // GroundPlane marker.
  EXPECT_EQ(world.get<render::Material3d>(grounds[0])->material, art.ground_materials[0]);
  // Lies below the lowest swamp pool at -3.95, so the ground does not cover the pools.
  EXPECT_EQ(world.get<render::Transform>(grounds[0])->translation, glm::vec3(0, -4.02f, 0));
  // The ground materials carry a normal map, which needs tangents on the mesh to be lit properly.
  EXPECT_FALSE(world.get<render::Mesh3d>(grounds[0])->mesh.get()->tangents.empty());

  const auto domes = world.query<world::SkyDome>().entities();
  ASSERT_EQ(domes.size(), 1u);
  // The order of the children counts: the sky comes first and the sun second, and the dome test
  // below relies on it too.
  const auto& children = world.get<ecs::Children>(domes[0])->list;
  ASSERT_EQ(children.size(), 2u);
  EXPECT_NE(world.get<SkyMesh>(children[0]), nullptr);
  EXPECT_EQ(world.get<render::Transform>(children[0])->scale, glm::vec3(4500.0f));
  const render::Transform& sun = *world.get<render::Transform>(children[1]);
  EXPECT_NEAR(sun.translation.x, -2356.943f, 0.01f);
  EXPECT_NEAR(sun.translation.y, 1824.730f, 0.01f);
  EXPECT_EQ(sun.scale, glm::vec3(70.0f));
  // The colour is 14 × (1, 0.92, 0.75), far above 1, so the disc is brighter than plain white.
  EXPECT_EQ(world.get<render::Material3d>(children[1])->material.get()->base_color,
            render::Color::linear(14.0f, 12.88f, 10.5f));
}

// ---- Sky dome ----

TEST(SkyFollow, TheDomeAndItsSunStayCentredOnTheMovingCamera) {
  ecs::World world;
  setup_land(world);
  world.apply_commands();
  const auto domes = world.query<world::SkyDome>().entities();
  ASSERT_EQ(domes.size(), 1u);
  const ecs::Entity dome = domes[0];
  const auto& children = world.get<ecs::Children>(dome)->list;
  ASSERT_EQ(children.size(), 2u);
  const ecs::Entity sky = children[0], sun = children[1];
  // This is the sun's place relative to the dome, read before any movement; the loop below turns
  // it to work out where the sun must appear.
  const glm::vec3 sun_offset = world.get<render::Transform>(sun)->translation;
  // A turned, scaled root keeps its turn and scale; only its place follows.
  const glm::quat turn = glm::angleAxis(0.3f, glm::vec3(0, 1, 0));
  world.get<render::Transform>(dome)->rotation = turn;

  // Without a camera the dome stays where it is.
  sky_follow_system(world);
  EXPECT_EQ(world.get<render::Transform>(dome)->translation, glm::vec3(0.0f));

  const ecs::Entity cam = world.spawn_with(render::Camera{}, render::Transform{}, world::MainCam{});
  for (const glm::vec3 eye : {glm::vec3(0, 120, 95), glm::vec3(-310.5f, 48, 702.25f), glm::vec3(890, 300, -640)}) {
    render::Transform& t = *world.get<render::Transform>(cam);
    t.translation = eye;
    t.look_at(eye + glm::vec3(10, -40, -30), {0, 1, 0});
    // Runs before the propagation, which carries the root's new place down to the children; in the
    // other order they would lag one frame behind. The camera has no propagated place yet on the
    // first pass, so the system must read its own Transform.
    sky_follow_system(world);
    render::propagate_transforms(world);
    const render::Transform& root = *world.get<render::Transform>(dome);
    // Exact equality works because the position is taken over as it is, without arithmetic.
    EXPECT_EQ(root.translation, eye);
    EXPECT_EQ(root.rotation, turn);
    EXPECT_EQ(root.scale, glm::vec3(1.0f));
    const glm::vec3 sky_at = world.get<render::GlobalTransform>(sky)->translation();
    const glm::vec3 sun_at = world.get<render::GlobalTransform>(sun)->translation();
    const glm::vec3 sun_expected = eye + turn * sun_offset;
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(sky_at[i], eye[i], 1e-3f);
      // The sun lies thousands of units out, where rounding in the rotation weighs more, hence a
      // tolerance ten times wider than for the sky.
      EXPECT_NEAR(sun_at[i], sun_expected[i], 1e-2f);
    }
  }
}

}  // namespace
}  // namespace brunvalder::land
