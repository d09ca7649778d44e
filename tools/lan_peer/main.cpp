// build/lan_peer: one side of a scripted network game (see peer.h).
//
//   lan_peer --host [--window] [--name N] [--map NAME] [--map-size S] [--humans H]
//            [--computers C] [--teams T0,T1,...] [--chat TEXT] [--seconds S] [--stats] [--internet] [--leave]
//            [--first-attack MINUTES]
//   lan_peer [--window] [--name N] [--join ADDRESS | --internet] [--faction F] [--chat TEXT]
//            [--probe] [--attack] [--flood N] [--seconds S] [--shot PREFIX]
#include <chrono>
#include <cstdio>
#include <thread>

#include "chat/chat.h"
#include "chat/submit.h"
#include "engine/window/window.h"
#include "input/input.h"
#include "maps/map_list.h"
#include "maps/maps.h"
#include "net/net.h"
#include "online/online.h"
#include "peer.h"
#include "phase/phase.h"
#include "settings/paths.h"
#include "settings/settings.h"
#include "shell/app.h"
#include "sim/sim.h"
#include "ui/ui_state.h"

namespace brunvalder::lanpeer {

void assemble_node(ecs::App& app, const PeerOptions& options) {
  ecs::World& w = app.world();
  w.insert_resource(GameRes{});
  w.insert_resource(Phase::Menu);
  w.insert_resource(Paused{});
  w.insert_resource(input::CamState{});
  w.insert_resource(input::InputState{});
  w.insert_resource(ui::UiState::initial({}, {0, 0}));
  w.insert_resource(net::Net{});
  settings::Settings s;
  s.name = options.name;
  s.online_updates = false;
  if (options.first_attack) s.ki.first_attack = *options.first_attack;
  w.insert_resource(online::OnlineState{});
  w.insert_resource(updater::UpdateUi{});
  w.insert_resource(std::move(s));
  w.insert_resource(chat::ChatState{});
  w.insert_resource(chat::ChatOutbox{});
  const auto folders = startup::game_map_folders(settings::asset_root());
  w.insert_resource(maps::MapList{maps::list_maps(folders), folders});
  add_script(app, options, false);
}

int run_node(ecs::App& app) {
  using clock = std::chrono::steady_clock;
  constexpr auto kFrame = std::chrono::microseconds(16667);
  app.run_startup();
  auto last = clock::now();
  auto next = last + kFrame;
  while (!app.world().resource<ecs::AppExit>().requested) {
    std::this_thread::sleep_until(next);
    const auto now = clock::now();
    app.run_frame(std::chrono::duration<float>(now - last).count());
    last = now;
    next += kFrame;
    if (next < now) next = now + kFrame;  // fell behind: do not race to catch up
  }
  return app.world().resource<ecs::AppExit>().code;
}

}  // namespace brunvalder::lanpeer

using namespace brunvalder;

int main(int argc, char** argv) {
  lanpeer::PeerOptions o;
  if (const auto error = lanpeer::parse_options({argv + 1, argv + argc}, o)) {
    std::fprintf(stderr, "lan_peer: %s\n", error->c_str());
    return 2;
  }
  ecs::App app;
  if (!o.window) {
    lanpeer::assemble_node(app, o);
    return lanpeer::run_node(app);
  }
  engine::window::RunnerConfig cfg;
  cfg.title = startup::kWindowTitle;
  cfg.width = o.width;
  cfg.height = o.height;
  cfg.vsync = false;
  cfg.resizable = false;
  engine::window::install_window_runner(app, cfg);
  startup::AppOptions options;
  options.asset_root = settings::asset_root();
  startup::assemble_app(app, options);
  auto& settings = app.world().resource<settings::Settings>();
  settings.name = o.name;
  // The lobby chat of the web meeting point would cover the lobby; the
  // tests have no web server.
  settings.online_treff = false;
  settings.online_updates = false;
  if (o.first_attack) settings.ki.first_attack = *o.first_attack;
  lanpeer::add_script(app, o, true);
  return app.run();
}
