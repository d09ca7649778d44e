// The network step's order of work and the dispatch of events and messages.
#include "net/frame.h"

#include <algorithm>
#include <string>
#include <type_traits>
#include <variant>

#include "net/discovery.h"
#include "net/frame_detail.h"
#include "sim/commands.h"
#include "util/hash.h"
#include "util/numeric.h"

namespace brunvalder::net {

namespace detail {

void show_chat(NetFrame& f, const msg::Chat& c) { chat::post_received_chat(f.chat, c.sender, c.text); }

match::MatchRecords match_records(NetFrame& f) { return {f.game, f.phase, f.paused, f.input, f.cam}; }

uint64_t start_micros(double elapsed) { return sat_cast<uint64_t>(elapsed * 1'000'000.0); }

}  // namespace detail

namespace {

using namespace detail;

// Addresses a search remembers having heard; a LAN holds a few lobbies.
constexpr size_t kLobbiesRemembered = 64;

// Steps 2 to 4: the player's orders, and the chat lines waiting to go out.
void take_orders(NetFrame& f) {
  std::vector<Command> taken = std::move(f.input.pending);
  f.input.pending.clear();
  for (const Command& c : taken) f.input.order_cue = order_cue_after(f.input.order_cue, c);
  for (Command& c : taken) {
    if (f.net.mode == net_mode::ClientGame)
      f.net.send(NetMsg{std::move(c)});
    else if (f.phase == Phase::Playing)
      apply_command(f.game.sim, f.game.sim.local_player, c);
  }
  // With no session there is nobody to send to, and the lines go.
  std::vector<chat::OutgoingChat> lines = std::move(f.outbox.pending);
  f.outbox.pending.clear();
  for (chat::OutgoingChat& line : lines) f.net.send(msg::Chat{std::move(line.sender), std::move(line.text)});
}

// Steps 5 and 6.
void take_beacons(NetFrame& f, float now) {
  std::vector<Beacon> beacons;
  if (f.net.discovery_rx)
    for (Beacon& b : f.net.discovery_rx->drain()) beacons.push_back(std::move(b));
  update_found_games(f.net.found_games, beacons, now);
  std::vector<std::string>& heard = f.net.lobbies_heard;
  for (const Beacon& b : beacons)
    if (heard.size() < kLobbiesRemembered && std::find(heard.begin(), heard.end(), b.first) == heard.end())
      heard.push_back(b.first);
}

// Why a LAN host refused the connection, as far as the search knows: a
// lobby it heard there that is no longer announced has started its match
// (a host stops announcing when it starts); else no lobby is open there.
std::string refusal_reason(const Net& net) {
  const auto at = [&](const auto& list, auto ip_of) {
    return std::any_of(list.begin(), list.end(), [&](const auto& e) { return ip_of(e) == net.join_ip; });
  };
  const bool heard = at(net.lobbies_heard, [](const std::string& ip) { return ip; });
  const bool announced = at(net.found_games, [](const FoundGame& g) { return g.ip; });
  if (heard && !announced) return ". Die Lobby dort wird nicht mehr angekündigt – das Spiel hat wohl schon begonnen.";
  return ". Dort ist keine Lobby offen – vielleicht läuft das Spiel dort schon.";
}

// Step 7: slot 0 is always the host itself.
void force_host_slot(NetFrame& f) {
  if (f.slots.empty()) return;
  LobbySlot& s = f.slots[0];
  s.state = slot_state::Human;
  s.connection = 0;
  s.name = f.settings.name;
  s.faction = f.local_faction;
}

bool is_host(NetMode m) { return m == net_mode::HostLobby || m == net_mode::HostGame; }

void dispatch_data(NetFrame& f, uint32_t id, const Bytes& body, const Clock& c) {
  if (body.empty()) return;
  const NetMode mode = f.net.mode;
  // A snapshot is only ever kept by a client in a match; nothing else needs
  // the work of reading one.
  if (body[0] == wire::Snapshot && mode != net_mode::ClientGame) return;
  std::optional<NetMsg> m = decode_message(body);
  if (!m) {
    if (body[0] == wire::Start && mode == net_mode::ClientLobby) client_unreadable_start(f);
    return;
  }
  switch (body[0]) {
    case wire::Join:
    case wire::LobbyChoice:
      if (mode == net_mode::HostLobby) host_message(f, id, *m);
      break;
    case wire::Command:
      if (mode == net_mode::HostGame) host_message(f, id, *m);
      break;
    case wire::Start:
    case wire::Lobby:
      if (mode == net_mode::ClientLobby) client_message(f, *m, c);
      break;
    case wire::Snapshot: client_message(f, *m, c); break;
    case wire::Leave:
      f.net.handle_disconnect(f.game.sim, f.slots, f.chat, f.phase, id, true);
      break;
    case wire::Chat:
      if (is_host(mode))
        host_message(f, id, *m);
      else
        show_chat(f, std::get<msg::Chat>(*m));
      break;
    default: break;
  }
}

void dispatch(NetFrame& f, NetEvent& e, const Clock& c) {
  std::visit(
      [&](auto& ev) {
        using T = std::decay_t<decltype(ev)>;
        if constexpr (std::is_same_v<T, event::Connected>) {
          if (ev.sender) {
            if (is_host(f.net.mode)) host_connected(f, ev);
            // Any other mode: the sender goes with the event, closing the connection.
          } else if (f.net.mode == net_mode::ClientLobby) {
            client_connected(f);
          }
        } else if constexpr (std::is_same_v<T, event::Data>) {
          dispatch_data(f, ev.id, ev.bytes, c);
        } else if constexpr (std::is_same_v<T, event::Disconnected>) {
          f.net.handle_disconnect(f.game.sim, f.slots, f.chat, f.phase, ev.id, false);
        } else {
          // A client session that fails loses its host as a broken connection
          // does (a match ends), then shows why.
          if (f.net.mode == net_mode::ClientGame)
            f.net.handle_disconnect(f.game.sim, f.slots, f.chat, f.phase, 0, false);
          const bool lan_join = f.net.mode == net_mode::ClientLobby && !f.net.join_ip.empty();
          f.net.shutdown();
          f.net.status = ev.text;
          if (ev.refused && lan_join) f.net.status += refusal_reason(f.net);
        }
      },
      e);
}

}  // namespace

void net_frame(NetFrame& f) {
  Clock c;
  c.dt = std::min(f.frame_time, kMaxFrameStep);
  if (!(c.dt >= 0.0f)) c.dt = 0.0f;
  c.now32 = static_cast<float>(f.elapsed);
  c.now64 = f.elapsed;

  take_orders(f);
  take_beacons(f, c.now32);
  if (f.net.mode == net_mode::HostLobby) {
    force_host_slot(f);
    host_keep_names_distinct(f);
  }

  if (f.net.events) {
    // The channel's lock is held only while the events are moved out.
    std::deque<NetEvent> events = f.net.events->drain();
    for (NetEvent& e : events) dispatch(f, e, c);
  }

  if (f.net.mode == net_mode::HostLobby) {
    host_close_unjoined(f);
    host_lobby(f);
    host_start(f);
  }
  if (f.net.mode == net_mode::HostGame && f.phase != Phase::Menu) host_snapshots(f, c);
  if (f.net.mode == net_mode::ClientGame && f.phase == Phase::Playing) client_playback(f, c);
}

uint8_t order_cue_after(uint8_t cue, const Command& command) {
  const uint8_t move = cue == input::kCueNone ? input::kCueMove : cue;
  return std::visit(
      [&](const auto& c) -> uint8_t {
        using T = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<T, cmd::Attack>) return input::kCueAttack;
        if constexpr (std::is_same_v<T, cmd::Move>) return c.attack_move ? input::kCueAttack : move;
        if constexpr (std::is_same_v<T, cmd::Gather> || std::is_same_v<T, cmd::Build> ||
                      std::is_same_v<T, cmd::HelpBuild> || std::is_same_v<T, cmd::Patrol>)
          return move;
        return cue;
      },
      command);
}

uint64_t replicated_state_hash(const Sim& sim) {
  SnapshotView v = sim_view(sim, {}, {}, 0);
  v.stats = PlayerStats{};
  const Bytes bytes = encode_snapshot(v);
  return fnv1a64(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace brunvalder::net
