/*
 * Checks how a frame's time becomes simulation steps. plan_steps takes the frame time and a
 * StepGate and returns a count and a step length; run_steps then carries that plan out on a Sim. A
 * closed gate gives count 0, while an open gate without usable time gives one step of length 0.
 */
#include "sim/step_driver.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace brunvalder;

namespace {

// Returns an open gate; tests close it by changing one field at a time.
StepGate running(float speed, uint8_t mode = net_mode::Offline) {
  StepGate g;
  g.playing = true;
  g.speed = speed;
  g.net_mode = mode;
  return g;
}

}  // namespace

TEST(StepDriver, SplitsFrameTimeIntoEqualSteps) {
  struct Case {
    float frame, speed;
    uint8_t mode;
    uint32_t count;
    float dt;
  };
  // The frame time is capped at 0.1 s, multiplied by the speed, then cut into the fewest equal
  // steps of at most 0.05 s. So 0.06 s becomes two steps of 0.03, not 0.05 and a short rest.
  const Case cases[] = {
      {0.016f, 1.0f, net_mode::Offline, 1, 0.016f},
      {0.5f, 1.0f, net_mode::Offline, 2, 0.05f},               // capped to 0.1 s
      {0.1f, 1.5f, net_mode::Offline, 3, 0.1f * 1.5f / 3.0f},  // 0.15 s in three steps
      {0.5f, 1.5f, net_mode::Offline, 3, 0.1f * 1.5f / 3.0f},  // cap before the speed factor
      {0.1f, 1.5f, net_mode::HostGame, 2, 0.05f},              // a host runs at speed 1
      {0.1f, 1.5f, net_mode::HostLobby, 3, 0.1f * 1.5f / 3.0f},
      {0.05f, 1.0f, net_mode::Offline, 1, 0.05f},
      {0.06f, 1.0f, net_mode::Offline, 2, 0.03f},
      {0.03f, 0.5f, net_mode::Offline, 1, 0.015f},
      {0.04f, 0.0f, net_mode::Offline, 1, 0.0f},  // speed 0: one empty step
      {0.0f, 1.0f, net_mode::Offline, 1, 0.0f},
  };
  for (const Case& c : cases) {
    const StepPlan p = plan_steps(c.frame, running(c.speed, c.mode));
    EXPECT_EQ(p.count, c.count) << c.frame << " x " << c.speed;
    EXPECT_FLOAT_EQ(p.dt, c.dt) << c.frame << " x " << c.speed;
  }
}

TEST(StepDriver, NoStepOutsideARunningLocalMatch) {
  StepGate g = running(1.0f);
  g.playing = false;
  EXPECT_EQ(plan_steps(0.016f, g).count, 0u);
  g = running(1.0f);
  g.paused = true;
  EXPECT_EQ(plan_steps(0.016f, g).count, 0u);
  g = running(1.0f, net_mode::ClientGame);
  EXPECT_EQ(plan_steps(0.016f, g).count, 0u);
  g = running(1.0f);
  g.editor_preview = true;
  EXPECT_EQ(plan_steps(0.016f, g).count, 0u);
  // A client still in the lobby is not a client in game.
  EXPECT_EQ(plan_steps(0.016f, running(1.0f, net_mode::ClientLobby)).count, 1u);
}

TEST(StepDriver, BrokenFrameTimesAndSpeedsGiveEmptyOrBoundedSteps) {
  // Comparisons with NaN are false, so a plain range check could let it through into the
  // simulation clock.
  for (float bad : {std::nanf(""), -1.0f, -INFINITY}) {
    const StepPlan p = plan_steps(bad, running(1.0f));
    EXPECT_EQ(p.count, 1u);
    EXPECT_EQ(p.dt, 0.0f);
    const StepPlan q = plan_steps(0.016f, running(bad));
    EXPECT_EQ(q.count, 1u);
    EXPECT_EQ(q.dt, 0.0f);
  }
  // Uncapped, this would ask for about 2e30 steps, far more than the 32-bit count can hold.
  const StepPlan huge = plan_steps(0.1f, running(1e30f));
  EXPECT_GE(huge.count, 1u);
  EXPECT_LE(huge.count, 64u);
}

TEST(StepDriver, RunStepsAdvancesTheClock) {
  Sim s;
  s.showcase = 1;
  run_steps(s, plan_steps(0.1f, running(1.5f)));
  // Three steps of 0.05 s are summed in floating point, hence the tolerance.
  EXPECT_NEAR(s.time, 0.15f, 1e-6f);
}
