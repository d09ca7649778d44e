// The network session resource.
#include "net/net.h"

namespace brunvalder::net {

bool Net::in_game() const { return mode == net_mode::HostGame || mode == net_mode::ClientGame; }

void Net::shutdown() {
  mode = net_mode::Offline;
  own_slot.reset();
  lobby_slots.clear();
}

void Net::stop_discovery() { found_games.clear(); }

void Net::send_lobby_choice(Faction /*faction*/, std::optional<uint8_t> /*team*/) {
  // Only a client in a lobby sends; without a transport there is no host to
  // reach, and a client lobby cannot come about.
  if (!client_view()) return;
}

}  // namespace brunvalder::net
