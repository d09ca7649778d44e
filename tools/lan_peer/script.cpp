// The scripted player of lan_peer: what it does, and what it reports.
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>
#include <thread>

#include "chat/chat.h"
#include "chat/submit.h"
#include "engine/render/render.h"
#include "engine/window/window.h"
#include "input/input.h"
#include "maps/map_list.h"
#include "net/net.h"
#include "net/session.h"
#include "net/system/net_system.h"
#include "online/system/online_system.h"
#include "peer.h"
#include "phase/phase.h"
#include "shell/sim_system.h"
#include "sim/commands.h"
#include "ui/actions.h"
#include "ui/components.h"
#include "ui/found_games.h"
#include "ui/ui_state.h"
#include "util/numeric.h"
#include "world/main_cam.h"

namespace brunvalder::lanpeer {

namespace render = brunvalder::engine::render;
namespace window = brunvalder::engine::window;

namespace {

constexpr const char* kScript = "lanpeer::script";
constexpr const char* kTickBegin = "lanpeer::tick_begin";
constexpr const char* kNetBegin = "lanpeer::net_begin";
constexpr const char* kTickEnd = "lanpeer::tick_end";
constexpr const char* kEventsShown = "lanpeer::events_shown";

// A probe order's point that no game would pick by itself.
constexpr float kForeignX = 123.5f, kForeignZ = -77.25f;

// SIGUSR1 asks a window for a picture of its next frame ("<prefix>_jetzt<n>.png"),
// so that pictures of two games can be taken at one moment.
volatile sig_atomic_t picture_asked = 0;
void ask_picture(int) { picture_asked = 1; }

void say(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

double thread_cpu_seconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double process_cpu_seconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

// Main-thread CPU of the simulation and network steps together, and of the
// network step alone, per frame of the match.
struct Measure {
  double begin = 0.0, net_begin = 0.0;
  std::vector<double> step_cpu, net_cpu;  // seconds
};

std::vector<Index> own_units(const Sim& sim, bool workers_only) {
  std::vector<Index> out;
  for (Index i = 0; i < sim.units.size(); ++i) {
    const Unit& u = sim.units[i];
    if (!u.alive || u.owner != sim.local_player || is_building(u.kind)) continue;
    if (workers_only && u.kind != kind::Worker) continue;
    out.push_back(i);
  }
  return out;
}

float mean_distance(const Sim& sim, const std::vector<Index>& units, float x, float z) {
  float sum = 0.0f;
  for (Index i : units) sum += std::hypot(sim.units[i].x - x, sim.units[i].z - z);
  return units.empty() ? 0.0f : sum / static_cast<float>(units.size());
}

class Script {
 public:
  explicit Script(PeerOptions o) : o_(std::move(o)) {}

  void operator()(ecs::World& w) {
    const float dt = w.resource<ecs::Time>().delta;
    clock_ += dt;
    auto& net = w.resource<net::Net>();
    auto& game = w.resource<GameRes>();
    auto& phase = w.resource<Phase>();
    report(w, net, game.sim);
    if (clock_ > o_.limit) finish(w, "limit");

    if (o_.host)
      host(w, net);
    else
      client(w, net, game.sim);

    if (started_) {
      in_game_ += dt;
      // The interface's phase handling is not part of the node.
      if (phase == Phase::Playing && game.sim.winner) phase = Phase::Over;
      if (game.sim.winner && !ended_) {
        ended_ = true;
        const Index lp = game.sim.local_player;
        say("END winner=" + std::to_string(*game.sim.winner) +
            " local_team=" + std::to_string(lp < game.sim.players.size() ? game.sim.players[lp].team : 255));
        end_at_ = in_game_ + 2.0f;
      }
      if (ended_ && o_.window && !card_said_) say_end_card(w);
      if (o_.seconds > 0.0f && in_game_ > o_.seconds && !end_at_) end_at_ = in_game_;
      if (end_at_ && in_game_ >= *end_at_) {
        if (o_.leave && !ended_ && net.in_game())
          leave_by_dialog(w);
        else
          finish(w, "done");
      }
    } else if (net.in_game()) {
      started_ = true;
      start_cpu_ = process_cpu_seconds();
      const Sim& sim = game.sim;
      say("START local=" + std::to_string(sim.local_player) + " players=" + std::to_string(sim.players.size()) +
          " map=" + sim.map_name);
    }
    if (o_.window) aim_and_shoot(w, game.sim);
  }

  Measure measure;

 private:
  // ---- Reports ----
  void report(ecs::World& w, const net::Net& net, const Sim& sim) {
    if (net.status != status_) {
      status_ = net.status;
      say("STATUS " + status_);
    }
    if (net.web_status != web_status_) {
      web_status_ = net.web_status;
      say("WEB " + web_status_);
    }
    if (net.relay && !room_said_)
      if (const auto room = net.relay->room_slot->get()) {
        room_said_ = true;
        say("ROOM " + *room);
      }
    const auto& chat = w.resource<chat::ChatState>();
    // The history keeps 60 lines; count by the lines' clocks and texts.
    for (const auto& line : chat.lines) {
      const auto key = std::make_pair(line.time, line.text);
      if (std::find(seen_chat_.begin(), seen_chat_.end(), key) != seen_chat_.end()) continue;
      seen_chat_.push_back(key);
      say("CHAT " + line.text);
    }
    // The host takes other players' notices out of the list as it sends
    // them; the local player's stay until something shows them.
    size_t local = 0;
    for (const Notice& n : sim.notices) {
      if (n.player != sim.local_player) continue;
      if (++local > notices_) say("NOTICE " + n.text);
    }
    notices_ = local;
    // In the real game the interface takes the newest notice out of the
    // match every frame and shows it; a fresh one restarts its timer.
    const auto& ui = w.resource<ui::UiState>();
    if (!ui.notice.empty() && (ui.notice != shown_notice_ || ui.notice_timer > shown_timer_)) {
      say("NOTICE " + ui.notice);
      if (started_ && notice_shots_ < 40) notice_shot_at_ = clock_ + 0.4f;
    }
    shown_notice_ = ui.notice;
    shown_timer_ = ui.notice_timer;
    if (net.playback.started && net.playback.applied_time != applied_) {
      applied_ = net.playback.applied_time;
      ++applied_count_;
    }
  }

  // ---- Host ----
  void host(ecs::World& w, net::Net& net) {
    auto& ui = w.resource<ui::UiState>();
    if (!opened_ && clock_ > 0.5f) {
      opened_ = true;
      const auto& maps = w.resource<maps::MapList>().maps;
      for (size_t i = 0; i < maps.size(); ++i)
        if (maps[i].name == o_.map) ui.map_index = i;
      ui.map_size = o_.map_size;
      const std::string map_name = ui.map_index < maps.size() ? maps[ui.map_index].name : std::string();
      net.stop_discovery();
      // The network page's "Im Internet anzeigen" button.
      if (o_.internet && !w.resource<settings::Settings>().online_lobby)
        ui::press_button(w, ui::UiButton{.code = ui::act::InternetToggle});
      net::host_lan_game(net, o_.name + " · " + map_name);
      // Seats for the expected players, then the computers, the rest closed.
      for (size_t i = 1; i < ui.slots.size(); ++i) {
        auto& s = ui.slots[i];
        s = ui::LobbySlot{};
        s.state = i < o_.humans ? net::slot_state::Open
                  : i < o_.humans + o_.computers ? net::slot_state::Computer
                                                 : net::slot_state::Closed;
        s.faction = static_cast<Faction>(i % 3);
        s.team = i < o_.teams.size() ? o_.teams[i] : static_cast<uint8_t>(i);
      }
      if (!o_.teams.empty()) ui.slots[0].team = o_.teams[0];
      // The network page shows the lobby, as after the host button.
      ui.menu_page = ui::kPageLan;
      ui.lobby_role = 1;
      if (net.mode == net_mode::HostLobby) say("HOSTING");
    }
    if (net.mode != net_mode::HostLobby) return;
    uint32_t humans = 1;
    for (const auto& s : ui.slots)
      if (s.state == net::slot_state::Human && s.connection && *s.connection != 0) {
        ++humans;
        if (std::find(joined_.begin(), joined_.end(), s.name) == joined_.end()) {
          joined_.push_back(s.name);
          say("JOINED " + s.name);
        }
      }
    if (humans >= o_.humans) {
      if (!all_in_) all_in_ = clock_;
      if (!o_.chat.empty() && !chatted_) {
        chatted_ = true;
        w.resource<chat::ChatOutbox>().pending.push_back({o_.name, o_.chat});
      }
      // Give the last player a moment in the lobby, as a host would.
      if (clock_ > *all_in_ + 1.5f) ui.start_request = true;
    }
  }

  // ---- Client ----
  void client(ecs::World& w, net::Net& net, Sim& sim) {
    if (!searching_ && clock_ > 0.5f) {
      searching_ = true;
      auto& ui = w.resource<ui::UiState>();
      ui.local_faction = o_.faction;
      ui.menu_page = ui::kPageLan;
      ui.lobby_role = 2;
      // The LAN page searching for games: the LAN search runs (also while a
      // typed address is tried), and the online system fetches the internet
      // list.
      if (!net.discovery_rx && !o_.internet) {
        net.shutdown();
        net::start_discovery(net);
      }
      if (o_.join) {
        net::join_lan_game(net, *o_.join, net::kGamePort);
        joining_ = true;
      } else if (o_.internet) {
        net.shutdown();
      }
    }
    // A refused or lost attempt before the match: try again, as a player
    // would, waiting longer each time (1 s, 2 s, 4 s ... 30 s).
    if (joining_ && !started_ && net.mode == net_mode::Offline) {
      if (!retry_at_) {
        retry_at_ = clock_ + retry_wait_;
        retry_wait_ = std::min(retry_wait_ * 2.0f, 30.0f);
      }
      if (clock_ > *retry_at_) {
        retry_at_.reset();
        searching_ = joining_ = placed_ = false;
      }
    }
    if (searching_ && !joining_ && o_.internet) {
      const auto games = ui::joinable_games(net);
      for (size_t i = 0; i < games.size(); ++i) {
        if (!games[i].room) continue;
        // The list is drawn for a picture first, then its entry is chosen.
        if (!join_at_) {
          join_at_ = clock_ + (o_.window && !o_.shot.empty() ? 1.0f : 0.0f);
          if (o_.window && !o_.shot.empty()) window::request_screenshot(w, o_.shot + "_liste.png");
        }
        if (clock_ < *join_at_) break;
        say("WEBGAME " + games[i].label);
        // What a click on the entry's button does.
        ui::press_button(w, ui::UiButton{.code = ui::act::JoinFound, .idx = i});
        joining_ = true;
        break;
      }
    }
    if (searching_ && !joining_ && !o_.internet && !net.found_games.empty()) {
      const net::FoundGame g = net.found_games.front();
      say("FOUND " + g.ip + " " + g.payload);
      net.stop_discovery();
      net::join_lan_game(net, g.ip, net::kGamePort);
      joining_ = true;
    }
    if (net.client_view() && !placed_) {
      placed_ = true;
      say("LOBBY slot=" + std::to_string(*net.own_slot) + " map=" + net.lobby_map);
      net.send_lobby_choice(o_.faction, std::nullopt);
      if (!o_.chat.empty()) w.resource<chat::ChatOutbox>().pending.push_back({o_.name, o_.chat});
    }
    if (placed_ && o_.flood > 0.0f) {
      flood_ += w.resource<ecs::Time>().delta * o_.flood;
      for (; flood_ >= 1.0f; flood_ -= 1.0f)
        w.resource<chat::ChatOutbox>().pending.push_back({o_.name, "Flut " + std::to_string(++flooded_)});
    }
    if (!started_ || !net.playback.started || net.mode != net_mode::ClientGame) return;
    auto& pending = w.resource<input::InputState>().pending;
    if (o_.probe) probe(sim, pending);
    if (o_.attack) attack(sim, pending);
  }

  // Orders for the own workers and for a foreign unit; their effect shows
  // in the snapshots three seconds of game time later (a slow frame rate
  // slows the game down, so game time is what counts).
  void probe(const Sim& sim, std::vector<Command>& pending) {
    if (!probe_sent_ && sim.time > 1.0f) {
      probe_sent_ = true;
      probe_time_ = sim.time;
      workers_ = own_units(sim, true);
      const Vec2 start = sim.local_player < sim.starts.size() ? sim.starts[sim.local_player] : Vec2{};
      target_ = {start.x * 0.6f, start.z * 0.6f};
      before_ = mean_distance(sim, workers_, target_.x, target_.z);
      for (Index i = 0; i < sim.units.size(); ++i) {
        const Unit& u = sim.units[i];
        if (u.alive && u.owner != sim.local_player && !is_building(u.kind)) {
          foreign_ = i;
          break;
        }
      }
      pending.push_back(cmd::Move{workers_, target_.x, target_.z, 0});
      if (foreign_) pending.push_back(cmd::Move{{*foreign_}, kForeignX, kForeignZ, 0});
      say("ORDERS own=" + std::to_string(workers_.size()) +
          " foreign=" + (foreign_ ? std::to_string(*foreign_) : std::string("none")));
    }
    // From three seconds on the workers may have gone; a loaded machine
    // delays the order's way through the host, so they get up to eight.
    if (probe_sent_ && !probe_checked_ && sim.time > probe_time_ + 3.0f) {
      const float after = mean_distance(sim, workers_, target_.x, target_.z);
      const bool moved = after < before_ - 5.0f;
      if (!moved && sim.time < probe_time_ + 8.0f) return;
      probe_checked_ = true;
      say(std::string("OWN moved=") + (moved ? "yes" : "no") + " before=" + fixed_text(before_, 1) +
          " after=" + fixed_text(after, 1));
      bool obeyed = false;
      if (foreign_ && *foreign_ < sim.units.size())
        if (const auto* m = std::get_if<OrderMove>(&sim.units[*foreign_].order))
          obeyed = m->x == kForeignX && m->z == kForeignZ;
      say(std::string("FOREIGN obeyed=") + (obeyed ? "yes" : "no"));
    }
  }

  // The whole army attack-moves on the start of the first enemy still in the
  // game, every two seconds.
  void attack(const Sim& sim, std::vector<Command>& pending) {
    if (in_game_ < next_attack_) return;
    next_attack_ = in_game_ + 2.0f;
    const uint8_t own_team = sim.local_player < sim.players.size() ? sim.players[sim.local_player].team : 255;
    for (Index p = 0; p < sim.players.size() && p < sim.starts.size(); ++p) {
      if (sim.players[p].team == own_team || sim.players[p].defeated) continue;
      const std::vector<Index> army = own_units(sim, false);
      if (!army.empty()) pending.push_back(cmd::Move{army, sim.starts[p].x, sim.starts[p].z, 1});
      return;
    }
  }

  // "MENÜ", a look at the leave dialog, then "SPIEL VERLASSEN", as a
  // player leaves a network match.
  void leave_by_dialog(ecs::World& w) {
    if (!dialog_at_) {
      dialog_at_ = in_game_;
      ui::press_button(w, ui::UiButton{.code = ui::act::Menu});
      return;
    }
    if (!o_.shot.empty() && !dialog_shot_ && in_game_ > *dialog_at_ + 1.0f) {
      dialog_shot_ = true;
      window::request_screenshot(w, o_.shot + "_verlassen.png");
    }
    if (in_game_ > *dialog_at_ + 2.0f) {
      say("LEAVE");
      ui::press_button(w, ui::UiButton{.code = ui::act::DialogLeave});
    }
  }

  // ---- Window ----
  void aim_and_shoot(ecs::World& w, const Sim& sim) {
    const auto& cam = w.resource<input::CamState>();
    w.each<world::MainCam, render::Transform>([&](ecs::Entity, world::MainCam&, render::Transform& t) {
      t.translation = cam.eye();
      t.look_at(cam.focus, {0, 1, 0});
    });
    const bool in_lobby = o_.host ? all_in_.has_value() : placed_;
    if (!o_.shot.empty() && in_lobby && !started_ && !lobby_shot_) {
      if (!lobby_at_) lobby_at_ = clock_ + 0.7f;
      if (clock_ > *lobby_at_) {
        lobby_shot_ = true;
        window::request_screenshot(w, o_.shot + "_lobby.png");
      }
    }
    if (!o_.shot.empty() && started_ && !shot_taken_ && in_game_ > 3.0f && !sim.units.empty()) {
      shot_taken_ = true;
      window::request_screenshot(w, o_.shot + "_spiel.png");
    }
    // A notice and the end card once the interface shows them.
    if (!o_.shot.empty() && notice_shot_at_ && clock_ > *notice_shot_at_) {
      notice_shot_at_.reset();
      window::request_screenshot(w, o_.shot + "_notiz" + std::to_string(++notice_shots_) + ".png");
    }
    if (!o_.shot.empty() && picture_asked) {
      picture_asked = 0;
      window::request_screenshot(w, o_.shot + "_jetzt" + std::to_string(++now_shots_) + ".png");
    }
    if (!o_.shot.empty() && card_said_ && !card_shot_) {
      card_shot_ = true;
      window::request_screenshot(w, o_.shot + "_ende.png");
    }
  }

  void finish(ecs::World& w, const char* why) {
    if (finished_) return;
    finished_ = true;
    const auto& net = w.resource<net::Net>();
    if (!o_.host && started_) say("RATE applied=" + std::to_string(applied_count_) + " seconds=" + fixed_text(in_game_, 2));
    if (o_.stats && o_.host && started_) {
      auto cpu = measure.step_cpu;
      std::sort(cpu.begin(), cpu.end());
      double sum = 0.0, net_sum = 0.0;
      for (double c : cpu) sum += c;
      for (double c : measure.net_cpu) net_sum += c;
      const size_t n = cpu.size();
      uint64_t bytes = 0;
      for (const auto& c : net.conns) bytes += c.tx.total_bytes();
      const double seconds = std::max(static_cast<double>(in_game_), 1e-3);
      const double per_client = net.conns.empty() ? 0.0 : static_cast<double>(bytes) / seconds / net.conns.size();
      say("STATS frames=" + std::to_string(n) + " step_cpu_us_mean=" + fixed_text(n ? sum / n * 1e6 : 0.0, 1) +
          " step_cpu_us_p99=" + fixed_text(n ? cpu[std::min(n - 1, n * 99 / 100)] * 1e6 : 0.0, 1) +
          " net_cpu_us_mean=" + fixed_text(n ? net_sum / n * 1e6 : 0.0, 1) +
          " process_cpu_us_per_frame=" +
          fixed_text(n ? (process_cpu_seconds() - start_cpu_) / n * 1e6 : 0.0, 1) +
          " clients=" + std::to_string(net.conns.size()) +
          " bytes_per_s_per_client=" + fixed_text(per_client, 0) + " seconds=" + fixed_text(seconds, 1) +
          " units=" + std::to_string(w.resource<GameRes>().sim.units.size()));
    }
    say(std::string("BYE ") + why);
    // Leaving as the menu does: the peers get LEAVE, and the writers a moment
    // to send it before the process ends.
    w.resource<net::Net>().shutdown();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    w.resource<ecs::AppExit>().requested = true;
  }

  PeerOptions o_;
  float clock_ = 0.0f;
  float in_game_ = 0.0f;
  std::string status_, web_status_;
  bool room_said_ = false;
  std::string shown_notice_;
  float shown_timer_ = 0.0f;
  std::vector<std::pair<float, std::string>> seen_chat_;
  size_t notices_ = 0;
  float applied_ = -1.0f;
  uint64_t applied_count_ = 0;
  bool opened_ = false, searching_ = false, joining_ = false, placed_ = false, chatted_ = false;
  // The end card's title, once the interface shows it: "CARD <title>".
  void say_end_card(ecs::World& w) {
    w.each<ui::UiText, engine::ui::Text, engine::ui::ComputedNode>(
        [&](ecs::Entity, ui::UiText& tag, engine::ui::Text& text, engine::ui::ComputedNode& node) {
          if (card_said_ || tag.kind != ui::txt::OverTitle || !node.visible || text.value.empty()) return;
          card_said_ = true;
          say("CARD " + text.value);
        });
  }

  bool started_ = false, ended_ = false, finished_ = false, shot_taken_ = false, lobby_shot_ = false;
  bool card_said_ = false, card_shot_ = false, dialog_shot_ = false;
  std::optional<float> notice_shot_at_, dialog_at_;
  uint32_t notice_shots_ = 0, now_shots_ = 0;
  std::optional<float> all_in_, end_at_, retry_at_, lobby_at_, join_at_;
  float retry_wait_ = 1.0f;
  std::vector<std::string> joined_;
  double start_cpu_ = 0.0;
  // Probe.
  bool probe_sent_ = false, probe_checked_ = false;
  std::vector<Index> workers_;
  Vec2 target_;
  float before_ = 0.0f, probe_time_ = 0.0f;
  std::optional<Index> foreign_;
  float next_attack_ = 1.0f;
  float flood_ = 0.0f;
  uint64_t flooded_ = 0;
};

bool parse_float(const std::string& s, float& out) {
  const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(out);
}

bool parse_u32(const std::string& s, uint32_t& out) {
  const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

}  // namespace

std::optional<std::string> parse_options(const std::vector<std::string>& args, PeerOptions& o) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool has = i + 1 < args.size();
    const std::string v = has ? args[i + 1] : std::string();
    bool ok = true, used = true;
    uint32_t n = 0;
    float f = 0.0f;
    if (a == "--host") o.host = true, used = false;
    else if (a == "--window") o.window = true, used = false;
    else if (a == "--probe") o.probe = true, used = false;
    else if (a == "--attack") o.attack = true, used = false;
    else if (a == "--stats") o.stats = true, used = false;
    else if (a == "--internet") o.internet = true, used = false;
    else if (a == "--leave") o.leave = true, used = false;
    else if (!has) ok = false;
    else if (a == "--name") o.name = v;
    else if (a == "--map") o.map = v;
    else if (a == "--map-size") ok = parse_float(v, f), o.map_size = f;
    else if (a == "--humans") ok = parse_u32(v, o.humans) && o.humans >= 1 && o.humans <= 8;
    else if (a == "--computers") ok = parse_u32(v, o.computers) && o.computers <= 7;
    else if (a == "--first-attack") ok = parse_u32(v, n) && n <= 1000, o.first_attack = n;
    else if (a == "--join") o.join = v;
    else if (a == "--faction") ok = parse_u32(v, n) && n <= 2, o.faction = static_cast<Faction>(n);
    else if (a == "--chat") o.chat = v;
    else if (a == "--seconds") ok = parse_float(v, o.seconds);
    else if (a == "--limit") ok = parse_float(v, o.limit);
    else if (a == "--flood") ok = parse_float(v, o.flood) && o.flood >= 0.0f && o.flood <= 1000.0f;
    else if (a == "--shot") o.shot = v;
    else if (a == "--size") {
      const size_t x = v.find('x');
      ok = x != std::string::npos && parse_u32(v.substr(0, x), o.width) && parse_u32(v.substr(x + 1), o.height) &&
           o.width >= 320 && o.height >= 200 && o.width <= 4096 && o.height <= 4096;
    }
    else if (a == "--teams") {
      o.teams.clear();
      for (size_t p = 0; p <= v.size();) {
        const size_t q = std::min(v.find(',', p), v.size());
        ok = ok && parse_u32(v.substr(p, q - p), n) && n <= 7;
        o.teams.push_back(static_cast<uint8_t>(n));
        p = q + 1;
      }
    } else ok = false;
    if (!ok) return "bad option " + a + (used ? " " + v : std::string());
    if (used) ++i;
  }
  return std::nullopt;
}

void add_script(ecs::App& app, const PeerOptions& options, bool in_real_game) {
  if (in_real_game && !options.shot.empty()) signal(SIGUSR1, ask_picture);
  auto script = std::make_shared<Script>(options);
  auto begin = ecs::Group::single(kTickBegin, [script](ecs::World&) { script->measure.begin = thread_cpu_seconds(); });
  auto net_begin =
      ecs::Group::single(kNetBegin, [script](ecs::World&) { script->measure.net_begin = thread_cpu_seconds(); });
  auto end = ecs::Group::single(kTickEnd, [script](ecs::World& w) {
    if (!w.resource<net::Net>().in_game()) return;
    const double now = thread_cpu_seconds();
    script->measure.step_cpu.push_back(now - script->measure.begin);
    script->measure.net_cpu.push_back(now - script->measure.net_begin);
  });
  auto run = ecs::Group::single(kScript, [script](ecs::World& w) { (*script)(w); });
  if (in_real_game) {
    // The script acts where the interface's buttons do: before the simulation
    // and the network step of the frame.
    app.add_update(std::move(run.before(kSimSystem)));
    app.add_update(std::move(begin.after(kScript).before(kSimSystem)));
    app.add_update(std::move(net_begin.after(kSimSystem).before(net::kNetSystem)));
    app.add_update(std::move(end.after(net::kNetSystem)));
  } else {
    app.add_update(std::move(run));
    app.add_update(std::move(begin.after(kScript)));
    app.add_update(ecs::Group::single(kSimSystem, sim_system).after(kTickBegin));
    app.add_update(std::move(net_begin.after(kSimSystem)));
    app.add_update(ecs::Group::single(net::kNetSystem, net::NetSystem{}).after(kNetBegin));
    app.add_update(ecs::Group::single(online::kOnlineSystem, online::online_system).after(net::kNetSystem));
    // In the game the world view takes the match's events after the network
    // step; without it they would pile up, and a host would send every
    // event since the start in every snapshot.
    app.add_update(ecs::Group::single(kEventsShown, [](ecs::World& w) { w.resource<GameRes>().sim.events.clear(); })
                       .after(net::kNetSystem));
    app.add_update(std::move(end.after(net::kNetSystem)));
  }
}

}  // namespace brunvalder::lanpeer
