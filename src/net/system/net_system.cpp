// The network step's engine system.
#include "net/system/net_system.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "chat/submit.h"
#include "engine/ecs/app.h"
#include "input/input.h"
#include "main/phase.h"
#include "maps/maps.h"
#include "net/frame.h"
#include "settings/paths.h"
#include "settings/settings.h"
#include "util/log.h"
#include "util/numeric.h"

namespace brunvalder::net {

namespace {

void log_line(NetLogKind kind, float time, uint64_t hash, void*) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(hash));
  log_info("brunvalder::net", std::string("Schnappschuss ") +
                                  (kind == NetLogKind::SnapshotSent ? "gesendet" : "angewandt") +
                                  " t=" + float_text(time) + " hash=" + buf);
}

}  // namespace

maps::MapDef selected_map(const ui::UiState& ui, const std::vector<maps::MapDef>& maps) {
  maps::MapDef map = ui.map_index < maps.size() ? maps[ui.map_index] : maps::builtin_maps().front();
  if (ui.map_size && std::fabs(*ui.map_size - map.effective_half_size()) > 0.5f)
    return maps::scale_map(map, *ui.map_size);
  return map;
}

void NetSystem::operator()(ecs::World& world) {
  auto* net = world.try_resource<Net>();
  auto* game = world.try_resource<GameRes>();
  auto* input = world.try_resource<input::InputState>();
  if (!net || !game || !input) return;
  auto& ui = world.resource<ui::UiState>();
  auto& maps = world.resource<maps::MapList>();
  const auto& time = world.resource<ecs::Time>();
  if (!asset_root) asset_root = settings::asset_root();

  std::optional<maps::MapDef> map;
  if (net->mode == net_mode::HostLobby) map = selected_map(ui, maps.maps);
  NetFrame f{*net,
             *game,
             world.resource<Phase>(),
             world.resource<Paused>(),
             world.resource<input::CamState>(),
             *input,
             ui.slots,
             ui.start_request,
             ui.local_faction,
             map ? &*map : nullptr,
             world.resource<settings::Settings>(),
             world.resource<chat::ChatState>(),
             world.resource<chat::ChatOutbox>(),
             maps,
             *asset_root,
             time.delta,
             time.elapsed};
  if (std::getenv(kNetLogVar)) f.log = log_line;
  net_frame(f);
}

}  // namespace brunvalder::net
