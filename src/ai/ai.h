// Computer players: one think step per interval for every computer player.
#pragma once

#include "sim/sim.h"

namespace brunvalder {

// Counts the player's think timer down and thinks when it runs out.
void ai_think(Sim& sim, Index player, float dt);
// Queues one unit of the kind when the player can pay for it.
void ai_try_train(Sim& sim, Index player, Index building, UnitKind kind);

}  // namespace brunvalder
