// The maps the set-up pages offer: the built-in maps, then the valid map
// files of the shipped and the player's map folders (scan_map_folders), and
// the files left out with their reasons, which the set-up shows. Start-up
// fills it; the menus and the editor replace it with a fresh list when they
// need one.
#pragma once

#include <filesystem>
#include <utility>
#include <vector>

#include "maps/map_def.h"
#include "maps/maps.h"

namespace brunvalder::maps {

struct MapList {
  std::vector<MapDef> maps;
  MapFolders folders;  // where the list was read from; the player's maps are saved there
  std::vector<MapFileProblem> problems = {};  // map files the list left out, and why
};

// Reads the list again from its folders, with the problems of its files.
inline void reread_map_list(MapList& list) {
  MapListing listing = scan_map_folders(list.folders);
  list.maps = std::move(listing.maps);
  list.problems = std::move(listing.problems);
}

}  // namespace brunvalder::maps
