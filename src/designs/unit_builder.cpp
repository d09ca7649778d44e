// Unit kind dispatch, unit figures and the wheel.
#include "designs/unit_builder.h"

#include <array>
#include <cmath>

#include "designs/build_kit.h"
#include "designs/humanoid.h"

namespace brunvalder::designs {

using geom::ModelBuilder;
using geom::PartPlacement;
using geom::Quat;
using geom::Vec3;

namespace {

// The family of every kind; buildings have theirs in build_building_parts.
constexpr std::array<UnitFamilyBuilder, 21> kUnitFamilies = {
    build_figure_unit,         //  0 Arbeiter
    build_mounted_unit,        //  1 Späher
    build_figure_unit,         //  2 Nahkämpfer
    build_figure_unit,         //  3 Fernkämpfer
    build_mounted_unit,        //  4 Schwere Reiterei
    build_siege_unit,          //  5 Belagerungsgerät
    build_support_unit,        //  6 Heiler
    build_support_unit,        //  7 Bestienführer
    build_air_colossus_unit,   //  8 Luftkoloss
    build_companion_unit,      //  9 Begleiter
    nullptr,                   // 10 Hauptgebäude
    nullptr,                   // 11 Versorgung
    nullptr,                   // 12 Kaserne
    nullptr,                   // 13 Meisterhalle
    nullptr,                   // 14 Turm
    nullptr,                   // 15 Forschung
    nullptr,                   // 16 Ketchup-Öl-Lager
    build_figure_unit,         // 17 Riesentöter
    build_bearer_or_gun_unit,  // 18 Schutzträger
    build_bearer_or_gun_unit,  // 19 Geschütz
    build_hero_unit,           // 20 Held
};
// The index is the kind, and build_unit_parts uses this size as its bound. A new kind needs a
// larger size and an entry at its own index; an entry left out would be null and build nothing.
static_assert(kUnitFamilies.size() == 21);

// A flat table row, turned into a UnitFigure by unit_figure, which adds the yaw of 0.
struct FigureRow {
  uint8_t kind, style;
  Vec3 at;
  float scale;
  uint8_t equipment, seated, rider;
};

// Each pair of kind and style has at most one row, since the search stops at the first match.
// Rider rows keep position and scale at zero because the mount decides the seat. A pair without a
// row, such as kind 5 with style 0, has no figure here.
constexpr FigureRow kFigures[] = {
    //kind style position              scale   equip seated rider
    { 0,   0,     {0.0f, 0.0f,  0.0f},  0.82f,  9,    0,     0},
    { 0,   1,     {0.0f, 0.0f,  0.0f},  0.82f,  9,    0,     0},
    { 0,   2,     {0.0f, 0.0f,  0.0f},  0.82f,  10,   0,     0},
    { 1,   0,     {0.0f, 0.0f,  0.0f},  0.0f,   0,    1,     1},
    { 1,   1,     {0.0f, 0.0f,  0.0f},  0.0f,   1,    1,     1},
    { 1,   2,     {0.0f, 0.0f,  0.0f},  0.8f,   3,    0,     0},
    { 2,   0,     {0.0f, 0.0f,  0.0f},  0.98f,  0,    0,     0},
    { 2,   1,     {0.0f, 0.0f,  0.0f},  0.98f,  1,    0,     0},
    { 2,   2,     {0.0f, 0.0f,  0.0f},  0.98f,  2,    0,     0},
    { 3,   0,     {0.0f, 0.0f,  0.0f},  0.95f,  3,    0,     0},
    { 3,   1,     {0.0f, 0.0f,  0.0f},  0.95f,  5,    0,     0},
    { 3,   2,     {0.0f, 0.0f,  0.0f},  0.95f,  3,    0,     0},
    { 4,   0,     {0.0f, 0.0f,  0.0f},  0.0f,   13,   1,     1},
    { 4,   1,     {0.0f, 0.0f,  0.0f},  0.0f,   1,    1,     1},
    { 4,   2,     {0.0f, 0.0f,  0.0f},  0.0f,   5,    1,     1},
    { 5,   2,     {0.0f, 0.76f, 0.0f},  1.1f,   8,    0,     0},
    { 6,   0,     {0.0f, 0.0f,  0.0f},  1.05f,  8,    0,     0},
    { 6,   1,     {0.0f, 0.0f,  0.0f},  1.05f,  8,    0,     0},
    { 6,   2,     {0.0f, 0.0f,  0.0f},  1.05f,  8,    0,     0},
    { 7,   0,     {0.0f, 0.0f,  3.4f},  0.9f,   14,   0,     0},
    { 7,   1,     {0.0f, 1.4f, -0.6f},  0.8f,   8,    0,     0},
    { 7,   2,     {0.0f, 0.0f,  3.4f},  0.9f,   8,    0,     0},
    {17,   0,     {0.0f, 0.0f,  0.0f},  1.0f,   4,    0,     0},
    {17,   1,     {0.0f, 0.0f,  0.0f},  1.0f,   6,    0,     0},
    {17,   2,     {0.0f, 0.0f,  0.0f},  1.0f,   7,    0,     0},
};
static_assert(std::size(kFigures) == 25);

}  // namespace

std::optional<UnitFigure> unit_figure(uint8_t style, uint8_t kind) {
  for (const FigureRow& r : kFigures) {
    if (r.kind != kind || r.style != style) continue;
    // The table stores the rider flag as a byte, and any non-zero value becomes true.
    return UnitFigure{PartPlacement{r.at, 0.0f, r.scale}, r.equipment, r.seated, r.rider != 0};
  }
  return std::nullopt;
}

bool build_unit_figure(ModelBuilder& b, const ShapeMeshes& m, uint8_t style, uint8_t kind) {
  const std::optional<UnitFigure> f = unit_figure(style, kind);
  // False covers both a missing row and a rider. A rider has to be turned away here because its
  // row has scale 0 and no usable place.
  if (!f || f->rider) return false;
  build_humanoid(b, m, style, f->placement, f->equipment, f->seated);
  return true;
}

// Adapts build_unit_figure to the family signature and drops its result, so a pair without a row
// leaves the builder unchanged.
void build_figure_unit(ModelBuilder& b, const ShapeMeshes& m, uint8_t style, uint8_t kind) {
  build_unit_figure(b, m, style, kind);
}

void build_unit_parts(ModelBuilder& b, const ShapeMeshes& m, uint8_t style, uint8_t kind) {
  // The kind must be checked before it indexes the table; both values are unsigned, so an upper
  // bound is enough.
  if (style > 2 || kind >= kUnitFamilies.size()) return;
  // Kinds 10 to 16 hold null and fall through without adding parts.
  if (const UnitFamilyBuilder build = kUnitFamilies[kind]) build(b, m, style, kind);
}

// All parts share one centre in the frame of p. Sizes scale with r across the wheel and with w
// along its axle, so the two can be changed independently.
void add_wheel(ModelBuilder& b, const ShapeMeshes& m, const PartPlacement& p, Vec3 centre,
               float r, float w) {
  // A turn of 90° about z lays the meshes' own y axis along x, the axle. That is why the widths
  // below stand in the y scale.
  const Quat quarter{0.0f, 0.0f, 0.70710677f, 0.70710677f};  // hoops in the y–z plane
  // The felloe is smaller than the tyre (0.92 r against r) but has the larger y scale, 4.0 w
  // against 2.5 w, so it shows beside the tyre.
  geom::add_part(b, p, m.torus_s, 1, centre, Vec3{0.92f * r, 4.0f * w, 0.92f * r}, quarter);
  geom::add_part(b, p, m.torus_s, 2, centre, Vec3{r, 2.5f * w, r}, quarter);
  geom::add_part(b, p, m.cyl_s, 2, centre, Vec3{0.2f * r, 1.8f * w, 0.2f * r}, quarter);
  for (int k = 0; k < 6; ++k) {
    const float theta = static_cast<float>(k) * (geom::kPi / 3.0f);  // 0°, 60°, … 300°
    // The offset has no x part, which keeps the spokes in the wheel's plane. For r = 1 and k = 1
    // the end lies 0.76 up and 0.44 forward; 0.88 r ends it near the felloe, inside the tyre.
    const Vec3 rim = centre + Vec3{0.0f, std::sin(theta), std::cos(theta)} * (0.88f * r);
    geom::add_part_between(b, p, m.thin_s, 1, centre, rim, 0.3f * w);
  }
}

}  // namespace brunvalder::designs
