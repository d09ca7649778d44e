// Empty bodies of the model families that are not built yet: their designs
// have no parts. Each family's own file replaces its body here.
#include "designs/unit_families.h"

namespace brunvalder::designs {

void build_mounted_unit(geom::ModelBuilder&, const ShapeMeshes&, uint8_t, uint8_t) {}
void build_siege_unit(geom::ModelBuilder&, const ShapeMeshes&, uint8_t, uint8_t) {}
void build_support_unit(geom::ModelBuilder&, const ShapeMeshes&, uint8_t, uint8_t) {}
void build_air_colossus_unit(geom::ModelBuilder&, const ShapeMeshes&, uint8_t, uint8_t) {}
void build_companion_unit(geom::ModelBuilder&, const ShapeMeshes&, uint8_t, uint8_t) {}
void build_bearer_or_gun_unit(geom::ModelBuilder&, const ShapeMeshes&, uint8_t, uint8_t) {}
void build_hero_unit(geom::ModelBuilder&, const ShapeMeshes&, uint8_t, uint8_t) {}

}  // namespace brunvalder::designs
