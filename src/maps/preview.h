// The map picture seen from above: terrain features and resource fields on a
// square of n × n pixels. The menu's set-up preview and the web data export
// both draw with it.
#pragma once

#include <cstdint>
#include <vector>

#include "maps/map_def.h"

namespace brunvalder::maps {

// Pixel words: red in bits 0-7, green 8-15, blue 16-23, alpha 24-31, rows
// from the top. Without a map the picture is the plain background.
std::vector<uint32_t> render_map_preview(const MapDef* map, uint32_t n);

// The picture's bytes: red, green, blue, alpha per pixel, in buffer order.
std::vector<uint8_t> preview_bytes(const std::vector<uint32_t>& pixels);

}  // namespace brunvalder::maps
