// The map of the menu's current choice: the chosen map at the chosen size
// (or, for a client in a host's lobby, the map the host announced), and the
// key that tells when its picture (maps/preview.h) must be redrawn.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "maps/map_def.h"
#include "net/net.h"
#include "ui/setup_texts.h"
#include "ui/ui_state.h"

namespace brunvalder::ui {

// The chosen list entry (the first built-in map when the index is past the
// list), scaled to the chosen size when that differs by more than 0.5.
maps::MapDef selected_map(const UiState& ui, const std::vector<maps::MapDef>& maps);

// The map the set-up shows: the host's announced map for a client in its
// lobby (none when the local list lacks it), else selected_map.
std::optional<maps::MapDef> shown_map(const UiState& ui, const net::Net& net, const std::vector<maps::MapDef>& maps);

// The set-up's map line: the shown map's name, the size it is played at and
// the size of the listed map of that name.
MapLine map_line(const UiState& ui, const net::Net& net, const std::vector<maps::MapDef>& maps);

// "-" without a map, else "{name}|{half size}|{FNV-1a 64 of the map text}".
std::string preview_key(const std::optional<maps::MapDef>& map);

}  // namespace brunvalder::ui
