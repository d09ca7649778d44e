// The unit model families. `build_unit_parts` dispatches each unit kind to
// one of these; every family tests the style (0 "Menschen", 1 "Orks",
// 2 "Elfen") itself and adds nothing for kinds and styles it does not know.
// A family that is not built yet still has its empty body in
// pending_models.cpp; its own file replaces that body.
#pragma once

#include <cstdint>

#include "designs/mesh_library.h"
#include "geom/builder.h"

namespace brunvalder::designs {

using UnitFamilyBuilder = void (*)(geom::ModelBuilder& b, const ShapeMeshes& m, uint8_t style,
                                   uint8_t kind);

// Kinds 0 "Arbeiter", 2 "Nahkämpfer", 3 "Fernkämpfer", 17 "Riesentöter": the figure alone.
void build_figure_unit(geom::ModelBuilder& b, const ShapeMeshes& m, uint8_t style, uint8_t kind);
// Kinds 1 "Späher" and 4 "Schwere Reiterei": riders on their mounts, the falconer.
void build_mounted_unit(geom::ModelBuilder& b, const ShapeMeshes& m, uint8_t style, uint8_t kind);
// Kind 5 "Belagerungsgerät": mortar cart, battering ram, storm caller on her disc.
void build_siege_unit(geom::ModelBuilder& b, const ShapeMeshes& m, uint8_t style, uint8_t kind);
// Kinds 6 "Heiler" and 7 "Bestienführer".
void build_support_unit(geom::ModelBuilder& b, const ShapeMeshes& m, uint8_t style, uint8_t kind);
// Kind 8 "Luftkoloss": airship, dragon, fire bird.
void build_air_colossus_unit(geom::ModelBuilder& b, const ShapeMeshes& m, uint8_t style,
                             uint8_t kind);
// Kind 9 "Begleiter": hound, three rats, hornet.
void build_companion_unit(geom::ModelBuilder& b, const ShapeMeshes& m, uint8_t style, uint8_t kind);
// Kinds 18 "Schutzträger" and 19 "Geschütz".
void build_bearer_or_gun_unit(geom::ModelBuilder& b, const ShapeMeshes& m, uint8_t style,
                              uint8_t kind);
// Kind 20 "Held".
void build_hero_unit(geom::ModelBuilder& b, const ShapeMeshes& m, uint8_t style, uint8_t kind);

// Buildings, kinds 10..16; other kinds add nothing.
void build_building_parts(geom::ModelBuilder& b, const ShapeMeshes& m, uint8_t style, uint8_t kind);

}  // namespace brunvalder::designs
