// LAN play. `Net` is the one resource that holds a network session: whether
// this program hosts or joins, the open connections, the channels the worker
// threads report on, the lobby as a client last saw it, the host's outgoing
// snapshot state, the client's snapshot queue and playback clock, the games
// found on the network and the status texts the menu shows.
//
// Only frame systems touch `Net`, on the main thread. Worker threads (accept,
// announce, discovery, connect, and a reader and a writer per connection)
// never see it: they report through the channels it holds and stop on the
// shared flags it sets. Nothing here blocks the frame.
//
// Module map: session.h starts sessions (host, join, search), frame.h is the
// per-frame network step, transport.h the framed TCP connections,
// discovery.h the LAN beacons, system.h the engine system.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "net_event/byte_channel.h"
#include "net_event/event.h"
#include "net_proto/lobby.h"
#include "net_proto/messages.h"
#include "net_proto/snapshot.h"
#include "phase/phase.h"
#include "relay/relay.h"
#include "sim/sim.h"
#include "sim/step_driver.h"
#include "util/channel.h"

namespace brunvalder::chat {
struct ChatState;
}

namespace brunvalder::net {

inline constexpr uint16_t kGamePort = 47820;       // TCP: the host's listener
inline constexpr uint16_t kDiscoveryPort = 47821;  // UDP: lobby beacons
// A match whose players meet through the web relay.
inline constexpr std::string_view kMatchViaRelay = "Partie läuft – Mitspieler über den Webserver verbunden.";
// The status lines of a running LAN match.
inline constexpr std::string_view kHostMatchRunning = "LAN-Spiel läuft (Host)";
inline constexpr std::string_view kClientMatchRunning = "LAN-Spiel läuft (Client)";

// The session state, one of brunvalder::net_mode.
using NetMode = uint8_t;

StopFlag new_stop_flag();
// Sets the flag (sequentially consistent) and lets go of it.
void raise_stop(std::optional<StopFlag>& flag);

// A beacon as the discovery listener hands it on: sender address, payload.
using Beacon = std::pair<std::string, std::string>;

// A LAN lobby heard recently.
struct FoundGame {
  std::string ip;       // the beacon's sender, without port; the key of the list
  std::string payload;  // of the latest beacon; may be empty
  float seen = 0.0f;    // frame-clock seconds when that beacon was taken in
  friend bool operator==(const FoundGame&, const FoundGame&) = default;
};

// A game listed in the internet lobby.
struct LobbyEntry {
  std::string room;  // relay room id
  std::string name;  // host name
  std::string map;
  std::string version;
  uint32_t players = 0;
  uint32_t max_players = 0;
};

// A running relay host session of an internet-listed game: its stop flag,
// the room id once the relay opened the room, and its status lines.
struct RelayHandle {
  StopFlag stop;
  relay::RoomSlot room_slot;
  Receiver<std::string> status_rx;
};

// How much chat a client may still send: a few lines at once, then a
// couple a second.
inline constexpr float kChatBurst = 5.0f;
inline constexpr float kChatPerSecond = 2.0f;
struct ChatAllowance {
  float lines = kChatBurst;  // lines it may send now
  double since = 0.0;        // frame clock of the last update
  bool told = false;         // it heard that its lines are dropped
};

// One client connection on the host.
struct NetConn {
  std::optional<uint64_t> player;  // the client's player index, from the game start on
  ByteSender tx;                   // to the connection's writer
  std::string name;                // accepted at JOIN; empty before
  std::string address;             // a LAN client's IP address; empty for relay peers
  double connected_at = 0.0;       // frame clock when the host took the connection in
  ChatAllowance chat;
  uint32_t id = 0;                 // 1, 2, 3 ... in order of acceptance
  bool joined = false;             // JOIN accepted: lobby, chat and sends reach it
};

// A unit's pose in the last applied snapshot.
struct UnitBase {
  float x = 0, z = 0, facing = 0, height = 0, bank = 0;
};
// A projectile's position in the last applied snapshot.
struct ShotBase {
  float x = 0, y = 0, z = 0;
};

inline constexpr size_t kMaxQueuedSnapshots = 30;
// The queue also holds at most this many unit records in all (a unit record
// is a few hundred bytes, a dead unit one byte on the wire), so a host cannot
// make a client keep gigabytes; real matches stay far below it.
inline constexpr size_t kMaxQueuedUnits = 200'000;

// The client's snapshot queue and playback clock.
struct Playback {
  std::optional<double> last_arrival;  // frame clock of the previous arrival
  std::deque<Snapshot> queue;          // not yet applied; by time, unique times, at most 30
                                       // (and kMaxQueuedUnits units)
  std::vector<UnitBase> unit_bases;    // per unit index
  std::vector<ShotBase> shot_bases;    // per projectile index
  double clock_offset = 0.0;           // host game time minus local frame clock
  float applied_time = 0.0f;           // of the last applied (or dropped) snapshot
  float clock = 0.0f;                  // playback time, in host game time
  float mean_interval = 0.0f;          // smoothed time between arrivals
  float jitter = 0.0f;                 // smoothed deviation of the arrival interval
  float delay = 0.0f;                  // how far playback stays behind the host
  float fog_timer = 0.0f;
  double heard = 0.0;                  // frame clock of the START or the latest state that arrived
  uint32_t silence_told = 0;           // seconds without a state the player was last told of; 0: none
  bool started = false;                // the first snapshot is applied, the clock runs
};

struct Net {
  std::optional<EventReceiver> events;            // drained once per frame
  std::optional<uint64_t> own_slot;               // client: its slot in the host's lobby
  std::optional<Receiver<Beacon>> discovery_rx;   // while the LAN search runs
  Playback playback;                              // client
  std::optional<ByteSender> host_conn;            // client: to the host
  std::optional<EventSender> event_tx;            // host: keeps the event channel open
  std::string status;                             // the session status line
  std::vector<NetConn> conns;                     // host: one per connected client
  std::vector<LobbySlot> lobby_slots;             // client: the host's slot table
  std::string lobby_map;                          // client: "{map}|{half size}" from the host
  std::vector<FoundGame> found_games;             // heard in the last 4 s, in order first heard
  std::vector<std::string> lobbies_heard;         // every address the running LAN search heard (a few)
  std::string join_ip;                            // client: the LAN host's address it joins
  std::string local_ip;                           // shown in the host's lobby
  std::vector<LobbyEntry> web_games;              // internet lobby list
  std::string web_status;                         // internet status line
  std::vector<SimEvent> outgoing_events;          // host: since snapshots were last sent
  std::optional<std::pair<std::vector<LobbySlot>, std::string>> last_lobby;  // host: last broadcast
  std::optional<std::string> online_version;      // newer version found online
  std::optional<StopFlag> listener_stop;          // host: accept and announce threads
  std::optional<StopFlag> discovery_stop;         // the discovery listener
  std::optional<RelayHandle> relay;               // relay host session
  std::optional<StopFlag> relay_join_stop;        // relay join session
  float snapshot_timer = 0.0f;                    // host: countdown to the next snapshots
  NetMode mode = net_mode::Offline;

  // A network match is running (host or client).
  bool in_game() const;
  // A client that the host has placed in its lobby.
  bool client_view() const { return mode == net_mode::ClientLobby && own_slot.has_value(); }

  // Sends one message to the peers: a client to its host, a host to every
  // joined client. Encoded once; failures are silent.
  void send(const NetMsg& message) const;
  // Ends any session and returns to offline. Leaves the status text, the LAN
  // search, the local address, the lobby map text and the playback alone.
  void shutdown();
  // Ends the LAN search and forgets the games it found.
  void stop_discovery();
  // A client's faction and team choice for the host; nothing outside a
  // client lobby or before the first LOBBY message. No team: the one the
  // host showed for the client's slot.
  void send_lobby_choice(Faction faction, std::optional<uint8_t> team);

  // Turns one snapshot into the client's game state (see apply_snapshot.cpp).
  static void apply_snapshot(Playback& playback, Sim& sim, Snapshot snapshot);
  // The end of connection `id`: in the host's lobby its slot opens, in the
  // host's match the computer takes the player over, a client loses its host
  // (`left`: the peer sent LEAVE).
  void handle_disconnect(Sim& sim, std::vector<LobbySlot>& slots, chat::ChatState& chat, Phase phase,
                         uint32_t id, bool left);
};

}  // namespace brunvalder::net
