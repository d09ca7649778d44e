// The maps the set-up pages offer: the built-in maps, then the valid map
// files of the shipped and the player's map folders (list_maps). Start-up
// fills it; the menus and the editor replace it with a fresh list when they
// need one.
#pragma once

#include <filesystem>
#include <vector>

#include "maps/map_def.h"
#include "maps/maps.h"

namespace brunvalder::maps {

struct MapList {
  std::vector<MapDef> maps;
  MapFolders folders;  // where the list was read from; the player's maps are saved there
};

}  // namespace brunvalder::maps
