// Unit models: the dispatch of each unit kind to its family builder, the
// figure that most unit models contain, and the spoked wheel of the carts
// and guns. Model frame: y up, front toward +Z, the model's left on +X.
#pragma once

#include <cstdint>
#include <optional>

#include "designs/mesh_library.h"
#include "designs/unit_families.h"
#include "geom/builder.h"

namespace brunvalder::designs {

// Fills a fresh builder with the unit model of (style, kind). Buildings,
// kinds above 20 and styles above 2 add nothing.
void build_unit_parts(geom::ModelBuilder& b, const ShapeMeshes& m, uint8_t style, uint8_t kind);

// The figure of a unit model. A rider's seat follows from its mount, so
// `rider` entries carry only the equipment and the seated flag.
struct UnitFigure {
  geom::PartPlacement placement;
  uint8_t equipment = 0;
  uint8_t seated = 0;
  bool rider = false;
};
// The figure of (style, kind), or nothing for models without one.
std::optional<UnitFigure> unit_figure(uint8_t style, uint8_t kind);
// Builds that figure (faction style, yaw 0) unless it is a rider or there is
// none; true when built.
bool build_unit_figure(geom::ModelBuilder& b, const ShapeMeshes& m, uint8_t style, uint8_t kind);

// A spoked wheel of nine parts turned to roll along ±Z: felloe, tyre, hub and
// six spokes, on the builder's current attach target. Wheels do not turn.
void add_wheel(geom::ModelBuilder& b, const ShapeMeshes& m, const geom::PartPlacement& p,
               geom::Vec3 centre, float radius, float width);

}  // namespace brunvalder::designs
