// The network step's engine system.
#include "net/system/net_system.h"

#include <cstdio>
#include <cstdlib>

#include "chat/submit.h"
#include "engine/ecs/app.h"
#include "input/input.h"
#include "maps/map_list.h"
#include "maps/maps.h"
#include "net/frame.h"
#include "phase/phase.h"
#include "settings/paths.h"
#include "settings/settings.h"
#include "ui/map_preview.h"
#include "ui/ui_state.h"
#include "util/log.h"
#include "util/numeric.h"

namespace brunvalder::net {

namespace {

// Gathers the world's resources into a NetFrame on each call and passes it to net_frame, which
// does the actual network step. The frame is a local built anew every time, so this code keeps
// nothing between calls; lasting state lives in the world's resources. The log callback is
// attached to the frame only when the environment variable is present.
void log_line(NetLogKind kind, float time, uint64_t hash, void*) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(hash));
  log_info("brunvalder::net", std::string("Schnappschuss ") +
                                  (kind == NetLogKind::SnapshotSent ? "gesendet" : "angewandt") +
                                  " t=" + float_text(time) + " hash=" + buf);
}

}  // namespace

void NetSystem::operator()(ecs::World& world) {
  // Every one of them is set up with the application.
  Net& net = world.resource<Net>();
  ui::UiState& ui = world.resource<ui::UiState>();
  maps::MapList& map_list = world.resource<maps::MapList>();
  const ecs::Time& time = world.resource<ecs::Time>();
  // Received maps go to the player's map folder, also for a list made without one.
  if (map_list.folders.player.empty()) map_list.folders.player = settings::player_maps_dir();

  std::optional<maps::MapDef> map;
  // Outside the host lobby the optional stays empty and the frame gets a null map pointer. It is
  // declared in this scope because the frame holds the address of its content until net_frame
  // returns.
  if (net.mode == net_mode::HostLobby) map = ui::selected_map(ui, map_list.maps);
  NetFrame f{net,
             world.resource<GameRes>(),
             world.resource<Phase>(),
             world.resource<Paused>(),
             world.resource<input::CamState>(),
             world.resource<input::InputState>(),
             ui.slots,
             ui.start_request,
             ui.local_faction,
             map ? &*map : nullptr,
             world.resource<settings::Settings>(),
             world.resource<chat::ChatState>(),
             world.resource<chat::ChatOutbox>(),
             map_list,
             time.delta,
             time.elapsed};
  // Looked up on every call; even an empty value counts as set.
  if (std::getenv(kNetLogVar)) f.log = log_line;
  net_frame(f);
}

}  // namespace brunvalder::net
