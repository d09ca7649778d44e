// The network game session resource: the session's mode, the status lines the
// menus show, the lobby as a client last saw it, and the games found on the
// LAN and in the internet lobby. The LAN and relay transports (connections,
// channels, snapshots) join this record with their module; until then every
// session start reports why it could not connect (session.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "net_proto/lobby.h"
#include "sim/step_driver.h"

namespace brunvalder::net {

inline constexpr uint16_t kGamePort = 47820;

// A LAN lobby heard by the discovery listener.
struct FoundGame {
  std::string ip;       // sender address, without port; the key of the list
  std::string payload;  // "{name} · {map}" of the host, may be empty
  float seen = 0.0f;    // frame-clock seconds of the latest beacon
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

struct Net {
  uint8_t mode = net_mode::Offline;     // see brunvalder::net_mode
  std::optional<uint64_t> own_slot;     // client: its slot in the host's lobby
  std::string status;                   // session status line of the LAN page
  std::vector<LobbySlot> lobby_slots;   // client: the host's slot table
  std::string lobby_map;                // client: "{map name}|{half size}" from the host
  std::vector<FoundGame> found_games;   // in the order first heard
  std::string local_ip;                 // own LAN address shown while hosting
  std::vector<LobbyEntry> web_games;    // internet lobby list, in reply order
  std::string web_status;               // why the internet lobby could not be read
  std::optional<std::string> online_version;  // a newer version found online

  // A network match is running (host or client).
  bool in_game() const;
  // A client that the host has placed in its lobby.
  bool client_view() const { return mode == net_mode::ClientLobby && own_slot.has_value(); }

  // Ends any session: mode offline, no connections, no lobby copy. The
  // status line and the LAN search are left alone.
  void shutdown();
  // Ends the LAN search and forgets the games it found.
  void stop_discovery();
  // A client's faction and team choice for the host; nothing outside a
  // client lobby or before the host has placed the client.
  void send_lobby_choice(Faction faction, std::optional<uint8_t> team);
};

}  // namespace brunvalder::net
