// The host's side of the network step: new connections, JOIN, lobby
// choices, commands and chat from clients, the lobby broadcast, the game
// start and the snapshots.
#include <algorithm>
#include <string>

#include "chat/submit.h"
#include "maps/maps.h"
#include "net/frame_detail.h"
#include "sim/commands.h"
#include "sim/new_game.h"
#include "util/utf8.h"

namespace brunvalder::net::detail {

namespace {

// Far more than a lobby of eight needs; connections beyond it are closed at
// once, so nobody can make the host keep threads for thousands of them.
constexpr size_t kMaxConnections = 32;
// A client sends JOIN as soon as it is connected. Connections that have not
// joined are closed after this long, and only a few may wait at a time (of
// them, fewer from one address): a newcomer beyond that closes the one that
// has waited longest, so idle connections can never keep a player out.
constexpr double kJoinTimeout = 5.0;
constexpr size_t kMaxUnjoined = 8;
constexpr size_t kMaxUnjoinedPerAddress = 4;
// Chat beyond a client's allowance is dropped, and the sender hears so once
// per run of dropped lines.
constexpr std::string_view kChatTooFast = "Zu viele Nachrichten – bitte langsamer schreiben.";

constexpr std::string_view kHostSender = chat::kHostSender;

NetConn* find_conn(Net& net, uint32_t id) {
  for (NetConn& c : net.conns)
    if (c.id == id) return &c;
  return nullptr;
}

void remove_conn(Net& net, uint32_t id) {
  std::erase_if(net.conns, [id](const NetConn& c) { return c.id == id; });
}

// The first slot bound to a connection.
std::optional<size_t> slot_of(const std::vector<LobbySlot>& slots, uint32_t id) {
  for (size_t i = 0; i < slots.size(); ++i)
    if (slots[i].connection == id) return i;
  return std::nullopt;
}

// A host message to one connection, then LEAVE.
void refuse(const ByteSender& tx, std::string_view text) {
  tx.send(encode_message(msg::Chat{std::string(kHostSender), std::string(text)}));
  tx.send(encode_message(msg::Leave{}));
}

// The names the lobby's seats hold, but seat `except`'s.
std::vector<std::string> names_but(const std::vector<LobbySlot>& slots, size_t except) {
  std::vector<std::string> names;
  for (size_t i = 0; i < slots.size(); ++i)
    if (i != except && !slots[i].name.empty()) names.push_back(slots[i].name);
  return names;
}

// The name a joining player gets: the JOIN name cleaned of control and
// bidirectional formatting characters, cut to a player name's length and
// trimmed; an empty name or one of the host's own sender names becomes
// "Mitspieler {id}"; one that looks like a name in the lobby (the host's
// included) gets a distinguishing form, "Karl (2)", so that nobody's chat or
// departure can pass for another's.
std::string accepted_name(std::string_view wanted, uint32_t id, const std::vector<LobbySlot>& slots, size_t seat) {
  std::string name = chat::clean_name(wanted);
  if (chat::name_key(name).empty() || chat::is_reserved_sender(name)) name = "Mitspieler " + std::to_string(id);
  return chat::distinct_name(name, names_but(slots, seat));
}

void on_join(NetFrame& f, NetConn& conn, const msg::Join& join) {
  Net& net = f.net;
  const uint32_t id = conn.id;
  // One connection, one seat: a second JOIN, of any version, would take
  // another seat or drop the connection while its seat stays taken.
  if (conn.joined) return;
  if (join.version != PROTOCOL_VERSION) {
    refuse(conn.tx, "Andere Spielversion – bitte aktualisieren.");
    remove_conn(net, id);
    net.status = "Ein Mitspieler hat eine andere Spielversion.";
    return;
  }
  const auto open = std::find_if(f.slots.begin(), f.slots.end(),
                                 [](const LobbySlot& s) { return s.state == slot_state::Open; });
  if (open == f.slots.end()) {
    refuse(conn.tx, "Die Lobby ist voll.");
    remove_conn(net, id);
    return;
  }
  const std::string name = accepted_name(join.name, id, f.slots, static_cast<size_t>(open - f.slots.begin()));
  open->name = name;
  open->connection = id;
  open->random_faction = false;
  open->faction = join.faction;
  open->state = slot_state::Human;
  conn.joined = true;
  conn.name = name;
  net.last_lobby.reset();
  f.chat.push_line(name + " ist der Lobby beigetreten.", chat::kNoticeColour);
}

void on_lobby_choice(NetFrame& f, uint32_t id, const msg::LobbyChoice& c) {
  const auto slot = slot_of(f.slots, id);
  if (!slot) return;
  f.slots[*slot].faction = c.faction;
  f.slots[*slot].team = std::min<uint8_t>(c.team, 7);
}

// Whether the client may send one more line now; takes it.
bool allow_chat(ChatAllowance& a, double now) {
  a.lines = std::min(kChatBurst, a.lines + static_cast<float>(std::max(now - a.since, 0.0)) * kChatPerSecond);
  a.since = now;
  if (a.lines < 1.0f) return false;
  a.lines -= 1.0f;
  a.told = false;
  return true;
}

void on_chat(NetFrame& f, NetConn& from, msg::Chat c) {
  if (!allow_chat(from.chat, f.elapsed)) {
    if (!from.chat.told) from.tx.send(encode_message(msg::Chat{std::string(kHostSender), std::string(kChatTooFast)}));
    from.chat.told = true;
    return;
  }
  const auto slot = slot_of(f.slots, from.id);
  c.sender = chat::peer_chat_sender(from.name, slot.value_or(from.player.value_or(0)));
  show_chat(f, c);
  const Bytes bytes = encode_message(c);
  for (const NetConn& other : f.net.conns)
    if (other.joined && other.id != from.id) other.tx.send(bytes);
}

}  // namespace

void host_connected(NetFrame& f, event::Connected& e) {
  Net& net = f.net;
  if (net.mode == net_mode::HostGame) {
    refuse(*e.sender, "Das Spiel läuft bereits.");
    return;
  }
  // Ids are never reused within a session; one that is already here would
  // make two connections one, so the newcomer is closed.
  if (find_conn(net, e.id)) return;
  // The oldest waiting connection of the address, then of all, makes room.
  const auto waiting = [&](bool same_address) {
    size_t n = 0;
    const NetConn* oldest = nullptr;
    for (const NetConn& c : net.conns)
      if (!c.joined && (!same_address || c.address == e.address)) {
        ++n;
        if (!oldest) oldest = &c;
      }
    return std::pair{n, oldest ? oldest->id : 0u};
  };
  if (!e.address.empty())
    if (const auto [n, oldest] = waiting(true); n >= kMaxUnjoinedPerAddress) remove_conn(net, oldest);
  if (const auto [n, oldest] = waiting(false); n >= kMaxUnjoined) remove_conn(net, oldest);
  if (net.conns.size() >= kMaxConnections) return;
  NetConn c;
  c.tx = std::move(*e.sender);
  c.id = e.id;
  c.address = std::move(e.address);
  c.connected_at = f.elapsed;
  c.chat = {kChatBurst, f.elapsed, false};
  net.conns.push_back(std::move(c));
}

void host_keep_names_distinct(NetFrame& f) {
  if (f.slots.empty()) return;
  const std::string host = chat::name_key(f.slots[0].name);
  for (size_t i = 1; i < f.slots.size(); ++i) {
    LobbySlot& s = f.slots[i];
    if (s.state != slot_state::Human || !s.connection || chat::name_key(s.name) != host) continue;
    s.name = chat::distinct_name(s.name, names_but(f.slots, i));
    if (NetConn* c = find_conn(f.net, *s.connection)) c->name = s.name;
  }
}

void host_close_unjoined(NetFrame& f) {
  // Relay peers come through the web server's room and have no address.
  std::erase_if(f.net.conns, [&](const NetConn& c) {
    return !c.joined && !c.address.empty() && f.elapsed - c.connected_at > kJoinTimeout;
  });
}

void host_message(NetFrame& f, uint32_t id, NetMsg& m) {
  NetConn* conn = find_conn(f.net, id);
  if (!conn) return;
  if (auto* join = std::get_if<msg::Join>(&m)) {
    on_join(f, *conn, *join);
  } else if (auto* choice = std::get_if<msg::LobbyChoice>(&m)) {
    on_lobby_choice(f, id, *choice);
  } else if (auto* command = std::get_if<Command>(&m)) {
    // The player comes from the connection, never from the message.
    if (conn->player) apply_command(f.game.sim, *conn->player, *command);
  } else if (auto* c = std::get_if<msg::Chat>(&m)) {
    if (conn->joined) on_chat(f, *conn, std::move(*c));
  }
}

void host_lobby(NetFrame& f) {
  Net& net = f.net;
  const maps::MapDef fallback;
  const maps::MapDef& map = f.selected_map ? *f.selected_map : fallback;
  std::string map_text = lobby_map_text(map.name, map.half_size);
  if (net.last_lobby && net.last_lobby->first == f.slots && net.last_lobby->second == map_text) return;
  for (const NetConn& c : net.conns) {
    if (!c.joined) continue;
    const uint8_t own = static_cast<uint8_t>(slot_of(f.slots, c.id).value_or(0));
    c.tx.send(encode_message(msg::Lobby{own, f.slots, map_text}));
  }
  net.last_lobby.emplace(f.slots, std::move(map_text));
}

void host_start(NetFrame& f) {
  const bool requested = f.start_request;
  f.start_request = false;
  if (!requested) return;
  Net& net = f.net;
  if (auto reason = check_lobby_start(f.slots)) {
    net.status = std::move(*reason);
    return;
  }

  const uint64_t t = start_micros(f.elapsed);
  const uint64_t seed = t ^ 0x5eedull;
  const std::vector<PlayerSetup> setups = slots_to_players(f.slots, seed);
  const maps::MapDef none;
  // The shuffle draws from t ^ 0x9e3779b97f4a22f8; shuffle_starts mixes its
  // seed with 0x9e3779b97f4a7c15 itself, so that constant is taken out first.
  const maps::MapDef map = maps::shuffle_starts(f.selected_map ? *f.selected_map : none,
                                                t ^ 0x9e3779b97f4a22f8ull ^ 0x9e3779b97f4a7c15ull);
  Sim sim = new_game(lobby_player_list(setups), f.settings.ki, seed, map);
  sim.local_player = 0;
  sim.notice_players.clear();
  for (size_t k = 0; k < setups.size(); ++k) {
    const auto& id = setups[k].connection;
    if (!id || *id == 0) continue;
    if (NetConn* c = find_conn(net, *id)) c->player = k;
    sim.notice_players.push_back(k);
  }

  msg::Start start;
  for (size_t k = 0; k < sim.players.size(); ++k) {
    const Player& p = sim.players[k];
    const std::string& name = k < sim.player_names.size() ? sim.player_names[k] : std::string();
    start.players.push_back({name, p.computer, p.faction, p.team});
    // A client tells itself when its START arrives; the host's copy would
    // reach it a second time with the first snapshot.
    const bool remote = std::find(sim.notice_players.begin(), sim.notice_players.end(), k) != sim.notice_players.end();
    if (p.computer || remote) continue;
    std::string others;
    for (size_t j = 0; j < sim.player_names.size(); ++j) {
      if (j == k) continue;
      if (!others.empty()) others += ", ";
      others += sim.player_names[j];
    }
    sim.notify(k, "LAN-Spiel mit " + others + " gestartet – viel Erfolg!");
  }
  start.map_text = maps::map_to_text(map);
  for (const NetConn& c : net.conns) {
    if (!c.player) continue;
    start.player = static_cast<uint8_t>(*c.player);
    c.tx.send(encode_message(start));
  }
  for (const NetConn& c : net.conns)
    if (!c.player) c.tx.send(encode_message(msg::Leave{}));
  std::erase_if(net.conns, [](const NetConn& c) { return !c.player; });

  const match::CameraPose camera = match::camera_at_first_start(sim);
  match::enter_match(match_records(f), std::move(sim), camera);
  net.mode = net_mode::HostGame;
  // The accept thread and the announcer see the flag within a beacon interval.
  raise_stop(net.listener_stop);
  net.status = kHostMatchRunning;
}

void host_snapshots(NetFrame& f, const Clock& c) {
  Net& net = f.net;
  Sim& sim = f.game.sim;
  net.outgoing_events.insert(net.outgoing_events.end(), sim.events.begin(), sim.events.end());
  net.snapshot_timer -= c.dt;
  if (net.snapshot_timer > 0.0f) return;
  net.snapshot_timer = kSnapshotInterval;
  const std::vector<SimEvent> events = std::move(net.outgoing_events);
  net.outgoing_events.clear();
  bool sent = false;
  for (const NetConn& conn : net.conns) {
    if (!conn.player) continue;
    const std::vector<std::string> notices = take_notices(sim, *conn.player);
    // A newer snapshot supersedes it: a slow reader loses states, not its seat.
    conn.tx.send_replaceable(encode_snapshot(sim_view(sim, events, notices, *conn.player)));
    sent = true;
  }
  if (sent && f.log) f.log(NetLogKind::SnapshotSent, sim.time, replicated_state_hash(sim), f.log_context);
}

}  // namespace brunvalder::net::detail
