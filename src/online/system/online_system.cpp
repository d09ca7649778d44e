// The online status system on the engine.
#include "online/system/online_system.h"

#include "engine/ecs/app.h"
#include "maps/map_list.h"
#include "settings/settings.h"
#include "ui/map_preview.h"
#include "ui/ui_state.h"
#include "web/web.h"

namespace brunvalder::online {

// Gathers one frame's input from the game's resources and environment variables into an
// OnlineFrame, then lets online_frame do the work on the OnlineState, Net and UpdateUi resources.
void online_system(ecs::World& world) {
  OnlineState& state = world.resource<OnlineState>();
  net::Net& net = world.resource<net::Net>();
  updater::UpdateUi& ui = world.resource<updater::UpdateUi>();
  const brunvalder::ui::UiState& uis = world.resource<brunvalder::ui::UiState>();
  const settings::Settings& s = world.resource<settings::Settings>();

  OnlineFrame f;
  f.dt = world.resource<ecs::Time>().delta;
  f.phase = world.resource<Phase>();
  f.menu_page = uis.menu_page;
  f.lobby_role = uis.lobby_role;
  f.online_updates = s.online_updates;
  f.online_lobby = s.online_lobby;
  f.host_name = s.name;
  // What a listing publishes, only while a lobby is hosted.
  if (net.mode == net_mode::HostLobby) {
    // The frame record is new each time, so the list starts empty. Outside a hosted lobby it stays
    // empty, and host_on_internet doesn't read it then.
    for (const auto& slot : uis.slots) f.slot_states.push_back(slot.state);
    f.map_name = brunvalder::ui::selected_map(uis, world.resource<maps::MapList>().maps).name;
  }
  f.devshot = web::env_text(kDevShotVar).has_value();
  f.server = web::env_text(web::kServerVar).has_value();
  // An unset variable compares unequal, so it needs no test of its own.
  f.scene_updates = web::env_text(kDevSceneVar) == "updates";

  OnlineWorkers* workers = &thread_workers();
  // A resource holding a null pointer also falls back to the detached threads.
  if (auto* w = world.try_resource<OnlineWorkersRes>(); w && w->workers) workers = w->workers;
  online_frame(state, net, f, ui, *workers, [](updater::UpdateUi& u) { updater::refresh_update_list(u); });
}

}  // namespace brunvalder::online
