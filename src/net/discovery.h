// LAN discovery: a host with an open lobby broadcasts a beacon every 0.8 s
// (UDP to 255.255.255.255, port 47821): "BRUNVALDER-HOST|" and a free
// payload, the host's name and map. A searching player listens, and the
// network step turns what it heard into the list of found games, each kept
// for 4 s after its last beacon.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "net/net.h"

namespace brunvalder::net {

inline constexpr std::string_view kBeaconMagic = "BRUNVALDER-HOST";
inline constexpr size_t kMaxBeaconBytes = 256;
inline constexpr float kFoundGameLifetime = 4.0f;

// The datagram text: the magic, "|" and the payload.
std::string beacon_text(std::string_view payload);
// The payload of a received datagram (invalid UTF-8 replaced by U+FFFD,
// control characters dropped, line breaks and tabs read as blanks), or none
// when it is not a beacon or longer than 256 bytes.
std::optional<std::string> beacon_payload(std::span<const uint8_t> datagram);

// Thread bodies. The announcer sends until its flag is set; the listener
// binds `port` (another listener of this program may share it while it
// winds down) and hands every beacon on until its flag is set or the
// receiving end is gone. Both ports are parameters for tests.
void announce_loop(std::string datagram, StopFlag stop_flag, uint16_t port = kDiscoveryPort);
void discovery_loop(Sender<Beacon> found_tx, StopFlag stop_flag, uint16_t port = kDiscoveryPort);

// Found-games upkeep for one frame: the beacons taken in refresh or append
// their entries (seen = now); entries seen 4 s ago or earlier go.
void update_found_games(std::vector<FoundGame>& found, const std::vector<Beacon>& beacons, float now);

}  // namespace brunvalder::net
