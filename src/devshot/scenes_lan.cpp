// The two sides of a LAN match between two running games ("lanhost",
// "lanclient"): the host opens a lobby, the client joins at 127.0.0.1, the
// host starts, the client sends its workers to the middle of the map, and
// both photograph the lobby and the match.
#include <cstdio>
#include <iostream>

#include "devshot/lan.h"
#include "devshot/scenes.h"
#include "input/input.h"
#include "maps/map_list.h"
#include "maps/maps.h"
#include "net/net.h"
#include "net/session.h"
#include "phase/phase.h"
#include "settings/settings.h"
#include "sim/commands.h"
#include "sim/step_driver.h"
#include "ui/ui_state.h"
#include "util/numeric.h"

namespace brunvalder::devshot {

// Drives one side of a two-program match, with host and client sharing a single step sequence.
// Each side opens or joins a lobby, waits until the other is visible in it, photographs it and
// waits for the playing phase. The client then gives one move order and prints its workers' mean
// position before and after, so the output shows whether the order took effect. The programs
// coordinate only through the network state, and a time limit ends a side whose partner does not
// appear.
bool guest_in_lobby(const std::vector<net::LobbySlot>& slots) {
  // A Human slot without any connection counts too, because an empty optional differs from one
  // holding 0.
  for (const auto& s : slots)
    if (s.state == net::slot_state::Human && s.connection != std::optional<uint32_t>(0)) return true;
  return false;
}

std::optional<ui::JoinableGame> first_internet_game(const std::vector<ui::JoinableGame>& games) {
  for (const auto& g : games)
    if (g.label.starts_with("Internet")) return g;
  return std::nullopt;
}

std::vector<Index> local_workers(const Sim& sim) {
  std::vector<Index> out;
  for (Index i = 0; i < sim.units.size(); ++i) {
    const Unit& u = sim.units[i];
    if (u.alive && u.owner == sim.local_player && u.kind == kind::Worker) out.push_back(i);
  }
  return out;
}

Vec2 mean_position(const Sim& sim, const std::vector<Index>& units) {
  Vec2 sum;
  for (Index i : units) {
    sum.x += sim.units[i].x;
    sum.z += sim.units[i].z;
  }
  // Dividing by 1 for an empty list avoids a division by zero.
  const float n = units.empty() ? 1.0f : static_cast<float>(units.size());
  return {sum.x / n, sum.z / n};
}

std::string position_text(Vec2 p) { return "(" + float_text(p.x) + ", " + float_text(p.z) + ")"; }

namespace {

void open_host_lobby(Dev& d, ui::UiState& ui) {
  auto& slot = ui.slots.at(2);
  slot.state = net::slot_state::Computer;
  slot.team = 2;
  if (const auto name = env_text(kMapVar)) {
    const auto& list = d.world.resource<maps::MapList>();
    // A name that is not in the list selects the first map.
    ui.map_index = map_position(maps::list_maps(list.folders), *name).value_or(0);
  }
  const auto size = env_text(kSizeVar);
  ui.map_size = size ? parse_env_f32(*size) : std::nullopt;
  net::host_lan_game(d.world.resource<net::Net>(), "Testhost");
  ui.lobby_role = 1;
  if (env_text(kOnlineVar)) d.settings().online_lobby = true;
}

void scene_lan(Dev& d, bool host) {
  auto& ui = d.world.resource<ui::UiState>();
  auto& net = d.world.resource<net::Net>();
  const bool online_join = !host && env_text(kJoinVar) == "online";
  const std::string& word = d.scene;

  // The client waits two seconds longer, which gives a host launched at the same time a chance to
  // open its lobby first.
  if (d.step() == 0 && d.clock() > (host ? 1.0f : 3.0f)) {
    d.next();
    ui.menu_page = 2;
    if (host) {
      open_host_lobby(d, ui);
    } else {
      ui.local_faction = 1;
      if (!online_join) net::join_lan_game(net, "127.0.0.1", net::kGamePort);
      ui.lobby_role = 2;
    }
  }
  // Tried again in each frame while the mode is Offline, since the list of games may still be
  // empty.
  if (!host && d.step() == 1 && online_join && net.mode == net_mode::Offline) {
    if (const auto game = first_internet_game(ui::joinable_games(net))) {
      d.shot("_" + word + "_liste.png");
      if (game->room) net::join_web_game(net, *game->room);
    }
  }
  // The host goes on once a guest sits in a slot, the client once it has been given its own.
  if (d.step() == 1 && (host ? guest_in_lobby(ui.slots) : net.own_slot.has_value())) d.next(true);
  if (d.step() == 2 && d.clock() > 2.0f) {
    d.shot("_" + word + "_lobby.png");
    d.next();
  }
  if (d.step() == 3) {
    auto& phase = d.world.resource<Phase>();
    // The clock still counts from the entry into step 2, so the request comes about three seconds
    // after the lobby picture. Only the host asks; both sides leave this step when the phase
    // changes.
    if (host && d.clock() > 5.0f && phase == Phase::Menu) ui.start_request = true;
    if (phase == Phase::Playing) d.next(true);
  }
  const std::vector<Index> workers = local_workers(d.sim());
  // fps_frames serves as the "already sent" mark here, so the order goes out once although step 4
  // lasts many frames.
  if (!host && d.step() == 4 && d.state.fps_frames == 0 && d.clock() > 1.0f && !workers.empty()) {
    d.state.fps_frames = 1;
    std::cout << "TEST Befehl gesendet, Arbeiter bei " << position_text(mean_position(d.sim(), workers)) << std::endl;
    d.input().pending.push_back(cmd::Move{workers, 0.0f, 0.0f, 0});
  }
  // Six seconds into the step, thus about five after the order, which is the "5 s" in the printed
  // line.
  if (d.step() == 4 && d.clock() > 6.0f) {
    if (!host) {
      char time[32];
      std::snprintf(time, sizeof time, "%.1f", static_cast<double>(d.sim().time));
      std::cout << "TEST nach 5 s: Arbeiter bei " << position_text(mean_position(d.sim(), workers)) << ", Spielzeit "
                << time << std::endl;
    }
    d.shot("_" + word + "_spiel.png");
    d.next();
  }
  // The 40 second limit applies in every step and counts from the last restart of the clock, so it
  // also ends a wait for a partner or a start that never comes.
  if ((d.step() == 5 && d.clock() > 8.0f) || d.clock() > 40.0f) d.exit();
}

}  // namespace

void scene_lanhost(Dev& d) { scene_lan(d, true); }
void scene_lanclient(Dev& d) { scene_lan(d, false); }

}  // namespace brunvalder::devshot
