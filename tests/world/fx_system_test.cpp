// Effect lifetimes: the fire ramp, the alpha and scale curves of every kind at
// sample times, motion with damping and gravity, streaks and billboards, the
// material colours a group shares, removal after delay plus lifetime, the
// pause, and every material released when the effects are gone.
#include <gtest/gtest.h>

#include <cmath>

#include "fx_fixture.h"
#include "phase/phase.h"
#include "world/system/quat.h"

namespace brunvalder::world::test {
namespace {

using K = FxKind;

// The stops lie at 0, 0.15, 0.4, 0.7 and 1 with straight lines between them, and values outside 0
// to 1 take the nearest end. At 0.075, halfway between the first two stops, red is (9 + 6) / 2 =
// 7.5; at 0.55 it is (3 + 0.72) / 2 = 1.86.
TEST(FireRamp, StopsAndSegments) {
  const struct { float u; glm::vec3 rgb; } cases[] = {
      {-1.0f, {9.0f, 8.55f, 7.65f}},  {0.0f, {9.0f, 8.55f, 7.65f}},   {0.075f, {7.5f, 6.525f, 4.875f}},
      {0.15f, {6.0f, 4.5f, 2.1f}},    {0.4f, {3.0f, 1.26f, 0.3f}},    {0.55f, {1.86f, 0.702f, 0.168f}},
      {0.7f, {0.72f, 0.144f, 0.036f}}, {1.0f, {0.03f, 0.004f, 0.0f}}, {2.0f, {0.03f, 0.004f, 0.0f}},
  };
  for (const auto& c : cases) {
    const glm::vec3 got = fire_ramp(c.u);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], c.rgb[i], 1e-5f) << "u = " << c.u << " channel " << i;
  }
}

// One effect of a kind advanced from age 0 over `t` seconds of a 1 s life.
struct Sample {
  // The state after the step, kept whole so that a test can look at the shade, the transform or
  // the effect itself.
  FxLife fx;
  render::Transform t;
  FxShade shade;
};
// The lifetime of 1 s makes the time in seconds equal to the fraction of life passed. The result
// of advance_fx is dereferenced unchecked, so it must still give a shade at exactly t = 1, which
// several cases use.
Sample sample(FxKind kind, float t, glm::vec4 colour = glm::vec4(1.0f)) {
  Sample s;
  s.fx.kind = kind;
  s.fx.colour = colour;
  s.fx.lifetime = 1.0f;
  // An odd start scale that shows which axes a kind leaves untouched: a light keeps all three at
  // 7, a beam only its length.
  s.t.scale = glm::vec3(7.0f);
  s.shade = *advance_fx(s.fx, s.t, nullptr, fx_frame(t, glm::quat(1, 0, 0, 0)));
  return s;
}

TEST(FxCurves, AlphaFactorAtSampleTimes) {
  const glm::vec3 still{0.0f};
  const struct { FxKind kind; float t, m; } cases[] = {
      {K::fireball(still, 1, 1), 0.0f, 1.0f},  {K::fireball(still, 1, 1), 0.6f, 1.0f},
      {K::fireball(still, 1, 1), 0.8f, 0.5f},  {K::fireball(still, 1, 1), 1.0f, 0.0f},
      {K::smoke(still, 1, 1), 0.0f, 0.0f},     {K::smoke(still, 1, 1), 0.075f, 0.5f},
      {K::smoke(still, 1, 1), 0.15f, 1.0f},    {K::smoke(still, 1, 1), 0.4f, 1.0f},
      {K::smoke(still, 1, 1), 0.7f, 0.5f},     {K::smoke(still, 1, 1), 1.0f, 0.0f},
      {K::plume(still, 1, 1), 0.1f, 0.5f},     {K::plume(still, 1, 1), 0.2f, 1.0f},
      {K::plume(still, 1, 1), 0.45f, 1.0f},    {K::plume(still, 1, 1), 1.0f, 0.0f},
      {K::flash(1), 0.5f, 0.25f},              {K::ring(1), 0.75f, 0.125f},
      {K::spark(still, 1), 0.25f, 0.75f},      {K::beam(1), 0.5f, 0.5f},
      {K::marker(), 0.9f, 0.1f},               {K::debris(still, still, 1), 0.5f, 1.0f},
      {K::light(1), 0.5f, 1.0f},
  };
  for (const auto& c : cases) EXPECT_NEAR(sample(c.kind, c.t).shade.m, c.m, 1e-5f) << c.kind.tag << " at " << c.t;
}

// Growth is fast at first. A fireball going from 1 to 3 has covered 1 - 0.5^3 = 0.875 of the way
// at half its life, hence 2.75; smoke is already halfway, at 2, after a quarter. A marker shrinks
// across but keeps its height of 1.
TEST(FxCurves, ScaleAtSampleTimes) {
  const glm::vec3 still{0.0f};
  const struct { FxKind kind; float t; glm::vec3 scale; } cases[] = {
      {K::fireball(still, 1, 3), 0.5f, glm::vec3(2.75f)},
      {K::smoke(still, 1, 3), 0.25f, glm::vec3(2.0f)},
      {K::plume(still, 0.9f, 0.2f), 1.0f, glm::vec3(0.2f)},
      {K::flash(1), 0.5f, glm::vec3(6.0f)},
      {K::ring(1), 1.0f, glm::vec3(17.0f)},
      {K::ring(0.2f), 0.0f, glm::vec3(1.0f)},
      {K::marker(), 0.0f, {4.5f, 1.0f, 4.5f}},
      {K::marker(), 1.0f, {0.5f, 1.0f, 0.5f}},
      {K::beam(2), 0.5f, {1.4f, 1.4f, 7.0f}},
      {K::debris(still, still, 2), 0.75f, glm::vec3(1.0f)},
      {K::light(1), 0.5f, glm::vec3(7.0f)},
  };
  for (const auto& c : cases) {
    const glm::vec3 got = sample(c.kind, c.t).t.scale;
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], c.scale[i], 1e-5f) << c.kind.tag << " at " << c.t;
  }
}

TEST(FxCurves, FireballsAndSparksTakeTheRampAndSparksIgnoreTheirColour) {
  const glm::vec4 colour{0.5f, 1.0f, 2.0f, 1.0f};
  const Sample fire = sample(K::fireball({}, 1, 1), 0.4f, colour);
  EXPECT_NEAR(fire.shade.rgb.r, 1.5f, 1e-5f);
  EXPECT_NEAR(fire.shade.rgb.g, 1.26f, 1e-5f);
  EXPECT_NEAR(fire.shade.rgb.b, 0.6f, 1e-5f);
  const Sample spark = sample(K::spark({}, 1), 0.5f, colour);
  EXPECT_NEAR(spark.shade.rgb.r, 3.0f, 1e-5f);  // the ramp at 0.4
  const Sample smoke = sample(K::smoke({}, 1, 1), 0.5f, colour);
  EXPECT_EQ(smoke.shade.rgb, glm::vec3(colour));
}

// These kinds lie or point in the world, so neither the turned camera nor a spin of 3 may touch
// the rotation they were spawned with.
TEST(FxCurves, RingsBeamsAndMarkersKeepTheirRotation) {
  const glm::quat flat = axis_angle({1, 0, 0}, -1.5707964f);
  for (FxKind k : {K::ring(1), K::beam(1), K::marker()}) {
    FxLife fx{{}, k, glm::vec4(1.0f), 0.0f, 1.0f};
    fx.spin = 3.0f;
    render::Transform t;
    t.rotation = flat;
    advance_fx(fx, t, nullptr, fx_frame(0.1f, axis_angle({0, 1, 0}, 1.0f)));
    EXPECT_EQ(t.rotation, flat) << k.tag;
  }
}

TEST(FxCurves, SpritesFaceTheCameraTurnedByTheirPhase) {
  const glm::quat q = axis_angle({0, 1, 0}, 0.7f) * axis_angle({1, 0, 0}, -0.9f);
  FxLife fx{{}, K::flash(1), glm::vec4(1.0f), 0.0f, 1.0f};
  fx.phase = 0.5f;
  fx.spin = 2.0f;
  render::Transform t;
  advance_fx(fx, t, nullptr, fx_frame(0.25f, q));
  EXPECT_FLOAT_EQ(fx.phase, 1.0f);
  // The phase has grown from 0.5 by 2 * 0.25 to 1. That turn is applied first, about the sprite's
  // own normal, so the sprite rolls in place and still faces the camera.
  const glm::quat want = q * axis_angle({0, 0, 1}, 1.0f);
  // A quaternion and its negative are the same rotation, so the dot product may come out as 1 or
  // -1.
  EXPECT_NEAR(std::fabs(glm::dot(t.rotation, want)), 1.0f, 1e-6f);
}

// The position moves by the velocity from before the step: 10 * 0.1 = 1, not 0.75. The velocity is
// then multiplied by 1 - 2.5 * dt, which gives 7.5 after 0.1 s and 0 after 0.4 s. For a step of 1
// s the factor would be -1.5; it is held at 0 so that a long frame cannot throw the fireball
// backwards.
TEST(FxMotion, FireballMovesWithItsOldVelocityThenSlows) {
  const struct { float dt, x, vx; } cases[] = {{0.1f, 1.0f, 7.5f}, {0.4f, 4.0f, 0.0f}, {1.0f, 10.0f, 0.0f}};
  for (const auto& c : cases) {
    FxLife fx{{}, K::fireball({10, 0, 0}, 1, 1), glm::vec4(1.0f), 0.0f, 5.0f};
    render::Transform t;
    advance_fx(fx, t, nullptr, fx_frame(c.dt, {1, 0, 0, 0}));
    EXPECT_NEAR(t.translation.x, c.x, 1e-5f) << c.dt;
    EXPECT_NEAR(fx.kind.values[0], c.vx, 1e-5f) << c.dt;
  }
}

// Gravity adds -20 * 0.1 = -2 to the velocity before the damping factor of 0.92, which gives
// -1.84. The first step does not move the piece, because the position uses the old velocity of 0;
// the second moves it by -1.84 * 0.1 = -0.184.
TEST(FxMotion, DebrisAtRestFallsWithDampedGravity) {
  FxLife fx{{}, K::debris({}, {}, 1), glm::vec4(1.0f), 0.0f, 5.0f};
  render::Transform t;
  const FxFrame f = fx_frame(0.1f, {1, 0, 0, 0});
  advance_fx(fx, t, nullptr, f);
  EXPECT_EQ(t.translation, glm::vec3(0.0f));
  EXPECT_NEAR(fx.kind.values[1], -2.0f * 0.92f, 1e-6f);
  advance_fx(fx, t, nullptr, f);
  EXPECT_NEAR(t.translation.y, -0.184f, 1e-6f);
  EXPECT_NEAR(fx.kind.values[1], (-1.84f - 2.0f) * 0.92f, 1e-5f);
  EXPECT_EQ(t.rotation, glm::quat(1, 0, 0, 0));  // no angular velocity, no turn
}

TEST(FxMotion, DebrisTurnsInWorldSpace) {
  FxLife fx{{}, K::debris({}, {0, 2, 0}, 1), glm::vec4(1.0f), 0.0f, 5.0f};
  render::Transform t;
  t.rotation = axis_angle({1, 0, 0}, 0.5f);
  advance_fx(fx, t, nullptr, fx_frame(0.25f, {1, 0, 0, 0}));
  // The new turn of 2 * 0.25 = 0.5 stands on the left, so it is about the world's y axis. On the
  // right it would be about the piece's own tilted axis.
  const glm::quat want = axis_angle({0, 1, 0}, 0.5f) * axis_angle({1, 0, 0}, 0.5f);
  EXPECT_NEAR(std::fabs(glm::dot(t.rotation, want)), 1.0f, 1e-6f);
}

// Over 0.4 s the upward speed loses a tenth, from 4 to 3.6, and the sideways drift must come
// through exactly unchanged.
TEST(FxMotion, PlumeOnlySlowsItsRise) {
  FxLife fx{{}, K::plume({4, 4, 4}, 1, 1), glm::vec4(1.0f), 0.0f, 5.0f};
  render::Transform t;
  advance_fx(fx, t, nullptr, fx_frame(0.4f, {1, 0, 0, 0}));
  EXPECT_EQ(fx.kind.velocity(), glm::vec3(4.0f, 4.0f * 0.9f, 4.0f));
}

// The long side of the sprite, its y axis, must follow the flight as the camera sees it, while the
// sprite itself keeps facing the camera.
TEST(FxMotion, SparkStreaksAlongItsOnScreenFlight) {
  const struct { glm::quat cam; glm::vec3 v; } cases[] = {
      {{1, 0, 0, 0}, {3, 0, 0}},
      {{1, 0, 0, 0}, {0, -5, 2}},  // the part along the view is dropped
      {axis_angle({0, 1, 0}, 0.8f) * axis_angle({1, 0, 0}, -0.6f), {1, 2, -3}},
  };
  for (const auto& c : cases) {
    FxLife fx{{}, K::spark(c.v, 0.5f), glm::vec4(1.0f), 0.0f, 5.0f};
    render::Transform t;
    const FxFrame f = fx_frame(0.1f, c.cam);
    advance_fx(fx, t, nullptr, f);
    const glm::vec3 v = fx.kind.velocity();
    EXPECT_NEAR(glm::length(v), glm::length(c.v) * 0.88f, 1e-5f);
    // Takes out the part of the velocity along the view direction, which cannot be seen on screen.
    const glm::vec3 flat = v - glm::dot(v, f.forward) * f.forward;
    const glm::vec3 streak = t.rotation * glm::vec3(0, 1, 0);
    EXPECT_NEAR(glm::dot(streak, glm::normalize(flat)), 1.0f, 1e-5f);
    EXPECT_NEAR(glm::dot(t.rotation * glm::vec3(0, 0, 1), -f.forward), 1.0f, 1e-5f);  // still facing the camera
    EXPECT_FLOAT_EQ(t.scale.x, 1.0f);
    // The stretch uses the speed after damping and with the part along the view included. In the
    // first case that is 3 * 0.88 = 2.64, so the length is 1 + 0.12 * 2.64 = 1.3168.
    EXPECT_NEAR(t.scale.y, 1.0f + 0.12f * glm::length(v), 1e-5f);
  }
}

TEST(FxMotion, LightDimsWithTheSquareOfTheRestOfItsLife) {
  FxLife fx{{}, K::light(1000000.0f), glm::vec4(1.0f), 0.0f, 1.0f};
  render::Transform t;
  render::PointLight light;
  advance_fx(fx, t, &light, fx_frame(0.5f, {1, 0, 0, 0}));
  // Half the life is left, so the peak is multiplied by 0.5 * 0.5.
  EXPECT_FLOAT_EQ(light.intensity, 250000.0f);
}

// An additive sprite disappears by going black, since black adds nothing, so the factor goes into
// its colour: 2 * 0.5 = 1, and alpha stays 1. A blended one keeps its colour and fades by alpha,
// 0.8 * 0.5 = 0.4.
TEST(FxShading, AdditiveDarkensAndBlendedFadesByAlpha) {
  const FxShade s{{2.0f, 1.0f, 0.5f}, 0.5f};
  EXPECT_EQ(shade_colour(s, 0.8f, render::AlphaMode::Add), render::Color::linear(1.0f, 0.5f, 0.25f, 1.0f));
  EXPECT_EQ(shade_colour(s, 0.8f, render::AlphaMode::Blend), render::Color::linear(2.0f, 1.0f, 0.5f, 0.4f));
}

using FxSystem = FxScene;

// Effects that share a material can only show one fade, and the first member decides it. Groups
// should therefore have members of similar lifetime.
TEST_F(FxSystem, GroupSharingAMaterialIsColouredByItsFirstMember) {
  camera();
  const glm::vec4 c{0.5f, 0.5f, 0.5f, 0.8f};
  const auto m = add_fx_material(materials(), sprites().smoke_tex, c, false);
  spawn_fx(world.commands(), prims(), {}, 1.0f, m, c, 1.0f, 0.0f, K::smoke({}, 1, 1));
  spawn_fx(world.commands(), prims(), {}, 1.0f, m, c, 10.0f, 0.0f, K::smoke({}, 1, 1));
  world.apply_commands();
  fx_frame_step(0.7f);  // the first is at t = 0.7 (alpha factor 0.5), the second at 0.07
  // The first member gives 0.8 * 0.5 = 0.4. The second, still fading in at 0.07 / 0.15, would give
  // about 0.37.
  EXPECT_NEAR(m.get()->base_color.a, 0.4f, 1e-6f);
  EXPECT_EQ(m.get()->base_color.r, 0.5f);
}

TEST_F(FxSystem, EffectIsRemovedAfterDelayPlusLifetime) {
  camera();
  const auto m = add_fx_material(materials(), sprites().glow_tex, glm::vec4(1.0f), true);
  spawn_fx(world.commands(), prims(), {}, 1.0f, m, glm::vec4(1.0f), 1.0f, 0.5f, K::flash(1));
  world.apply_commands();
  const float dt = 1.0f / 60.0f;
  int frames = 0;
  // The limit of 1000 frames ends the loop should the effect never be removed; the bounds below
  // then fail.
  while (!effects().empty() && frames < 1000) {
    fx_frame_step(dt);
    ++frames;
  }
  const float lived = static_cast<float>(frames) * dt;
  EXPECT_GE(lived, 1.5f - 1e-4f);
  // Delay and lifetime make 1.5 s, or 90 frames. Two frames more are allowed for rounding and for
  // the frame in which the removal happens.
  EXPECT_LE(lived, 1.5f + 2.0f * dt + 1e-4f);
}

// With a lifetime of 0 and a step of 0 the fraction of life would be 0 / 0, so the effect must go
// without relying on that division.
TEST_F(FxSystem, EffectWithoutLifetimeGoesAtOnce) {
  camera();
  spawn_fx(world.commands(), prims(), {}, 1.0f, {}, glm::vec4(1.0f), 0.0f, 0.0f, K::flash(1));
  world.apply_commands();
  fx_frame_step(0.0f);
  EXPECT_TRUE(effects().empty());
}

TEST_F(FxSystem, NothingChangesWhilePausedAndUnpausingContinues) {
  camera(axis_angle({0, 1, 0}, 0.3f));
  fire(SimEvent::explosion(0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f));
  // One running step first, so that the snapshot holds values written by the effect system and not
  // just those from spawning.
  fx_frame_step();
  auto snapshot = [&] {
    std::vector<std::tuple<float, float, glm::vec3, glm::vec3, render::Color>> out;
    for (ecs::Entity e : effects()) {
      const auto* m = material(e);
      out.emplace_back(life(e).age, life(e).delay, transform(e).translation, transform(e).scale,
                       m ? m->base_color : render::kBlack);
    }
    return out;
  };
  const auto before = snapshot();
  const size_t count = effects().size();
  world.resource<Paused>().value = true;
  // Ten seconds' worth of frames, compared exactly afterwards, so even a tiny drift in age, delay
  // or position would show.
  for (int i = 0; i < 600; ++i) fx_frame_step();
  EXPECT_EQ(effects().size(), count);
  EXPECT_TRUE(snapshot() == before);
  world.resource<Paused>().value = false;
  fx_frame_step();
  EXPECT_FALSE(snapshot() == before);
}

TEST_F(FxSystem, EveryMaterialAndLightIsReleasedWhenTheEffectsEnd) {
  camera();
  const size_t materials_before = materials().len();
  // Counted after the camera is made, because the camera outlives the effects and has to be part
  // of the starting number.
  const size_t entities_before = world.entity_count();
  fire(SimEvent::explosion(0.0f, 0.0f, 0.0f, 3.0f, 1.0f, 0.6f, 0.2f));
  fire(SimEvent::impact(2, 1, 0.0f, 0.0f, 0.0f, 1.0f));
  fire(SimEvent::ability(0, 1, 0.0f, 0.0f, 0.0f, 8.0f));
  fire(SimEvent::beam(0, 0, 0, 5, 0, 5, 0.25f, 1, 1, 1));
  fire(SimEvent::marker(0, 0, 0, 1, 1, 1));
  EXPECT_GT(materials().len(), materials_before + 10);
  // Only the explosion brings a light; the hit, the ability, the beam and the marker have none.
  EXPECT_EQ(world.query<render::PointLight>().count(), 1u);
  // Stops as soon as the effects are gone, and after eight seconds of frames at the latest.
  for (int i = 0; i < 60 * 8 && !effects().empty(); ++i) fx_frame_step();
  EXPECT_TRUE(effects().empty());
  EXPECT_EQ(world.query<render::PointLight>().count(), 0u);
  EXPECT_EQ(materials().len(), materials_before);
  EXPECT_EQ(world.entity_count(), entities_before);
}

TEST_F(FxSystem, WithoutAMainCameraSpritesFaceAlongMinusZ) {
  const auto m = add_fx_material(materials(), sprites().glow_tex, glm::vec4(1.0f), true);
  spawn_fx(world.commands(), prims(), {}, 1.0f, m, glm::vec4(1.0f), 1.0f, 0.0f, K::flash(1));
  world.apply_commands();
  // Phase and spin are random at spawning. Both are set to 0 so that no roll is added and the
  // rotation can be compared exactly with the identity.
  life(effects()[0]).phase = 0.0f;
  life(effects()[0]).spin = 0.0f;
  fx_frame_step();
  EXPECT_EQ(transform(effects()[0]).rotation, glm::quat(1, 0, 0, 0));
}

}  // namespace
}  // namespace brunvalder::world::test
