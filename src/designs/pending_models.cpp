// Empty bodies of the model families that are not built yet: their designs
// have no parts. Each family's own file replaces its body here.
#include "designs/unit_families.h"

namespace brunvalder::designs {

void build_building_parts(geom::ModelBuilder&, const ShapeMeshes&, uint8_t, uint8_t) {}

}  // namespace brunvalder::designs
