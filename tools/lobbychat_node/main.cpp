// A window-less lobby chat participant: the game's own chat logic and workers
// run in a loop as if the LAN page were open, and what the chat sees is
// printed line by line:
//
//   PLAYERS <name> · <place>; ...   the online list, whenever it changes
//   LINE <name>: <text>             every new chat line
//   ERROR <text>                    a failed request
//
//   lobbychat_node --name Knoten [--say TEXT]... [--ort lobby]
//                  [--until-line "Anna: Hallo"] [--until-player Anna] [--seconds 60]
//
// It ends with status 0 once every --until condition was seen, or with 1
// when --seconds pass first. Without conditions it runs for --seconds.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "lobbychat/lobbychat.h"
#include "settings/settings.h"
#include "web/web.h"

using namespace brunvalder;

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: lobbychat_node --name NAME [--say TEXT]... [--ort menue|lobby|spiel]\n"
               "                      [--until-line 'NAME: TEXT'] [--until-player NAME] [--seconds N]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  settings::Settings s;
  s.online_treff = true;
  std::vector<std::string> says, until_lines, until_players;
  std::string ort = "menue";
  double seconds = 60.0;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (i + 1 >= argc) return usage();
    const std::string v = argv[++i];
    if (a == "--name")
      s.name = v;
    else if (a == "--say")
      says.push_back(v);
    else if (a == "--ort")
      ort = v;
    else if (a == "--until-line")
      until_lines.push_back(v);
    else if (a == "--until-player")
      until_players.push_back(v);
    else if (a == "--seconds")
      seconds = std::stod(v);
    else
      return usage();
  }

  lobbychat::LobbyChat chat;
  lobbychat::ChatFrame frame;
  frame.menu_page = 2;
  frame.server = web::env_text(web::kServerVar).has_value();
  frame.phase = ort == "spiel" ? Phase::Playing : Phase::Menu;
  frame.net_offline = ort != "lobby";
  auto& workers = lobbychat::thread_workers();

  const auto start = std::chrono::steady_clock::now();
  auto last = start;
  uint64_t printed_id = 0;
  std::string printed_players, printed_error;
  bool said = false;
  for (;;) {
    const auto now = std::chrono::steady_clock::now();
    frame.dt = std::chrono::duration<float>(now - last).count();
    last = now;
    lobbychat::lobby_chat_frame(chat, s, frame, workers, {});
    if (!said) {  // after the first frame, which made the client id
      for (const auto& text : says) lobbychat::start_chat_send(chat, s.online_id, s.name, text, workers);
      said = true;
    }

    std::string players;
    for (const auto& p : chat.online_list) players += (players.empty() ? "" : "; ") + p.name + " · " + p.ort;
    if (players != printed_players) {
      std::printf("PLAYERS %s\n", players.c_str());
      printed_players = players;
    }
    for (const auto& l : chat.lines)
      if (l.id > printed_id) std::printf("LINE %s: %s\n", l.name.c_str(), l.text.c_str());
    printed_id = chat.seit;
    if (!chat.error_text.empty() && chat.error_text != printed_error) std::printf("ERROR %s\n", chat.error_text.c_str());
    printed_error = chat.error_text;
    std::fflush(stdout);

    bool done = !until_lines.empty() || !until_players.empty();
    for (const auto& want : until_lines) {
      bool seen = false;
      for (const auto& l : chat.lines) seen |= l.name + ": " + l.text == want;
      done &= seen;
    }
    for (const auto& want : until_players) {
      bool seen = false;
      for (const auto& p : chat.online_list) seen |= p.name == want;
      done &= seen;
    }
    if (done) return 0;
    if (std::chrono::duration<double>(now - start).count() > seconds)
      return until_lines.empty() && until_players.empty() ? 0 : 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}
