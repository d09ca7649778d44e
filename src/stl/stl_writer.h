// Writing a model as a binary STL file: an 80-byte ASCII header naming the
// model, the triangle count and 50 bytes per triangle with its face normal,
// its corners turned so that the file's z is up, and the slot's colour in the
// attribute word. Exported models read back with the same material slots
// (slot 10 shares its colour with slot 9 and comes back as 9).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "stl/model_imports.h"

namespace brunvalder::stl {

// "Brunvalder " and the model name, umlauts and ß spelled out in ASCII, other
// non-ASCII characters dropped, cut or padded with spaces to 80 bytes.
std::string stl_header(std::string_view model_name);

// The whole file: 84 + 50 n bytes. Corners are in game axes (y up) in the
// rendered winding; `slot` picks the colour of the faction's table.
std::string stl_file_bytes(std::span<const StlTriangle> triangles, uint8_t faction,
                           std::string_view model_name);

}  // namespace brunvalder::stl
