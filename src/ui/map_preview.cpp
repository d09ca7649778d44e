// Map choice, the key of the set-up's map picture and its redraw system.
#include "ui/map_preview.h"

#include <cmath>

#include "engine/ui/image.h"
#include "maps/map_list.h"
#include "maps/maps.h"
#include "maps/preview.h"
#include "phase/phase.h"
#include "ui/components.h"
#include "ui/systems.h"
#include "util/hash.h"
#include "util/numeric.h"

namespace brunvalder::ui {

// An empty list takes the same way as an index past the end, so the built-in list must hold at
// least one map. The result is a copy that the caller may keep after the list changes.
maps::MapDef selected_map(const UiState& ui, const std::vector<maps::MapDef>& maps) {
  maps::MapDef map = ui.map_index < maps.size() ? maps[ui.map_index] : maps::builtin_maps().front();
  // Without a chosen size the listed one stands. With a listed half size of 100, a choice of 100.5
  // returns the map as it is and 101 scales it.
  if (ui.map_size && std::fabs(*ui.map_size - map.effective_half_size()) > 0.5f)
    return maps::scale_map(map, *ui.map_size);
  return map;
}

std::optional<maps::MapDef> shown_map(const UiState& ui, const net::Net& net, const std::vector<maps::MapDef>& maps) {
  if (!net.client_view()) return selected_map(ui, maps);
  const LobbyMapText lobby = parse_lobby_map(net.lobby_map);
  const maps::MapDef* entry = find_map(maps, lobby.name);
  if (!entry) return std::nullopt;
  // An announced size of zero or less keeps the listed size.
  if (lobby.size > 0.0f && std::fabs(lobby.size - entry->effective_half_size()) > 0.5f)
    return maps::scale_map(*entry, lobby.size);
  return *entry;
}

MapLine map_line(const UiState& ui, const net::Net& net, const std::vector<maps::MapDef>& maps) {
  MapLine line;
  if (net.client_view()) {
    LobbyMapText lobby = parse_lobby_map(net.lobby_map);
    line.name = std::move(lobby.name);
    line.shown_size = lobby.size;
  } else {
    const maps::MapDef map = selected_map(ui, maps);
    line.name = map.name;
    line.shown_size = map.effective_half_size();
  }
  // Looked up by line.name, because the client branch has moved the name out of lobby. Without a
  // match both sizes are equal.
  const maps::MapDef* listed = find_map(maps, line.name);
  line.list_size = listed ? listed->effective_half_size() : line.shown_size;
  return line;
}

std::string preview_key(const std::optional<maps::MapDef>& map) {
  if (!map) return "-";
  // The text hash catches a map edited under the same name and size.
  return map->name + "|" + float_text(map->effective_half_size()) + "|" +
         std::to_string(fnv1a64(maps::map_to_text(*map)));
}

void map_preview_system(ecs::World& world) {
  if (world.resource<Phase>() != Phase::Menu) return;
  auto* preview = &world.resource<MapPreviewImg>();
  const auto& maps = world.resource<maps::MapList>().maps;
  const auto map = shown_map(world.resource<UiState>(), world.resource<net::Net>(), maps);
  std::string key = preview_key(map);
  if (key == preview->key) return;
  // The image store and the picture come from the interface's set-up.
  auto* images = &world.resource<eui::Images>();
  eui::ImageData* image = images->get_mut(preview->image);
  // The key is stored only after the pixels are written, so a missing image leaves the old key and
  // the next menu frame tries again.
  if (!image) return;
  image->width = image->height = kPreviewSide;
  image->rgba = maps::preview_bytes(maps::render_map_preview(map ? &*map : nullptr, kPreviewSide));
  images->touch(preview->image);
  preview->key = std::move(key);
}

}  // namespace brunvalder::ui
