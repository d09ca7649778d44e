// build/lan_peer: one side of a scripted network game, for the LAN tests and
// the network speed figures. It plays what a player would do through the
// session operations and the interface's state: host a lobby (or search the
// LAN and join the first game found, or the --join address while the search
// runs, as on the LAN page; a refused or lost attempt is tried again after
// 1 s, 2 s, 4 s ... at most 30 s), chat, start, give orders, and report what
// happened as plain lines on standard output:
//
//   FOUND <ip> <payload>      a beacon was heard (client)
//   HOSTING                   the lobby is open (host)
//   LOBBY slot=<n> map=<m>    the host placed us (client)
//   JOINED <name>             a player sits in the lobby (host)
//   START local=<p> players=<n> map=<name>
//   STATUS <text>             the session status line changed
//   CHAT <text>               a chat line appeared
//   NOTICE <text>             a notice for the local player appeared
//   ORDERS own=<n> foreign=<unit>      probe orders sent (client)
//   OWN moved=<yes|no> before=<d> after=<d>
//   FOREIGN obeyed=<yes|no>
//   RATE applied=<n> seconds=<s>      snapshots applied in the match (client)
//   END winner=<w> local_team=<t>
//   STATS ...                 speed figures (host, --stats): main-thread CPU of the
//                             simulation and network steps per frame (mean, 99th
//                             percentile), of the network step alone, of the whole
//                             process, and bytes sent per second to each client
//   ROOM <id>                 the relay opened the internet room (host, --internet)
//   WEB <text>                the internet status line changed
//   WEBGAME <label>           joining this entry of the internet list (client, --internet)
//   LEAVE                     leaving through the leave dialog (--leave)
//   BYE
//
// With --flood N a client says N chat lines a second from the lobby on, as a
// player who floods the chat would.
//
// With --internet the host also offers its lobby on the internet ("online.lobby")
// and a client joins the first game of the internet list, through the LAN
// page's button for it; both talk to $BRUNVALDER_SERVER.
//
// With --window it runs inside the real game (window, world view, sound) as
// the program assembles it; without, it is a small window-less node built
// from the same network and game libraries. Every run that hosts, searches
// or joins belongs in a private network namespace (scripts/netns.sh).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/ecs/app.h"
#include "sim/types.h"

namespace brunvalder::lanpeer {

struct PeerOptions {
  bool host = false;
  bool window = false;
  std::string name = "Spieler";
  // Host: the map (by name; default the first of the list), its size
  // override, the players to wait for (the host included), computer slots
  // after their seats, and the team of every slot (default: its index).
  std::string map;
  std::optional<float> map_size;
  uint32_t humans = 2;
  uint32_t computers = 0;
  // The computer players' first wave, in minutes (and of players the computer
  // takes over); default the settings'.
  std::optional<uint32_t> first_attack;
  std::vector<uint8_t> teams;
  // Client: an address to join instead of searching the LAN.
  std::optional<std::string> join;
  Faction faction = 0;
  std::string chat;      // said once in the lobby
  bool probe = false;    // client: orders for own and foreign units, then check
  bool attack = false;   // client: the army attack-moves on the enemy's start
  float seconds = 0.0f;  // leave this long after the start; 0: at the match's end
  float limit = 300.0f;  // give up after this long in any case
  std::string shot;      // window: pictures "<prefix>_lobby.png" and "<prefix>_spiel.png"
                         // (and "<prefix>_liste.png": the internet list before joining;
                         // "<prefix>_notiz<n>.png": the match's notices as shown;
                         // "<prefix>_ende.png": the end card; "<prefix>_jetzt<n>.png"
                         // on SIGUSR1, the next frame)
  uint32_t width = 1600, height = 900;  // window size
  bool stats = false;    // host: speed figures at the end
  bool internet = false;  // through the web relay (see above)
  bool leave = false;     // window: leave the match through its leave dialog ("<prefix>_verlassen.png")
  float flood = 0.0f;    // client: chat lines a second from the lobby on (a load test)
};

// Reads the options; an error text on a bad one.
std::optional<std::string> parse_options(const std::vector<std::string>& args, PeerOptions& out);

// Adds the script and its measuring systems to an assembled app.
void add_script(ecs::App& app, const PeerOptions& options, bool in_real_game);

// The window-less node: the resources and systems a network game needs,
// run at 60 frames per second on the wall clock.
void assemble_node(ecs::App& app, const PeerOptions& options);
int run_node(ecs::App& app);

}  // namespace brunvalder::lanpeer
