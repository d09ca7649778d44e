// The frame-time split of the simulation step.
#include "sim/step_driver.h"

#include <cmath>

#include "sim/tick.h"
#include "util/numeric.h"

namespace brunvalder {

// A frame never runs more steps than this, whatever the speed setting says.
static constexpr uint32_t kMaxStepsPerFrame = 64;

StepPlan plan_steps(float frame_time, const StepGate& gate) {
  if (!gate.playing || gate.paused || gate.net_mode == net_mode::ClientGame || gate.editor_preview)
    return {};
  const float speed = gate.net_mode == net_mode::HostGame ? 1.0f : gate.speed;
  // A broken frame time or speed setting never yields a broken step.
  if (!(frame_time >= 0.0f)) frame_time = 0.0f;
  float dt = std::fmin(frame_time, 0.1f) * speed;
  if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
  uint32_t n = sat_cast<uint32_t>(std::ceil(dt / 0.05f));
  if (n < 1) n = 1;
  if (n > kMaxStepsPerFrame) n = kMaxStepsPerFrame;
  return {n, dt / static_cast<float>(n)};
}

void run_steps(Sim& sim, const StepPlan& plan) {
  for (uint32_t i = 0; i < plan.count; ++i) tick(sim, plan.dt);
}

}  // namespace brunvalder
