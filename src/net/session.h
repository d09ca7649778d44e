// Starting network sessions: hosting a LAN lobby, joining a host by address or
// through the web relay, and searching the LAN. The transports are not built
// yet, so every start ends the running session and puts into the status line
// the failure text the finished operation shows when no connection can be
// made; the mode stays offline.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "net/net.h"

namespace brunvalder::net {

// Opens a LAN lobby announced with `payload` ("{name} · {map}").
void host_lan_game(Net& net, std::string_view payload);
// Connects to a host: an IPv4 or IPv6 address (blanks around it and square
// brackets allowed) and a port.
void join_lan_game(Net& net, std::string_view address, uint16_t port);
// Joins an internet game by its relay room id.
void join_web_game(Net& net, std::string_view room);
// Starts listening for LAN lobbies; found games arrive in `found_games`.
void start_discovery(Net& net);

// "ip:port", IPv6 in square brackets; nothing when the text is no IP address.
std::optional<std::string> socket_address_text(std::string_view address, uint16_t port);

}  // namespace brunvalder::net
