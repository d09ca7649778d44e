// Counts and extents of one design, as the modelstats tool prints them:
// parts and limbs as the part builder made them (before the final scale and
// merging), triangles and box of the finished design flattened at rest.
#pragma once

#include <cstddef>
#include <string>

#include "geom/builder.h"

namespace brunvalder::designs {

struct DesignStats {
  size_t parts = 0, limbs = 0;  // from the part builder
  size_t triangles = 0;         // of the finished design
  geom::Vec3 min{}, max{};      // its box; (0, 0, 0) for no corners
  size_t meshes = 0;            // distinct meshes its parts use
};

// Builds the design of `key` (any values; out-of-range keys are empty) into a
// library that already holds the primitives, without imports, and measures it.
DesignStats measure_design(geom::MeshLibrary& library, const geom::PrimIndices& prims,
                           geom::ModelKey key);

// "faction=F kind=K parts=… limbs=… triangles=… min=x,y,z max=x,y,z meshes=…",
// numbers in shortest form.
std::string stats_line(geom::ModelKey key, const DesignStats& stats);

}  // namespace brunvalder::designs
