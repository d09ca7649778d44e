// The LAN page's list of games to join: the lobbies heard on the LAN, then the
// games of the internet lobby, at most eight, each with its button label.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "net/net.h"

namespace brunvalder::ui {

inline constexpr size_t kFoundGameRows = 8;

struct JoinableGame {
  std::string address;              // LAN: the host's address; internet: empty
  std::string label;                // the button text
  std::optional<std::string> room;  // internet: the relay room id
  uint16_t port = 0;                // LAN: 47820; internet: 0
};

// LAN games first, then internet listings; entries after the eighth dropped.
std::vector<JoinableGame> joinable_games(const net::Net& net);

// "LAN: Spiel von {payload} ({address}) beitreten", or without a payload
// "LAN: Spiel bei {address} beitreten".
std::string lan_game_label(const net::FoundGame& game);
// "Internet: {host} · {map} · {n}/{max} Spieler", " · Version {v} (passt
// nicht)" appended for a version other than this program's; an empty map
// name reads "?".
std::string web_game_label(const net::LobbyEntry& entry);

}  // namespace brunvalder::ui
