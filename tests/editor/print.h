// Readable failure output for maps: the map-file text.
#pragma once

#include <ostream>

#include "maps/maps.h"

namespace brunvalder::maps {

inline void PrintTo(const MapDef& m, std::ostream* os) { *os << "\n" << map_to_text(m); }

}  // namespace brunvalder::maps
