// Building models: the dispatch of kinds 10..16 to the faction recipes, the
// turns the recipes compose, the table of every building's model name and
// limbs, and the five helpers the recipes share (barrels, baskets, gabled
// roofs, battlements, palisades).
//
// Model space: origin at the centre of the ground plan, y up, gates and
// doors toward +Z; one model unit is one world unit (buildings keep scale 1).
// Every recipe places its root parts with the identity placement and ends
// with the model root as attach target.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>

#include "designs/build_kit.h"
#include "designs/mesh_library.h"
#include "geom/builder.h"
#include "geom/vec.h"

namespace brunvalder::designs {

// --- Turns the recipes compose. ---

// First about z by a, then about x by b.
inline geom::Quat rot_z_then_x(float a, float b) { return rot_x(b) * rot_z(a); }
// First about z by a, then about +Y by c.
inline geom::Quat rot_z_then_yaw(float a, float c) { return rot_y(c) * rot_z(a); }
// Leans +Y outward by t toward (cos θ, 0, sin θ).
inline geom::Quat outward_tilt(float t, float theta) {
  return rot_z_then_x(-t * std::cos(theta), t * std::sin(theta));
}
// Degrees to radians in f32.
inline float deg(float d) { return d * (geom::kPi / 180.0f); }

// --- Every building model and its limbs. ---

enum class LimbRole : uint8_t { None, Sway, Spin, Turret, Walk };

struct BuildingModel {
  uint8_t style, kind;
  std::string_view name;
  uint8_t limbs;   // how many the design has
  LimbRole role;   // what every one of them is
  float rate;      // their rate (sway, spin, turret); 0 for walk legs
};

// clang-format off
inline constexpr std::array<BuildingModel, 21> kBuildingModels = {{
    // style kind name                 limbs role              rate
    {0,   10, "Burg",               1, LimbRole::Sway,   1.1f },
    {0,   11, "Gehöft",             0, LimbRole::None,   0.0f },
    {0,   12, "Waffenhof",          1, LimbRole::Sway,   1.2f },
    {0,   13, "Zeughaus",           1, LimbRole::Spin,   0.25f},
    {0,   14, "Wachturm",           1, LimbRole::Turret, 0.6f },
    {0,   15, "Akademie",           0, LimbRole::None,   0.0f },
    {0,   16, "Ketchupsiederei",    1, LimbRole::Spin,   0.8f },
    {1,   10, "Häuptlingsfeste",    1, LimbRole::Sway,   1.0f },
    {1,   11, "Schweinepferch",     8, LimbRole::Walk,   0.0f },
    {1,   12, "Kampfgrube",         1, LimbRole::Sway,   1.0f },
    {1,   13, "Bestiengehege",      4, LimbRole::Walk,   0.0f },
    {1,   14, "Speerturm",          1, LimbRole::Turret, 0.6f },
    {1,   15, "Knochenschrein",     0, LimbRole::None,   0.0f },
    {1,   16, "Ölgrube",            0, LimbRole::None,   0.0f },
    {2,   10, "Mondhain",           1, LimbRole::Spin,   0.4f },
    {2,   11, "Quellbrunnen",       0, LimbRole::None,   0.0f },
    {2,   12, "Klingenhain",        0, LimbRole::None,   0.0f },
    {2,   13, "Sternwarte",         1, LimbRole::Spin,   0.5f },
    {2,   14, "Dornenwächter",      1, LimbRole::Turret, 0.6f },
    {2,   15, "Mondbibliothek",     1, LimbRole::Spin,   0.7f },
    {2,   16, "Tomatenpresse",      0, LimbRole::None,   0.0f },
}};
// clang-format on
static_assert(kBuildingModels.size() == 21);

// The row of (style, kind); styles above 2 are the "Elfen" row, as built.
std::optional<BuildingModel> building_model(uint8_t style, uint8_t kind);

// Appends the building of (style, kind) to a fresh builder: style 0
// "Menschen", 1 "Orks", any other "Elfen". Kinds outside 10..16 add nothing.
// (Declared in unit_families.h as the design loop's building family.)
void build_building_parts(geom::ModelBuilder& b, const ShapeMeshes& m, uint8_t style, uint8_t kind);

// The faction recipes, kinds 10..16 (others add nothing).
void build_menschen_building(geom::ModelBuilder& b, const ShapeMeshes& m, uint8_t kind);
void build_orks_building(geom::ModelBuilder& b, const ShapeMeshes& m, uint8_t kind);
void build_elfen_building(geom::ModelBuilder& b, const ShapeMeshes& m, uint8_t kind);

// --- Shared helpers. All parts go through the placement like add_part and
// hang on the builder's current attach target. ---

// A barrel of four parts standing on `point`: body, two hoops and a lid
// (slot 16, the brew, when `lid` is set, else wood).
void add_post_stack(geom::ModelBuilder& b, geom::MeshIndex body, geom::MeshIndex hoop,
                    const geom::PartPlacement& p, geom::Vec3 point, bool lid);
// A basket with five small fruits standing on `point` (seven parts).
void add_radial_cluster(geom::ModelBuilder& b, const ShapeMeshes& m, const geom::PartPlacement& p,
                        geom::Vec3 point);
// A gabled roof over a width × depth rectangle centred on (cx, cz), its eaves
// at `base`, its ridge `height` above: two slabs (slot 8), two new unnamed
// gable plates in `gable_slot`, and a ridge beam (slot 1).
void add_pitched_roof(geom::ModelBuilder& b, geom::MeshIndex mesh, const geom::PartPlacement& p,
                      geom::Vec2 centre, float base, float width, float depth, float height,
                      uint8_t gable_slot);
// Battlements: cubic blocks of side `size` (slot 0) on the edges of a
// width × depth rectangle, 2(n + 1) + 2(m − 1) of them with
// n = max(2, ⌊width / 2size⌋), m = max(2, ⌊depth / 2size⌋).
void add_post_row(geom::ModelBuilder& b, geom::MeshIndex mesh, const geom::PartPlacement& p,
                  geom::Vec2 centre, float base, float width, float depth, float size);
// A ring of `count` pointed stakes (slot 1) of hashed height around the
// origin, leaving a gap of `opening` radians centred on +Z.
void add_palisade_ring(geom::ModelBuilder& b, geom::MeshIndex stake, geom::MeshIndex tip,
                       const geom::PartPlacement& p, float radius, float height, uint32_t count,
                       float opening);

// Whether stake i of `count` falls into the gap of a palisade ring.
bool palisade_gap(uint32_t i, uint32_t count, float opening);
// The hashed height of stake i: (0.85 + 0.3 u) · height, u in [0, 1).
float palisade_stake_height(uint32_t i, float radius, float height);

// A flag: pole (slot 1) centred on `pole` with the given width and height, a
// sway limb at `hinge` (just below the pole's top) and on it the cloth
// (slot 5) of height c and length l hanging down and back. Ends at the root.
void add_flag(geom::ModelBuilder& b, const ShapeMeshes& m, geom::Vec3 pole, float width,
              float height, geom::Vec3 hinge, float rate, float cloth_height, float cloth_length);
// A spin limb about +Y (amplitude 0); it becomes the attach target.
geom::PartPlacement add_spin_limb(geom::ModelBuilder& b, geom::Vec3 at, float rate);
// A tower's turret limb (rate 0.6, amplitude 0.6); it becomes the attach target.
geom::PartPlacement add_turret_limb(geom::ModelBuilder& b, geom::Vec3 at);

// The named arc-blade meshes of the elven buildings, made on first request.
geom::MeshIndex moon_mesh(geom::MeshLibrary& library);       // "f_moon"
geom::MeshIndex big_blade_mesh(geom::MeshLibrary& library);  // "f_bigblade"

}  // namespace brunvalder::designs
