// Draining the pending orders.
#include "net/orders.h"

#include <type_traits>
#include <variant>

#include "net/net.h"
#include "sim/commands.h"

namespace brunvalder::net {

// Each frame, net_system empties the input's pending commands through drain_orders, which applies
// them for the local player when offline or hosting and folds each one into the sound cue. An
// attack overwrites the cue while a move-like order fills only an empty one, so Attack followed by
// Move leaves kCueAttack.
uint8_t order_cue_after(uint8_t cue, const Command& command) {
  return std::visit(
      [cue](const auto& c) -> uint8_t {
        using T = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<T, cmd::Attack>) {
          return input::kCueAttack;
        } else if constexpr (std::is_same_v<T, cmd::Move>) {
          if (c.attack_move) return input::kCueAttack;
          return cue == input::kCueNone ? input::kCueMove : cue;
        } else if constexpr (std::is_same_v<T, cmd::Gather> || std::is_same_v<T, cmd::Build> ||
                             std::is_same_v<T, cmd::HelpBuild> || std::is_same_v<T, cmd::Patrol>) {
          return cue == input::kCueNone ? input::kCueMove : cue;
        } else {
          return cue;
        }
      },
      command);
}

void drain_orders(Sim& sim, input::InputState& input, uint8_t mode) {
  const bool local = mode == net_mode::Offline || mode == net_mode::HostLobby || mode == net_mode::HostGame;
  for (const Command& c : input.pending) {
    if (local) apply_command(sim, sim.local_player, c);
    // The fold starts from the stored cue, so an attack cue still set from an earlier frame also
    // outranks a plain move drained now.
    input.order_cue = order_cue_after(input.order_cue, c);
  }
  input.pending.clear();
}

void net_system(ecs::World& world) {
  auto* game = world.try_resource<GameRes>();
  auto* input = world.try_resource<input::InputState>();
  if (!game || !input) return;
  const auto* net = world.try_resource<Net>();
  drain_orders(game->sim, *input, net ? net->mode : net_mode::Offline);
}

}  // namespace brunvalder::net
