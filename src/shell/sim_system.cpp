// The simulation step driver as a frame system.
#include "shell/sim_system.h"

#include "engine/ecs/app.h"
#include "net/net.h"
#include "phase/phase.h"
#include "settings/settings.h"
#include "sim/sim.h"

namespace brunvalder {

StepGate step_gate(ecs::World& world) {
  StepGate gate;
  const Sim& sim = world.resource<GameRes>().sim;
  gate.playing = world.resource<Phase>() == Phase::Playing;
  gate.paused = world.resource<Paused>().value;
  gate.net_mode = world.resource<net::Net>().mode;
  gate.editor_preview = sim.editor_preview != 0;
  // The console's speed holds for its match only; the setting for every other.
  if (sim.console_speed > 0.0f)
    gate.speed = sim.console_speed;
  else
    gate.speed = world.resource<settings::Settings>().tempo;
  return gate;
}

void sim_system(ecs::World& world) {
  const StepPlan plan = plan_steps(world.resource<ecs::Time>().delta, step_gate(world));
  run_steps(world.resource<GameRes>().sim, plan);
}

}  // namespace brunvalder
