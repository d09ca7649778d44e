// The end of a match: a decided match switches the screen to the end overlay,
// and a campaign mission won by the local player's team is recorded in the
// campaign progress file, which unlocks the next mission.
#include "campaign/campaign.h"
#include "net/net.h"
#include "phase/phase.h"
#include "sim/sim.h"
#include "ui/match_end.h"
#include "ui/systems.h"

namespace brunvalder::ui {

std::optional<std::string> won_mission_key(const Sim& sim) {
  if (!sim.winner || !sim.mission || !sim.valid_player(sim.local_player)) return std::nullopt;
  if (*sim.winner != sim.players[sim.local_player].team) return std::nullopt;
  return sim.mission->key;
}

void phase_system(ecs::World& world) {
  auto& phase = world.resource<Phase>();
  auto& game = world.resource<GameRes>();
  if (phase != Phase::Playing || !game.sim.winner) return;
  phase = Phase::Over;
  if (world.resource<net::Net>().in_game()) return;
  const auto key = won_mission_key(game.sim);
  if (!key) return;
  // The file is re-read and only rewritten when the key is new; a failed
  // save is logged there and shown to the player here.
  const campaign::ProgressSave save = campaign::record_mission_won(*key);
  if (!save.ok()) game.sim.notify(game.sim.local_player, save.message);
}

}  // namespace brunvalder::ui
