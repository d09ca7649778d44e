// The network game session resource. So far it carries the session's mode,
// which the simulation step and the settings read, the client's own lobby
// slot and what the web services found (the internet lobby list, its status
// line and a newer version online); the LAN session itself (connections,
// lobby copy, snapshots, status texts) joins this module.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/step_driver.h"

namespace brunvalder::net {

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
  std::vector<LobbyEntry> web_games;    // internet lobby list, in reply order
  std::string web_status;               // why the internet lobby could not be read
  std::optional<std::string> online_version;  // a newer version found online

  // A network match is running (host or client).
  bool in_game() const;
};

}  // namespace brunvalder::net
