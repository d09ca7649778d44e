// Event effects: what each event variant spawns (counts by effect kind, the
// sprites and materials they share, lights, rings, beams and markers), the
// clamps that keep counts bounded, and the single-effect spawners.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "fx_fixture.h"
#include "sim/rng.h"

namespace brunvalder::world::test {
namespace {

using Events = FxScene;
using K = FxKind;
// NaN compares false with every number, so an ordinary min or max can let it through. Feeding it
// in as a size or radius checks that it still ends up as a bounded count.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Compares channel by channel with a small tolerance, for colours that come out of float
// arithmetic such as 9.84 and cannot be expected bit for bit.
void expect_near(glm::vec4 got, glm::vec4 want) {
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], 1e-5f) << "component " << i;
}

// The three colour channels differ, and so do the three coordinates, so a swapped channel or axis
// shows up in the tests that read them back.
SimEvent explosion(float size) { return SimEvent::explosion(1.0f, 2.0f, 3.0f, size, 1.0f, 0.5f, 0.25f); }

// The expected counts for one size. Here layer0 is the part of the fireballs that belongs to the
// first of two layers; the other layer holds the rest, so 13 fireballs with a layer0 of 6 leave 7.
struct ExplosionCase {
  float size;
  size_t fireballs, layer0, smoke, sparks;
  bool light;
};

// Sizes below 0.3 or not finite give the counts of 0.3, and huge ones those of 16, so one event
// can never flood the world. At size 1 the sum is 13 fireballs, 8 smoke, 18 sparks, a flash, a
// ring and a light: 42 effects.
TEST_F(Events, ExplosionGroupsScaleWithTheClampedSize) {
  const ExplosionCase cases[] = {
      {0.1f, 9, 4, 5, 11, false},   // treated as 0.3
      {kNaN, 9, 4, 5, 11, false},   // a non-finite size counts as the smallest
      {-5.0f, 9, 4, 5, 11, false},
      {0.5f, 9, 4, 6, 13, true},
      {1.0f, 13, 6, 8, 18, true},
      {1e9f, 119, 59, 68, 168, true},  // clamped to 16
  };
  for (const auto& c : cases) {
    // Clears the previous case, since the counts below cover the whole world.
    for (ecs::Entity e : world.query<MatchObj>().entities()) world.despawn(e);
    // Taken after the clearing, because materials go away with the effects that hold them and
    // would otherwise distort the difference checked below.
    const size_t before = materials().len();
    fire(explosion(c.size));
    SCOPED_TRACE(c.size);
    auto n = count_by_kind();
    EXPECT_EQ(n[K::Fireball], c.fireballs);
    EXPECT_EQ(n[K::Smoke], c.smoke);
    EXPECT_EQ(n[K::Spark], c.sparks);
    EXPECT_EQ(n[K::Flash], 1u);
    EXPECT_EQ(n[K::Ring], 1u);
    EXPECT_EQ(n[K::Light], c.light ? 1u : 0u);
    EXPECT_EQ(world.query<render::PointLight>().count(), c.light ? 1u : 0u);
    // Six materials however large: flash, two fireball layers, smoke, sparks, ring.
    EXPECT_EQ(materials().len() - before, 6u);
    // Groups the fireballs by material id. The map is sorted, so begin() is the layer with the
    // smaller id. Every total here is odd, which makes the two layers unequal and lets a swap of
    // them fail the test.
    std::map<uint64_t, size_t> layers;
    for (ecs::Entity e : of_kind(K::Fireball)) {
      ++layers[life(e).material.id()];
      EXPECT_EQ(sprite_of(e), 4);
    }
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(layers.begin()->second, c.layer0);
    for (ecs::Entity e : of_kind(K::Spark)) EXPECT_EQ(sprite_of(e), 3);
    for (ecs::Entity e : of_kind(K::Smoke)) EXPECT_EQ(material(e)->alpha_mode, render::AlphaMode::Blend);
  }
}

// Size 0.5 is the smallest size in these tests that still gets a light; at 0.3 there is none.
TEST_F(Events, ExplosionOfHalfSizeLightsUpWithRange29) {
  fire(explosion(0.5f));
  const auto lights = of_kind(K::Light);
  ASSERT_EQ(lights.size(), 1u);
  const auto* light = world.get<render::PointLight>(lights[0]);
  ASSERT_NE(light, nullptr);
  EXPECT_FLOAT_EQ(light->range, 29.0f);
  // The light is spawned dark. Its peak is kept in kind.values[0], and advance_fx works out the
  // intensity from that peak on each step.
  EXPECT_FLOAT_EQ(light->intensity, 0.0f);
  EXPECT_FLOAT_EQ(light->radius, 0.5f);
  EXPECT_FALSE(light->shadows_enabled);
  EXPECT_FLOAT_EQ(life(lights[0]).kind.values[0], 1000000.0f);
  EXPECT_FLOAT_EQ(life(lights[0]).lifetime, 0.575f);
  // A light has no sprite, so there is no material for the effect system to recolour.
  EXPECT_FALSE(life(lights[0]).material);
  EXPECT_EQ(transform(lights[0]).translation, glm::vec3(1.0f, 2.0f, 3.0f));
}

TEST_F(Events, ExplosionFlashAndRingTakeTheEventColour) {
  fire(explosion(1.0f));
  const auto flash = of_kind(K::Flash);
  ASSERT_EQ(flash.size(), 1u);
  // Only the ring is a plain multiple of the event colour: 3 times (1, 0.5, 0.25) is (3, 1.5,
  // 0.75), which floats hold exactly and which is therefore compared exactly below.
  expect_near(life(flash[0]).colour, {12.0f, 9.84f, 7.8f, 1.0f});
  EXPECT_EQ(transform(flash[0]).scale, glm::vec3(6.0f));
  EXPECT_EQ(sprite_of(flash[0]), 0);
  EXPECT_EQ(material(flash[0])->alpha_mode, render::AlphaMode::Add);
  const auto ring = of_kind(K::Ring);
  ASSERT_EQ(ring.size(), 1u);
  EXPECT_EQ(life(ring[0]).colour, glm::vec4(3.0f, 1.5f, 0.75f, 1.0f));
  // The ring has a delay of 0.02 s, and a delayed effect stays invisible at scale 0 until its time
  // comes.
  EXPECT_EQ(transform(ring[0]).scale, glm::vec3(0.0f));
  EXPECT_FLOAT_EQ(life(ring[0]).delay, 0.02f);
  EXPECT_FLOAT_EQ(life(ring[0]).spin, 0.0f);
  EXPECT_EQ(sprite_of(ring[0]), 2);
  // Flat on the ground: its face (+Z) turned up.
  const glm::vec3 normal = transform(ring[0]).rotation * glm::vec3(0, 0, 1);
  // The rotated normal has length 1, so a y close to 1 already forces x and z close to 0.
  EXPECT_NEAR(normal.y, 1.0f, 1e-6f);
  // Delayed fireballs wait at scale 0; the others show their start scale at once.
  for (ecs::Entity e : of_kind(K::Fireball)) {
    const FxLife& l = life(e);
    // A fireball keeps its velocity in values[0] to values[2] and its start scale in values[3].
    EXPECT_EQ(transform(e).scale, glm::vec3(l.delay > 0.0f ? 0.0f : l.kind.values[3]));
  }
}

TEST_F(Events, BurstGivesAFlashAndThreeSparksAtAnyFiniteSize) {
  SimEvent burst = explosion(2.0f);
  burst.kind = 1;
  fire(burst);
  auto n = count_by_kind();
  EXPECT_EQ(n[K::Flash], 1u);
  EXPECT_EQ(n[K::Spark], 3u);
  EXPECT_EQ(effects().size(), 4u);
  EXPECT_FLOAT_EQ(transform(of_kind(K::Flash)[0]).scale.x, 1.8f);
  EXPECT_FLOAT_EQ(life(of_kind(K::Flash)[0]).kind.values[0], 0.3f);
}

// The ends (0, 1, 0) and (6, 1, 8) lie sqrt(36 + 64) = 10 apart with their midpoint at (3, 1, 4).
// The cube is placed at the midpoint, stretched to 10 along its z axis and keeps the event's width
// of 0.25 on the other two.
TEST_F(Events, RepairBeamRunsFromStartToEnd) {
  fire(SimEvent::beam(0.0f, 1.0f, 0.0f, 6.0f, 1.0f, 8.0f, 0.25f, 0.4f, 1.0f, 0.6f));
  const auto beams = of_kind(K::Beam);
  ASSERT_EQ(beams.size(), 1u);
  const render::Transform& t = transform(beams[0]);
  EXPECT_EQ(t.translation, glm::vec3(3.0f, 1.0f, 4.0f));
  EXPECT_EQ(t.scale, glm::vec3(0.25f, 0.25f, 10.0f));
  const glm::vec3 depth = t.rotation * glm::vec3(0, 0, 1);
  // The absolute value accepts either direction, because a cube looks the same when its depth axis
  // is reversed.
  EXPECT_NEAR(std::fabs(glm::dot(depth, glm::vec3(0.6f, 0.0f, 0.8f))), 1.0f, 1e-6f);
  EXPECT_EQ(world.get<render::Mesh3d>(beams[0])->mesh, prims().cube);
  const auto* m = material(beams[0]);
  EXPECT_EQ(m->alpha_mode, render::AlphaMode::Add);
  EXPECT_EQ(m->cull_mode, render::CullMode::Back);
  EXPECT_TRUE(m->unlit);
  EXPECT_FALSE(m->base_color_texture);
  EXPECT_FLOAT_EQ(life(beams[0]).lifetime, 0.14f);
  // Five times the event colour (0.4, 1, 0.6).
  expect_near(life(beams[0]).colour, {2.0f, 5.0f, 3.0f, 1.0f});
}

// With a length of 0 there is no direction to normalise; dividing by it would put NaN into the
// rotation. The beam must keep the identity rotation and a depth of exactly 0.
TEST_F(Events, RepairBeamWithCoincidingEndsHasNoDepth) {
  fire(SimEvent::beam(2.0f, 1.0f, 2.0f, 2.0f, 1.0f, 2.0f, 0.25f, 1.0f, 1.0f, 1.0f));
  const auto beams = of_kind(K::Beam);
  ASSERT_EQ(beams.size(), 1u);
  EXPECT_EQ(transform(beams[0]).scale.z, 0.0f);
  EXPECT_EQ(transform(beams[0]).rotation, glm::quat(1, 0, 0, 0));
}

TEST_F(Events, OrderMarkerIsATorusJustAboveTheGround) {
  fire(SimEvent::marker(5.0f, 0.0f, 7.0f, 1.0f, 0.82f, 0.38f));
  const auto markers = of_kind(K::Marker);
  ASSERT_EQ(markers.size(), 1u);
  EXPECT_EQ(world.get<render::Mesh3d>(markers[0])->mesh, prims().torus);
  EXPECT_EQ(transform(markers[0]).translation, glm::vec3(5.0f, 0.2f, 7.0f));
  // Only the scale at spawn. The marker's own curve takes over on the first step, starting at 4.5
  // across and shrinking to 0.5.
  EXPECT_EQ(transform(markers[0]).scale, glm::vec3(1.0f));
  EXPECT_FLOAT_EQ(life(markers[0]).lifetime, 0.45f);
  expect_near(life(markers[0]).colour, {2.5f, 2.05f, 0.95f, 1.0f});
}

// Holds only the counts that vary. The ring and the flash come with every ability, which is why
// the total below starts at 2.
struct AbilityCase {
  uint8_t faction;
  bool second;
  size_t sparks, smoke, debris;
};

TEST_F(Events, HeroAbilitiesByFactionAndAbility) {
  const AbilityCase cases[] = {
      {0, false, 24, 0, 0}, {1, false, 0, 10, 12}, {2, false, 20, 0, 0},
      {0, true, 0, 0, 0},   {1, true, 0, 0, 0},    {2, true, 0, 0, 0},
      {7, false, 20, 0, 0},  // an unknown faction is shown as the last one
  };
  for (const auto& c : cases) {
    for (ecs::Entity e : world.query<MatchObj>().entities()) world.despawn(e);
    SCOPED_TRACE(testing::Message() << int(c.faction) << " " << c.second);
    fire(SimEvent::ability(c.second ? 1 : 0, c.faction, 0.0f, -3.6f, 0.0f, 10.0f));
    auto n = count_by_kind();
    EXPECT_EQ(n[K::Ring], 1u);
    EXPECT_EQ(n[K::Flash], 1u);
    EXPECT_EQ(n[K::Spark], c.sparks);
    EXPECT_EQ(n[K::Smoke], c.smoke);
    EXPECT_EQ(n[K::Debris], c.debris);
    // The total also rules out effects of kinds that are not counted one by one.
    EXPECT_EQ(effects().size(), 2 + c.sparks + c.smoke + c.debris);
    for (ecs::Entity e : of_kind(K::Debris)) {
      EXPECT_EQ(world.get<render::Material3d>(e)->material, mats().stone);
      EXPECT_GT(life(e).kind.values[1], 5.0f);  // thrown up
    }
  }
}

// The ring's scale runs from 1 to 1 + 16 times its growth, so a growth of (2 * radius - 1) / 16
// ends at the diameter. Radius 10 gives 19 / 16 = 1.1875 and a final scale of 20. Radius 0 would
// give a negative growth and is raised to 0.2, as is NaN; 1e9 is cut to radius 400, or 799 / 16 =
// 49.9375. The lifetime is 0.7 + 0.15 times the growth: 0.878125 for radius 10.
TEST_F(Events, AbilityRingGrowsToTheRadius) {
  const struct { float radius, growth, lifetime; } cases[] = {
      {0.0f, 0.2f, 0.73f}, {10.0f, 1.1875f, 0.878125f}, {kNaN, 0.2f, 0.73f}, {1e9f, 49.9375f, 8.190625f}};
  for (const auto& c : cases) {
    for (ecs::Entity e : world.query<MatchObj>().entities()) world.despawn(e);
    fire(SimEvent::ability(1, 0, 0.0f, -3.6f, 0.0f, c.radius));
    const auto ring = of_kind(K::Ring);
    ASSERT_EQ(ring.size(), 1u);
    EXPECT_FLOAT_EQ(life(ring[0]).kind.values[0], c.growth) << c.radius;
    EXPECT_FLOAT_EQ(life(ring[0]).lifetime, c.lifetime) << c.radius;
  }
}

struct HitCase {
  uint8_t cls;
  float size;
  size_t sparks, flashes, smoke, debris;
};

// Size changes the count of sparks and debris but not which kinds appear; that depends on the
// class alone. A class above the known ones, such as 255, falls back to the magic flash.
TEST_F(Events, HitsByClass) {
  const HitCase cases[] = {
      {0, 0.0f, 3, 1, 0, 0},   // blade at the smallest size 0.4
      {0, 1.0f, 5, 1, 0, 0},
      {1, 1.0f, 0, 0, 1, 0},   // bite: dust only
      {3, 1.0f, 0, 0, 1, 3},   // arrows: dust and three splinters
      {4, 1.0f, 0, 0, 1, 3},
      {5, 0.0f, 0, 0, 1, 3},
      {2, 0.0f, 0, 0, 2, 5},   // ram
      {6, 1.4f, 0, 0, 2, 8},   // stone
      {7, 1.0f, 0, 1, 2, 0},   // fire
      {8, 1.0f, 0, 1, 0, 0},   // magic
      {255, kNaN, 0, 1, 0, 0},
  };
  for (const auto& c : cases) {
    for (ecs::Entity e : world.query<MatchObj>().entities()) world.despawn(e);
    SCOPED_TRACE(testing::Message() << int(c.cls) << " " << c.size);
    fire(SimEvent::impact(c.cls, 1, 0.0f, 1.0f, 0.0f, c.size));
    auto n = count_by_kind();
    EXPECT_EQ(n[K::Spark], c.sparks);
    EXPECT_EQ(n[K::Flash], c.flashes);
    EXPECT_EQ(n[K::Smoke], c.smoke);
    EXPECT_EQ(n[K::Debris], c.debris);
    // No ring, light or other kind may come along with a hit.
    EXPECT_EQ(effects().size(), c.sparks + c.flashes + c.smoke + c.debris);
    for (ecs::Entity e : of_kind(K::Debris)) {
      const auto& m = world.get<render::Material3d>(e)->material;
      EXPECT_EQ(m, c.cls == 6 ? mats().stone : mats().wood);
      // Only the splinters of classes 3 to 5 have a fixed mesh; for the ram and the stone the test
      // leaves the mesh open.
      if (c.cls >= 3 && c.cls <= 5) EXPECT_EQ(world.get<render::Mesh3d>(e)->mesh, prims().cube);
    }
  }
}

TEST_F(Events, MagicHitFlashTakesTheFactionColour) {
  // Compared exactly, so the literals carry the rounding of the float products, as in 3.6000001.
  const glm::vec3 colours[] = {{5.0f, 3.6000001f, 1.0f}, {5.0f, 1.4f, 0.29999998f}, {0.79999995f, 5.0f, 2.25f}};
  for (uint8_t f = 0; f < 3; ++f) {
    for (ecs::Entity e : world.query<MatchObj>().entities()) world.despawn(e);
    fire(SimEvent::impact(9, f, 0.0f, 0.0f, 0.0f, 1.0f));
    const auto flash = of_kind(K::Flash);
    ASSERT_EQ(flash.size(), 1u);
    EXPECT_EQ(life(flash[0]).colour, glm::vec4(colours[f], 1.0f));
    EXPECT_FLOAT_EQ(transform(flash[0]).scale.x, 1.8f);
  }
}

// Everything but the kind is a valid explosion, so only the kind can be what stops the spawning.
TEST_F(Events, UnknownVariantSpawnsNothing) {
  SimEvent ev = explosion(1.0f);
  ev.kind = 9;
  fire(ev);
  EXPECT_TRUE(effects().empty());
}

// Two effects that differ only in their delay, so the start scale is the one thing that may differ
// between them. Phase and spin are random within their ranges: a full turn for the phase, 0.6 to
// either side for the spin. The rotation stays the identity until the first advance_fx turns the
// sprite to the camera.
TEST_F(Events, SpawnFxWaitsAtScaleZeroWhileDelayed) {
  const auto m = add_fx_material(materials(), sprites().glow_tex, glm::vec4(1.0f), true);
  spawn_fx(world.commands(), prims(), {1, 2, 3}, 2.5f, m, glm::vec4(1.0f), 1.0f, 0.0f, FxKind::flash(1.0f));
  spawn_fx(world.commands(), prims(), {1, 2, 3}, 2.5f, m, glm::vec4(1.0f), 1.0f, 0.3f, FxKind::flash(1.0f));
  world.apply_commands();
  const auto all = effects();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(transform(all[0]).scale, glm::vec3(2.5f));
  EXPECT_EQ(transform(all[1]).scale, glm::vec3(0.0f));
  for (ecs::Entity e : all) {
    const FxLife& l = life(e);
    EXPECT_EQ(l.material, m);
    EXPECT_EQ(l.age, 0.0f);
    EXPECT_GE(l.phase, 0.0f);
    EXPECT_LT(l.phase, 6.2831855f);
    EXPECT_GE(l.spin, -0.6f);
    EXPECT_LT(l.spin, 0.6f);
    EXPECT_TRUE(world.has<MatchObj>(e));
    EXPECT_EQ(world.get<render::Mesh3d>(e)->mesh, prims().quad);
    EXPECT_EQ(transform(e).rotation, glm::quat(1, 0, 0, 0));
  }
}

TEST_F(Events, DebrisTumblesAboutARandomAxis) {
  // A fixed seed makes the 50 random draws the same on every run, so the check for distinct
  // orientations cannot fail by chance.
  rng_seed(12345);
  for (int i = 0; i < 50; ++i)
    spawn_debris(world.commands(), prims().rocks[0], mats().stone, {0, 0, 0}, 0.5f, {1, 2, 3}, 0.9f);
  world.apply_commands();
  std::set<std::pair<float, float>> orientations;
  for (ecs::Entity e : effects()) {
    const FxLife& l = life(e);
    // The life holds no material because the mesh draws with the shared stone material; fading
    // that one would change everything else made of stone.
    EXPECT_FALSE(l.material);
    EXPECT_EQ(l.kind.tag, K::Debris);
    EXPECT_EQ(l.kind.velocity(), glm::vec3(1, 2, 3));
    // The angular velocity sits in values[3] to values[5], after the linear one. Its length is the
    // tumbling rate, between 4 and 12 radians a second.
    const float rate = glm::length(glm::vec3(l.kind.values[3], l.kind.values[4], l.kind.values[5]));
    EXPECT_GE(rate, 4.0f - 1e-4f);
    EXPECT_LE(rate, 12.0f + 1e-4f);
    EXPECT_FLOAT_EQ(l.kind.values[6], 0.5f);
    EXPECT_EQ(l.colour, glm::vec4(1.0f));
    EXPECT_FLOAT_EQ(l.lifetime, 0.9f);
    EXPECT_EQ(transform(e).scale, glm::vec3(0.5f));
    // A turn about x multiplied by a turn about y gives a quaternion with z * w = x * y, so the
    // equation holds only without an extra turn about z.
    EXPECT_NEAR(transform(e).rotation.z * transform(e).rotation.w,
                transform(e).rotation.x * transform(e).rotation.y, 1e-6f);  // no turn about z
    orientations.insert({transform(e).rotation.x, transform(e).rotation.y});
  }
  EXPECT_EQ(orientations.size(), 50u);
}

// Fading an effect writes to its material, so two calls with the same arguments must not share
// one; otherwise one group would fade along with another.
TEST_F(Events, FxMaterialsAreNewEveryCallAndUnlitWithoutFog) {
  const glm::vec4 c{2.0f, 1.0f, 0.5f, 0.8f};
  const auto a = add_fx_material(materials(), sprites().smoke_tex, c, false);
  const auto b = add_fx_material(materials(), sprites().smoke_tex, c, false);
  const auto add = add_fx_material(materials(), sprites().glow_tex, c, true);
  EXPECT_NE(a.id(), b.id());
  // Changes only the first material. It is left out of the loop below, which expects the original
  // colour.
  materials().get_mut(a)->base_color.a = 0.1f;
  EXPECT_FLOAT_EQ(b.get()->base_color.a, 0.8f);
  for (const auto* m : {b.get(), add.get()}) {
    EXPECT_TRUE(m->unlit);
    EXPECT_TRUE(m->double_sided);
    EXPECT_EQ(m->cull_mode, render::CullMode::None);
    EXPECT_FALSE(m->fog_enabled);
    EXPECT_EQ(m->base_color, render::Color::linear(2.0f, 1.0f, 0.5f, 0.8f));
  }
  EXPECT_EQ(b.get()->alpha_mode, render::AlphaMode::Blend);
  EXPECT_EQ(add.get()->alpha_mode, render::AlphaMode::Add);
  EXPECT_EQ(add.get()->base_color_texture, sprites().glow_tex);
}

}  // namespace
}  // namespace brunvalder::world::test
