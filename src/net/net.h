// The network game session resource. So far it carries the session's mode,
// which the simulation step and the settings read; the LAN session itself
// (connections, lobby copy, snapshots, status texts) joins this module.
#pragma once

#include <cstdint>

#include "sim/step_driver.h"

namespace brunvalder::net {

struct Net {
  uint8_t mode = net_mode::Offline;  // see brunvalder::net_mode

  // A network match is running (host or client).
  bool in_game() const;
};

}  // namespace brunvalder::net
