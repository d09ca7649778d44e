// The client's side of the network step: announcing itself, mirroring the
// host's lobby, turning START into a local game on the host's map (saving a
// map it does not have) and taking snapshots into the playback queue.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "maps/maps.h"
#include "nav/nav.h"
#include "net/frame_detail.h"
#include "util/utf8.h"

namespace brunvalder::net::detail {

namespace {

constexpr maps::StartPoint kNoStart{-215.0f, -215.0f};

// Whether `map` names a map of `list` that is `received`, also at another
// size. Only the first map of that name and content counts.
bool map_known(const std::vector<maps::MapDef>& list, const maps::MapDef& received, float size) {
  for (const maps::MapDef& m : list) {
    if (m.name != received.name) continue;
    if (maps::same_map_text(m, received) || maps::same_map_text(maps::scale_map(m, size), received))
      return true;
  }
  return false;
}

bool name_taken(const std::vector<maps::MapDef>& list, const std::string& name) {
  return std::any_of(list.begin(), list.end(), [&](const maps::MapDef& m) { return m.name == name; });
}

// Saves a map the client does not have and reports it in the chat. A map of
// the same name but other content stays as it is: the received one is then
// not saved.
void take_over_map(NetFrame& f, const maps::MapDef& map, float size) {
  if (map_known(f.maps.maps, map, size)) return;
  const std::string quoted = "„" + map.name + "“";
  if (name_taken(f.maps.maps, map.name)) {
    f.chat.push_line("Karte " + quoted + " konnte nicht gespeichert werden: " +
                         "Eine andere Karte dieses Namens ist schon vorhanden.",
                     chat::kErrorColour);
    return;
  }
  const auto saved = maps::save_map(map, f.maps.folders.player);
  if (saved)
    f.chat.push_line("Karte " + quoted + " vom Host übernommen und gespeichert.", chat::kNoticeColour);
  else
    f.chat.push_line("Karte " + quoted + " konnte nicht gespeichert werden: " + saved.error,
                     chat::kErrorColour);
  f.maps.maps = maps::list_maps(f.maps.folders);
}

// A map name from the host, cleaned like a chat name and cut to a map
// name's length, so that it is one line that reads as it is stored.
std::string received_map_name(std::string_view name) {
  std::string clean(utf8::trim(chat::clean_chat_text(name, maps::kMaxNameChars)));
  return clean.empty() ? std::string(maps::kUnnamed) : clean;
}

void on_lobby(NetFrame& f, msg::Lobby& l) {
  Net& net = f.net;
  net.own_slot = l.own_slot;
  net.lobby_slots = std::move(l.slots);
  // "{map}|{half size}": the set-up shows the name.
  const size_t bar = std::min(l.map_text.find('|'), l.map_text.size());
  net.lobby_map = received_map_name(std::string_view(l.map_text).substr(0, bar)) + l.map_text.substr(bar);
  net.status = "In der Lobby – der Host startet das Spiel.";
}

// A START the client cannot play: it will not come again, so the joiner is
// told and leaves the lobby instead of waiting for it.
void refuse_start(NetFrame& f, std::string why) {
  f.net.shutdown();
  f.net.status = std::move(why);
}

void on_start(NetFrame& f, msg::Start& s, const Clock& c) {
  util::Result<maps::MapDef> parsed = maps::parse_map(s.map_text);
  if (!parsed) return refuse_start(f, "Die Karte des Hosts ist unlesbar: " + parsed.error);
  maps::MapDef& map = *parsed;
  map.name = received_map_name(map.name);

  const size_t n = s.players.size();
  const size_t own = std::min<size_t>(s.player, n == 0 ? 0 : n - 1);

  Sim sim;
  for (const LobbyPlayer& lp : s.players) {
    Player p{};
    p.gold = p.oil = p.income = 0.0f;
    p.alert_time = 0.0f;
    p.team = lp.team;
    p.faction = lp.faction;
    sim.players.push_back(p);
    sim.player_names.push_back(lp.name);
  }
  sim.stats.assign(std::max(own + 1, n), PlayerStats{});
  sim.local_player = own;
  std::string others;
  for (size_t j = 0; j < n; ++j) {
    if (j == own) continue;
    if (!others.empty()) others += ", ";
    others += s.players[j].name;
  }
  // A match joined through the web relay is no LAN game.
  const bool via_relay = f.net.relay_join_stop.has_value();
  sim.notify(own, (via_relay ? "Internet-Spiel mit " : "LAN-Spiel mit ") + others + " gestartet – viel Erfolg!");

  const float size = map.effective_half_size();
  const maps::StartPoint first = map.starts.empty() ? kNoStart : map.starts.front();
  const auto start_of = [&](size_t i) {
    return i < map.starts.size() ? map.starts[i] : maps::start_slot(first.x, first.z, i, size);
  };
  const maps::StartPoint own_start = start_of(own);
  build_terrain(sim, map);
  sim.map_name = map.name;
  for (size_t i = 0; i < n; ++i) {
    const maps::StartPoint p = start_of(i);
    sim.starts.push_back({p.x, p.z});
  }
  take_over_map(f, map, size);

  match::enter_match(match_records(f), std::move(sim), match::camera_at_start(own_start.x, own_start.z));
  f.net.playback = Playback{};
  f.net.playback.heard = c.now64;
  f.net.mode = net_mode::ClientGame;
  f.net.status = via_relay ? kMatchViaRelay : kClientMatchRunning;
}

// Indices a snapshot's records give each other must name records of that
// snapshot; a host never sends others.
bool indices_in_range(const Snapshot& s) {
  const size_t units = s.units.size(), nodes = s.nodes.size();
  const auto unit_ok = [units](Index i) { return i < units; };
  const auto node_ok = [nodes](Index i) { return i < nodes; };
  for (const Unit& u : s.units) {
    if (!u.alive) continue;
    if (u.target && !unit_ok(*u.target)) return false;
    if (u.carrier_link && !unit_ok(*u.carrier_link)) return false;
    if (!std::all_of(u.drones.begin(), u.drones.end(), unit_ok)) return false;
    if (u.rally_kind == 1 && !node_ok(u.rally_node)) return false;
    const bool ok = std::visit(
        [&](const auto& o) {
          using T = std::decay_t<decltype(o)>;
          if constexpr (std::is_same_v<T, OrderAttackUnit>) return unit_ok(o.target);
          if constexpr (std::is_same_v<T, OrderGather>) return node_ok(o.node);
          if constexpr (std::is_same_v<T, OrderBuild>) return !o.node || node_ok(*o.node);
          if constexpr (std::is_same_v<T, OrderConstruct>)
            return unit_ok(o.site) && (!o.node || node_ok(*o.node));
          return true;
        },
        u.order);
    if (!ok) return false;
  }
  return std::all_of(s.projectiles.begin(), s.projectiles.end(),
                     [&](const Projectile& p) { return unit_ok(p.attacker); });
}

}  // namespace

void client_connected(NetFrame& f) {
  f.net.send(msg::Join{PROTOCOL_VERSION, f.local_faction, f.settings.name});
  f.net.status = "Verbunden – melde an …";
}

void client_unreadable_start(NetFrame& f) {
  refuse_start(f, "Das Spiel des Hosts lässt sich nicht starten: Seine Startnachricht ist unlesbar.");
}

void client_message(NetFrame& f, NetMsg& m, const Clock& c) {
  if (auto* lobby = std::get_if<msg::Lobby>(&m)) {
    on_lobby(f, *lobby);
  } else if (auto* start = std::get_if<msg::Start>(&m)) {
    on_start(f, *start, c);
  } else if (auto* box = std::get_if<msg::SnapshotBox>(&m)) {
    if (f.net.mode != net_mode::ClientGame) return;
    const Snapshot& s = **box;
    if (f.game.sim.local_player >= s.players.size() || !indices_in_range(s)) return;
    queue_snapshot(f.net.playback, std::move(*box).take(), c.now64);
  }
}

void queue_snapshot(Playback& p, Snapshot s, double now64) {
  if (p.last_arrival) {
    const float sample = static_cast<float>(now64 - *p.last_arrival);
    if (p.mean_interval <= 0.0f) p.mean_interval = sample;
    p.mean_interval += (sample - p.mean_interval) * 0.1f;
    p.jitter += (std::fabs(sample - p.mean_interval) - p.jitter) * 0.1f;
  }
  p.last_arrival = now64;
  p.heard = now64;
  const float target = std::clamp(3.0f * p.jitter + p.mean_interval + 0.02f, 0.06f, 0.6f);
  p.delay = p.delay <= 0.0f ? target : p.delay + (target - p.delay) * 0.05f;
  const double sample = static_cast<double>(s.time) - now64;
  if (!p.started || p.clock_offset < sample)
    p.clock_offset = sample;
  else
    p.clock_offset += (sample - p.clock_offset) * 0.02;

  if (p.started && s.time <= p.applied_time) return;
  const auto at = std::find_if(p.queue.begin(), p.queue.end(),
                               [&](const Snapshot& q) { return q.time >= s.time; });
  if (at != p.queue.end() && at->time == s.time) return;
  p.queue.insert(at, std::move(s));
  size_t units = 0;
  for (const Snapshot& q : p.queue) units += q.units.size();
  while (p.queue.size() > kMaxQueuedSnapshots || (units > kMaxQueuedUnits && p.queue.size() > 1)) {
    units -= p.queue.front().units.size();
    p.applied_time = p.queue.front().time;
    p.queue.pop_front();
  }
}

}  // namespace brunvalder::net::detail
