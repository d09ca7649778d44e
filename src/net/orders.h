// The network step's share of the player's orders: every frame it drains the
// commands the input and the user interface queued on InputState. Offline and
// on a network host each command is applied for the local player at once;
// while draining it sets the acknowledgement cue for the sound.
#pragma once

#include <cstdint>

#include "engine/ecs/world.h"
#include "input/input.h"
#include "sim/sim.h"

namespace brunvalder::net {

inline constexpr const char* kNetSystem = "brunvalder::net::net_system";

// The cue a command sets: an attack wins over a move within one frame.
uint8_t order_cue_after(uint8_t cue, const Command& command);

// Empties the pending list. Offline and as host the commands are applied for
// the local player; a client's commands go to its host, and with no host
// connection they are dropped.
void drain_orders(Sim& sim, input::InputState& input, uint8_t mode);

// The per-frame network step (so far: the orders of a game on this machine).
void net_system(ecs::World& world);

}  // namespace brunvalder::net
