// The session's small public surface: sending, ending a session, ending the
// LAN search and a client's lobby choice.
#include "net/net.h"

namespace brunvalder::net {

StopFlag new_stop_flag() { return std::make_shared<std::atomic<bool>>(false); }

void raise_stop(std::optional<StopFlag>& flag) {
  if (flag && *flag) (*flag)->store(true, std::memory_order_seq_cst);
  flag.reset();
}

bool Net::in_game() const { return mode == net_mode::HostGame || mode == net_mode::ClientGame; }

void Net::send(const NetMsg& message) const {
  // A host connection means this program is a client, whatever the mode.
  if (host_conn) {
    host_conn->send(encode_message(message));
    return;
  }
  std::optional<Bytes> bytes;
  for (const NetConn& c : conns) {
    if (!c.joined) continue;
    if (!bytes) bytes = encode_message(message);
    c.tx.send(*bytes);
  }
}

void Net::shutdown() {
  // Writers send what is queued before they notice their channel closed, so
  // the LEAVE still reaches the peers.
  if (mode != net_mode::Offline) send(msg::Leave{});
  // The accept thread and the announcer check this flag within a tenth of a
  // second and a beacon interval; the accept thread then frees the port.
  raise_stop(listener_stop);
  if (relay) {
    if (relay->stop) relay->stop->store(true, std::memory_order_seq_cst);
    relay.reset();
  }
  raise_stop(relay_join_stop);
  event_tx.reset();
  host_conn.reset();
  // From here on every worker's next event fails, and the worker ends.
  events.reset();
  conns.clear();
  last_lobby.reset();
  own_slot.reset();
  lobby_slots.clear();
  mode = net_mode::Offline;
  outgoing_events.clear();
}

void Net::stop_discovery() {
  raise_stop(discovery_stop);
  discovery_rx.reset();
  found_games.clear();
  lobbies_heard.clear();
}

void Net::send_lobby_choice(Faction faction, std::optional<uint8_t> team) {
  if (mode != net_mode::ClientLobby || !own_slot) return;
  uint8_t t = static_cast<uint8_t>(*own_slot);  // slot i's default team is i
  if (team)
    t = *team;
  else if (*own_slot < lobby_slots.size())
    t = lobby_slots[*own_slot].team;
  send(msg::LobbyChoice{faction, t});
}

}  // namespace brunvalder::net
