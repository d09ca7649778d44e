// Part animation: limb swing angles at the sample points of the walk and the
// strike, spins that stop while paused, sways and part effects that go on.
#include <gtest/gtest.h>

#include <cmath>

#include "sim/rng.h"
#include "world/system/animation.h"
#include "world/system/spawn_model.h"
#include "world_fixture.h"

namespace brunvalder::world::test {
namespace {

// Checks the animation in two layers. The first tests call the pure functions for limb swing, part
// effects and drive flames with chosen inputs and compare the results with worked-out numbers. The
// later ones spawn a model in a test world, move the clock by hand, run the systems and read the
// rotations back from the parts. This tolerance serves where only rounding may differ.
constexpr float kEps = 1e-5f;

// The strike value stands at its end, 1, so that only the walk moves the limb.
WalkState walking(float speed, float phase) { return {speed, phase, 1.0f}; }
// Speed and phase are 0, so that only the strike moves the limb.
WalkState striking(float u) { return {0.0f, 0.0f, u}; }

TEST(LimbSwing, WalkSwingsAtAQuarterCycleAtFullSpeed) {
  // sin(2π · 0.25) = 1 and B = 1 from a speed of 6 on.
  struct Case {
    uint8_t kind;
    float angle;
  };
  const Case cases[] = {{1, 0.55f}, {2, -0.55f}, {3, 0.3f},  {4, 0.2f},  {5, 0.0f},  {6, 0.25f},
                        {7, -0.4f}, {8, 0.5f},   {9, -0.5f}, {10, -0.5f}, {11, 0.5f}, {12, 0.0f}, {0, 0.0f}};
  for (const auto& c : cases) {
    EXPECT_NEAR(limb_swing(c.kind, walking(6.0f, 0.25f)).angle, c.angle, kEps) << int(c.kind);
    EXPECT_NEAR(limb_swing(c.kind, walking(12.0f, 0.25f)).angle, c.angle, kEps) << "speed 12, kind " << int(c.kind);
    // The swing grows with speed up to 6 and no further: 3 gives half the angle, 12 the same as 6.
    EXPECT_NEAR(limb_swing(c.kind, walking(3.0f, 0.25f)).angle, c.angle * 0.5f, kEps) << "half speed";
  }
}

TEST(LimbSwing, StrikePhasesAtTheirSamplePoints) {
  struct Case {
    uint8_t kind;
    float u, angle;
  };
  // The strike has three stretches: back until 0.45, forward until 0.6, and home again until 1.
  // Kind 3 reaches -0.75 halfway through the first, -1.5 at its end, 0.55 at 0.6, and half of
  // that, 0.275, at 0.8.
  const Case cases[] = {
      {3, 0.0f, 0.0f},    {3, 0.225f, -0.75f}, {3, 0.45f, -1.5f}, {3, 0.6f, 0.55f},  {3, 0.8f, 0.275f},
      {3, 0.999f, 0.0f},  {4, 0.45f, 0.7f},     {4, 0.6f, -1.3f},  {5, 0.45f, 0.35f}, {5, 0.6f, 0.0f},
      {5, 0.8f, 0.0f},    {6, 0.45f, -0.9f},    {6, 0.6f, -0.6f},  {7, 0.45f, 0.25f}, {7, 0.6f, -0.2f},
      {1, 0.3f, 0.0f},  // walk-only kinds ignore the strike
  };
  for (const auto& c : cases)
    EXPECT_NEAR(limb_swing(c.kind, striking(c.u)).angle, c.angle, 2e-3f) << int(c.kind) << " at " << c.u;
}

TEST(LimbSwing, StrikeIsContinuousAtBothPhaseChanges) {
  for (uint8_t k = 3; k <= 7; ++k) {
    for (float edge : {0.45f, 0.6f}) {
      // nextafter gives the largest float below the edge, so the two calls fall on different sides
      // of the phase change and a jump between the formulas would show.
      const float before = limb_swing(k, striking(std::nextafter(edge, 0.0f))).angle;
      const float after = limb_swing(k, striking(edge)).angle;
      EXPECT_NEAR(before, after, 1e-4f) << int(k) << " at " << edge;
    }
  }
  // Kind 5 turns about the y axis instead, so its angle must not be applied like that of kind 3.
  EXPECT_TRUE(limb_swing(5, striking(0.5f)).about_y);
  EXPECT_FALSE(limb_swing(3, striking(0.5f)).about_y);
}

TEST(PartEffects, FactorsByKind) {
  EXPECT_FLOAT_EQ(partfx_factor(1, 0, 0, 0.6f, 0.5f), 1.0f);
  // Kind 2 knows two levels: 1 while the sine is above 0.4, otherwise 0.2, as at time 0.
  EXPECT_FLOAT_EQ(partfx_factor(2, 1.5707964f, 0, 0.6f, 0.0f), 1.0f);  // sin = 1 > 0.4
  EXPECT_FLOAT_EQ(partfx_factor(2, 0.0f, 0, 0.6f, 0.0f), 0.2f);
  EXPECT_FLOAT_EQ(partfx_factor(4, 2.05f, 0, 0.6f, 0.0f), 1.5f);  // fraction 0.05
  // Only the fraction of the time counts for kind 4: 2.05 falls into the short bright part at the
  // start of a second, 2.5 does not.
  EXPECT_FLOAT_EQ(partfx_factor(4, 2.5f, 0, 0.6f, 0.0f), 0.35f);
  EXPECT_FLOAT_EQ(partfx_factor(6, 0, 0, 1.0f, 0.5f), 1.0f);
  EXPECT_FLOAT_EQ(partfx_factor(3, 0, 0, 0.6f, 0.29f), 1.3f);
  EXPECT_FLOAT_EQ(partfx_factor(9, 0, 0, 0.6f, 0.3f), 0.25f);
  EXPECT_FALSE(partfx_draws(2));
  EXPECT_FALSE(partfx_draws(4));
  EXPECT_TRUE(partfx_draws(1));
}

TEST(PartEffects, DriveFlameGoesOutBelowTheThreshold) {
  // The threshold itself still burns: 0.039 gives no flame at all, 0.04 a small one.
  const FlameScale out = drive_flame(0.0f, 0.0f, 0.039f, 0.5f);
  EXPECT_EQ(out.width, 0.0f);
  EXPECT_EQ(out.length, 0.0f);
  const FlameScale on = drive_flame(0.0f, 0.0f, 0.04f, 0.5f);
  EXPECT_NEAR(on.length, 0.1552f, 1e-4f);
  EXPECT_GT(on.width, 0.0f);
}

class Animate : public WorldScene {
 protected:
  SpawnedModel spawn_unit() {
    SpawnedModel m = spawn_model(world.commands(), unit_design(mesh), models::Mats{}, {},
                                 world.resource<render::DefaultAssets>().material);
    // Spawning only queues commands. The entities and their child list can be read once these are
    // applied.
    world.apply_commands();
    return m;
  }
  // Children are addressed by their place in the root's list; at throws if the model has fewer.
  ecs::Entity limb(const SpawnedModel& m, size_t i) { return world.get<ecs::Children>(m.root)->list.at(i); }
  // Plays one frame: the clock is moved first because the systems read it, and queued commands are
  // applied last so that the test sees the finished state.
  void step(float dt) {
    auto& t = world.resource<ecs::Time>();
    t.delta = dt;
    t.elapsed += dt;
    limb_system(world);
    sway_system(world);
    spin_system(world);
    partfx_system(world);
    world.apply_commands();
  }
};

TEST_F(Animate, ModelWithoutWalkEntryHoldsItsLimbsAtRest) {
  const SpawnedModel m = spawn_unit();
  step(0.1f);
  const auto& t = *world.get<render::Transform>(limb(m, 0));
  // w is the cosine of half the angle, so 1 means no rotation.
  EXPECT_NEAR(t.rotation.w, 1.0f, kEps);
}

TEST_F(Animate, WalkEntryTurnsTheLegAboutX) {
  const SpawnedModel m = spawn_unit();
  // The entry is filed under the model's root, not under the limb that moves.
  visuals().walk[m.root] = walking(6.0f, 0.25f);
  step(0.1f);
  const auto q = world.get<render::Transform>(limb(m, 0))->rotation;
  // For a turn about x the quaternion holds sin(a/2) in x and cos(a/2) in w, so this gives the
  // angle back. 0.55 is the value of kind 1 in the table above.
  EXPECT_NEAR(2.0f * std::atan2(q.x, q.w), 0.55f, kEps);
}

TEST_F(Animate, PauseStopsSpinsButNotSwaysOrPartEffects) {
  const SpawnedModel m = spawn_unit();
  world.resource<Paused>().value = true;
  const ecs::Entity light = world.get<ecs::Children>(m.root)->list.at(6);
  // Taken before the step, so that a changed state proves a random number was drawn during the
  // pause.
  const uint64_t before = rng_state();
  step(0.5f);
  EXPECT_NEAR(world.get<render::Transform>(limb(m, 3))->rotation.w, 1.0f, kEps);  // wheel still
  EXPECT_NE(world.get<render::Transform>(limb(m, 2))->rotation.w, 1.0f);          // cape sways
  EXPECT_NE(rng_state(), before);                                                  // the light flickered
  EXPECT_NE(world.get<render::Transform>(light)->scale.y, 2.0f);

  world.resource<Paused>().value = false;
  step(0.5f);
  const auto q = world.get<render::Transform>(limb(m, 3))->rotation;
  // The paused half second is not made up for: with it the wheel would stand at 3 and not at 1.5.
  EXPECT_NEAR(2.0f * std::atan2(q.x, q.w), 1.5f, kEps);  // 3 rad/s for half a second
}

}  // namespace
}  // namespace brunvalder::world::test
