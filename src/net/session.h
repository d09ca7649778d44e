// Starting network sessions: hosting a LAN lobby, joining a host by its
// address, joining an internet game, and searching the LAN. Each start ends
// the running session first; all of them return at once, and what the
// worker threads find arrives through `Net`'s channels in the following
// frames.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "net/net.h"
#include "net/socket.h"

namespace brunvalder::net {

// Opens a LAN lobby on port 47820 announced with `payload` ("{name} · {map}"
// from the menu). Mode HostLobby and the lobby status line with the local
// address, or mode Offline with the port text when the port is taken.
void host_lan_game(Net& net, std::string_view payload);

// Connects to a host: an IPv4 or IPv6 address (blanks around it and square
// brackets allowed) or a host name, and a port. Mode ClientLobby at once, or
// Offline with "Ungültige Adresse: {}" when the text names no address.
void join_lan_game(Net& net, std::string_view address, uint16_t port);

// Joins an internet game through the web relay by its room id.
void join_web_game(Net& net, std::string_view room);

// Starts listening for LAN lobbies (ending an earlier search); the network
// step keeps `Net::found_games` from what is heard.
void start_discovery(Net& net);

// "ip:port", IPv6 in square brackets; nothing when the text is no IP address.
std::optional<std::string> socket_address_text(std::string_view address, uint16_t port);

// Where join_lan_game connects for an address text: an IP address, else the
// first answer of the name resolution (`resolve`); nothing when the text
// names no address. Text of digits and full stops alone is an IPv4 address
// or nothing, never a name: the system would read "192.168.1" as
// 192.168.0.1 and "010.0.0.1" as 8.0.0.1.
using ResolveName = std::optional<SocketAddress> (*)(const std::string& host, uint16_t port);
std::optional<SocketAddress> join_address(std::string_view address, uint16_t port,
                                          ResolveName resolve = &SocketAddress::resolve);

// This machine's address on the LAN as text, or "unbekannt": the local end
// of a UDP socket connected (no datagram is sent) to an address beyond the
// LAN.
std::string probe_local_ip();

}  // namespace brunvalder::net
