// The maps the set-up pages offer: the built-in maps, then the valid map
// files of the map folder (list_maps). Start-up fills it; the menus and the
// editor replace it with a fresh list when they need one.
#pragma once

#include <filesystem>
#include <vector>

#include "maps/map_def.h"

namespace brunvalder::maps {

struct MapList {
  std::vector<MapDef> maps;
  std::filesystem::path asset_root;  // whose map folder the list was read from
};

}  // namespace brunvalder::maps
