// The records that carry the player's imported models to the model
// build: one `StlTriangle` list per (faction, unit kind). The world view keeps
// the map as its `ModelImports` resource; an empty map means every model is
// the built-in one.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "geom/builder.h"
#include "geom/vec.h"

namespace brunvalder::stl {

struct StlTriangle {
  geom::Vec3 a{}, b{}, c{};  // game axes (y up), in the file's vertex order
  uint8_t slot = 0;          // material slot 0..16
  uint8_t red = 0, green = 0, blue = 0;  // 5-bit colour from the file, 0..31
  friend bool operator==(const StlTriangle&, const StlTriangle&) = default;
};

// At most one non-empty triangle list per key, in file order.
using ModelImports = std::map<geom::ModelKey, std::vector<StlTriangle>>;

}  // namespace brunvalder::stl
