// The design library: all 63 designs (factions 0..2 × kinds 0..20) built
// in one pass on one fresh mesh library. Each design is built by its part
// builder, given its final size, and then either replaced by the player's
// imported model of that (faction, kind), fitted to the built-in size, or
// readied for drawing: unit parts merged into one mesh per limb and material,
// building parts given their build-up order.
//
// With the same imports every build produces the same meshes at the same
// indices and the same designs.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "designs/mesh_library.h"
#include "geom/builder.h"
#include "geom/render_mesh.h"
#include "stl/model_imports.h"

namespace brunvalder::designs {

inline constexpr uint8_t kFactionCount = 3;
inline constexpr uint8_t kKindCount = 21;

// The primitive indices and every design of one build.
struct DesignLibrary {
  geom::PrimIndices prims;
  geom::DesignMap designs;
};

// Sees each design as its part builder left it (before scaling and merging).
using BuiltPartsObserver = std::function<void(geom::ModelKey, const geom::ModelBuilder&)>;

constexpr bool is_building_kind(uint8_t kind) { return kind >= 10 && kind <= 16; }
// 1.0 for kind 8 and the buildings, 1.3 for every other kind.
float final_scale(uint8_t kind);

// Builds all 63 designs into `library` (fresh and empty; the caller keeps it).
DesignLibrary build_model_library(geom::MeshLibrary& library, const stl::ModelImports& imports,
                                  const BuiltPartsObserver& observer = {});
// One design into a library that already holds the primitives: the design
// loop's body, also for keys outside the 63 (which give an empty design).
geom::ModelDesign build_design(geom::MeshLibrary& library, const geom::PrimIndices& prims,
                               geom::ModelKey key, const stl::ModelImports& imports,
                               const BuiltPartsObserver& observer = {});

// --- The steps, exposed for tests and tools. ---

// Multiplies part positions and scales and limb positions by s (unless s is 1).
void apply_final_scale(geom::ModelDesign& design, float s);
// Largest distance of a corner from the model origin; NaN distances are ignored.
float largest_corner_distance(std::span<const geom::Vec3> corners);
// The factor that fits an import of size d to a built-in model of size R:
// R / d when the import is more than four times larger or less than a quarter
// of the size, else 1 (also when R is 0).
float import_fit_factor(float builtin_size, float import_size);
// Connected pieces of a triangle soup (corners shared to 1/1000), numbered in
// order of first appearance; one entry per triangle.
std::vector<uint32_t> connected_pieces(std::span<const stl::StlTriangle> triangles,
                                       uint32_t* piece_count = nullptr);
// Group per triangle for an imported building: its piece, or with more than
// 300 pieces one of 300 height-ordered groups.
std::vector<uint32_t> building_import_groups(std::span<const stl::StlTriangle> triangles);
// The design that replaces a built-in one of that kind (corners multiplied by
// the fit factor against `builtin` flattened in `library`).
geom::ModelDesign imported_design(geom::MeshLibrary& library, const geom::ModelDesign& builtin,
                                  uint8_t kind, std::span<const stl::StlTriangle> triangles);
// One part per (attach target, material), each on a new mesh in model or limb space.
void merge_unit_parts(geom::ModelDesign& design, geom::MeshLibrary& library);

// The whole model build for the renderer: library, designs and their meshes.
geom::ModelMeshes build_model_meshes(const stl::ModelImports& imports);

}  // namespace brunvalder::designs
