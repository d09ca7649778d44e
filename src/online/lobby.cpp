// The internet lobby: the list reply, the list request and the listing of a
// hosted game.
#include <chrono>
#include <thread>

#include "online/online.h"
#include "util/numeric.h"
#include "util/utf8.h"
#include "util/version.h"
#include "web/web.h"

namespace brunvalder::online {

namespace {

// Talks to the internet lobby in two directions: fetch_lobby_list asks once for the open games and
// sends the parsed list or a failure, while list_hosted_game keeps one hosted game published until
// it is told to stop. Both run as thread bodies and report only through their sender. The listing
// thread also shares a stop flag, the room slot and the game record with the frame logic, and
// reads them afresh each cycle.
constexpr size_t kRoomBytes = 16;

std::string lobby_url() { return web::server_base_url() + "/api/lobby.php"; }

}  // namespace

std::optional<net::LobbyEntry> parse_lobby_entry(std::string_view line) {
  std::vector<std::string_view> f;
  for (;;) {
    // Without a further tab, substr takes the rest of the line as the last field. Empty fields
    // count, so "a", tab, tab, "b" gives three.
    const size_t tab = line.find('\t');
    f.push_back(line.substr(0, tab));
    if (tab == std::string_view::npos) break;
    line.remove_prefix(tab + 1);
  }
  // Indexes start at 0: f[0] is ignored, f[1] is the room and f[6] the version. Fields beyond the
  // seventh are ignored.
  if (f.size() < 7 || f[1].size() != kRoomBytes) return std::nullopt;
  net::LobbyEntry e;
  e.room = f[1];
  e.name = f[2];
  e.map = f[3];
  e.players = parse_plus_u32(f[4]).value_or(0);
  e.max_players = parse_plus_u32(f[5]).value_or(0);
  e.version = utf8::trim(f[6]);
  return e;
}

std::vector<net::LobbyEntry> parse_lobby_list(std::string_view text) {
  std::vector<net::LobbyEntry> games;
  updater::LineReader reader(text);
  while (auto line = reader.next_line())
    if (auto e = parse_lobby_entry(*line)) games.push_back(std::move(*e));
  return games;
}

void fetch_lobby_list(Sender<LobbyListResult> tx) {
  web::HttpAgent agent = web::make_http_agent();
  const web::HttpResult r =
      agent.fetch(web::HttpRequest::get(lobby_url() + "?a=list"), web::BodyLimit::fail_over(web::kTextReplyCap));
  if (!r.ok()) {
    tx.send(LobbyListFailed{r.failure->text});
  } else if (!utf8::valid(r.reply.body)) {
    tx.send(LobbyListFailed{"Antwort ist kein gültiges UTF-8"});
  } else {
    tx.send(LobbyList{parse_lobby_list(r.reply.body)});
  }
}

void list_hosted_game(Sender<std::string> status_tx, StopFlag stop, RoomSlot room_slot,
                      std::shared_ptr<Shared<HostedGameInfo>> game_info, ListingPace pace) {
  // One id serves the whole thread, so the closing request names the same listing as the posts
  // before it.
  const std::string id = web::new_client_id();
  web::HttpAgent agent = web::make_http_agent();
  bool listed = false;
  while (!stop->load()) {
    if (const std::optional<std::string> room = room_slot->get()) {
      const HostedGameInfo info = game_info->get();
      const auto failure = agent.send(web::HttpRequest::post_form(
          lobby_url(), {{"a", "host"},
                        {"id", id},
                        {"raum", *room},
                        {"name", info.host},
                        {"karte", info.map},
                        {"spieler", std::to_string(info.players)},
                        {"max", std::to_string(info.max_players)},
                        {"version", std::string(VERSION)}}));
      std::string line;
      if (!failure) {
        line = "Im Internet gelistet – Mitspieler treten über den Webserver bei (keine Portfreigabe nötig).";
        // Stays true after later failures: from then on the longer pause applies, and the listing
        // is withdrawn at the end.
        listed = true;
      } else if (failure->kind == web::HttpFailure::Kind::Status) {
        line = "Lobby lehnt ab (" + std::to_string(failure->status) +
               "): " + web::status_reason(failure->status, failure->body);
      } else {
        line = "Lobby nicht erreichbar: " + failure->text;
      }
      // A failed send means the receiver is gone; break still reaches the withdrawal below.
      if (!status_tx.send(std::move(line))) break;
    }
    const float pause = listed ? pace.listed : pace.trying;
    if (pace.pause_hook) {
      pace.pause_hook(pause);
      continue;
    }
    // Sleeping in steps keeps stopping quick: a 10 s pause in 0.2 s steps notices the flag after
    // about one step.
    for (float waited = 0.0f; waited < pause && !stop->load(); waited += pace.step)
      std::this_thread::sleep_for(std::chrono::duration<float>(pace.step));
  }
  if (listed) agent.send(web::HttpRequest::post_form(lobby_url(), {{"a", "close"}, {"id", id}}));
}

}  // namespace brunvalder::online
