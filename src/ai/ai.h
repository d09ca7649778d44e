// Computer players: every computer player runs one think step per interval,
// a fixed sequence of rules that read the whole match and give orders
// through the same order functions that players' commands use. The rules
// themselves are in ai/rules.h.
#pragma once

#include "sim/sim.h"

namespace brunvalder {

// Counts the player's think timer down and thinks when it runs out.
void ai_think(Sim& sim, Index player, float dt);
// Queues one unit of the kind when the player can pay for it.
void ai_try_train(Sim& sim, Index player, Index building, UnitKind kind);

// Orders a free worker to put up a building of `kind` (not Hq or Refinery)
// at a random free spot around `base`; `front` keeps it on the side facing
// the map centre.
void ai_build(Sim& sim, Index player, UnitKind kind, Index base, bool front);
// Orders a free worker to put up a Refinery beside the nearest well within
// reach of `base`.
void ai_build_oil_depot(Sim& sim, Index player, Index base);

}  // namespace brunvalder
