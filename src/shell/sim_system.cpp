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
  const auto* phase = world.try_resource<Phase>();
  const auto* paused = world.try_resource<Paused>();
  const auto* net = world.try_resource<net::Net>();
  const auto* settings = world.try_resource<settings::Settings>();
  const auto* game = world.try_resource<GameRes>();
  gate.playing = phase && *phase == Phase::Playing;
  gate.paused = paused && paused->value;
  gate.net_mode = net ? net->mode : net_mode::Offline;
  gate.editor_preview = game && game->sim.editor_preview != 0;
  // The console's speed holds for its match only; the setting for every other.
  if (game && game->sim.console_speed > 0.0f)
    gate.speed = game->sim.console_speed;
  else
    gate.speed = settings ? settings->tempo : 1.0f;
  return gate;
}

void sim_system(ecs::World& world) {
  auto* game = world.try_resource<GameRes>();
  if (!game) return;
  const StepPlan plan = plan_steps(world.resource<ecs::Time>().delta, step_gate(world));
  run_steps(game->sim, plan);
}

}  // namespace brunvalder
