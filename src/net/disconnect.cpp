// The end of a connection and its consequences: a free slot in the host's
// lobby, the computer taking over a player in the host's match, or the end
// of a client's session.
#include <algorithm>

#include "ai/rules.h"
#include "chat/chat.h"
#include "chat/submit.h"
#include "net/net.h"

namespace brunvalder::net {

namespace {

constexpr std::string_view kHostEnded = "Der Host hat die Verbindung beendet.";

void host_lost(Net& net, Sim& sim, std::vector<LobbySlot>& slots, chat::ChatState& chat, uint32_t id) {
  const auto it = std::find_if(net.conns.begin(), net.conns.end(), [id](const NetConn& c) { return c.id == id; });
  if (it == net.conns.end()) return;
  NetConn conn = std::move(*it);
  net.conns.erase(it);

  if (net.mode == net_mode::HostLobby) {
    for (LobbySlot& s : slots) {
      if (s.connection != id) continue;
      s.state = slot_state::Open;
      s.name.clear();
      s.connection.reset();
    }
    if (conn.joined) chat.push_line(conn.name + " hat die Lobby verlassen.", chat::kNoticeColour);
    return;
  }
  if (!conn.player) return;
  const Index p = *conn.player;
  if (sim.valid_player(p) && !sim.players[p].defeated) {
    sim.players[p].computer = 1;
    sim.ai_enabled = 1;
    if (sim.ai.size() < sim.players.size()) sim.ai.resize(sim.players.size(), AiState{});
    sim.ai[p].wave_supply = ai::first_wave_supply(sim.ai_settings.aggression);
  }
  std::erase(sim.notice_players, p);
  const std::string text = conn.name + " hat das Spiel verlassen – der Computer übernimmt.";
  for (Index k = 0; k < sim.players.size(); ++k) sim.notify(k, text);
  net.send(msg::Chat{std::string(chat::kHostSender), text});
}

}  // namespace

void Net::handle_disconnect(Sim& sim, std::vector<LobbySlot>& slots, chat::ChatState& chat, Phase phase,
                            uint32_t id, bool left) {
  switch (mode) {
    case net_mode::Offline: return;
    case net_mode::HostLobby:
    case net_mode::HostGame: host_lost(*this, sim, slots, chat, id); return;
    default: break;
  }
  const bool was_in_game = mode == net_mode::ClientGame;
  shutdown();
  status = left ? kHostEnded : "Verbindung getrennt.";
  if (!was_in_game || phase != Phase::Playing) return;
  // The host's last states may still wait for their turn: the one that
  // decides the match ends it as decided.
  const auto decided = std::find_if(playback.queue.begin(), playback.queue.end(),
                                    [](const Snapshot& s) { return s.result.has_value(); });
  if (decided != playback.queue.end()) {
    const auto end = std::next(decided);
    for (auto it = playback.queue.begin(); it != end; ++it) apply_snapshot(playback, sim, std::move(*it));
    playback.queue.erase(playback.queue.begin(), end);
  }
  if (sim.winner) return;
  // One ending, one message: a host that left says so, a broken line says
  // that. Neither is a victory: the match ends without a winning team, and
  // the end card names why.
  sim.notify_str(sim.local_player, left ? kHostEnded : "Die Verbindung zum Host ist abgerissen.");
  sim.winner = kNoTeamLeft;
  sim.host_lost = left ? kHostLeft : kHostLineBroke;
}

}  // namespace brunvalder::net
