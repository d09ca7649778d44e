// Two read-outs of a finished design: the build-up threshold of every
// building part (near the ground and the centre first, large parts early,
// with a little hashed spread), and the design flattened into plain triangles
// in model space at rest (used to measure models and to write STL files).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "geom/builder.h"

namespace brunvalder::designs {

// One triangle of a flattened design, wound as rendered, with its material slot.
struct FlatTriangle {
  std::array<geom::Vec3, 3> corners{};
  uint8_t material = 0;
  friend bool operator==(const FlatTriangle&, const FlatTriangle&) = default;
};

// The sort key of part j: hashed spread, size and the part's model-space
// height and distance from the vertical axis.
float assembly_key(const geom::ModelDesign& design, size_t j);
// Replaces the design's build thresholds: one per part in (0.1, 1], the last
// part in build-up order exactly 1. Parts and limbs stay as they are.
void part_assembly_order(geom::ModelDesign& design);

// Where a part-local point ends up in model space at rest.
geom::Vec3 part_to_model(const geom::ModelDesign& design, const geom::ModelPart& part, geom::Vec3 c);
// Every triangle of every part, part by part in mesh order; mirrored parts
// (negative scale product) have their second and third corners swapped.
std::vector<FlatTriangle> flatten_parts(const geom::ModelDesign& design,
                                        const geom::MeshLibrary& library);

}  // namespace brunvalder::designs
