// Fighting: target choice, attacks, projectiles, hits and death.
#pragma once

#include <optional>

#include "sim/sim.h"

namespace brunvalder {

// Whether a unit may attack flyers (Capitals, "Elfen" Drones).
bool may_take_air(const Unit& u);

// The best enemy of `seeker` within `reach`, or none: nearest first, armed
// units preferred, ties to the lower index.
std::optional<Index> find_target(const Sim& sim, const Unit& seeker, float reach);

// One attack of the attacker (the loop's copy, at index `attacker`) on the
// target: sets the cooldown, queues an instant hit or launches projectiles.
void fire_at(Sim& sim, Unit& a, Index attacker, Index target);

// Applies the queued hits, newest first: Escort aura, shields, retaliation,
// under-attack notices, kill counts and deaths.
void apply_hits(Sim& sim);

// Kills a unit: explosion events unless `quiet`, its Drones, losses, notices,
// refund of a prepaid build order. Does nothing for a dead or unknown index.
void kill_unit(Sim& sim, Index n, bool quiet);

}  // namespace brunvalder
