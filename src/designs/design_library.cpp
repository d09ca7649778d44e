// The design loop, the final scale, import fitting and splitting, and the
// merging of unit parts.
#include "designs/design_library.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numeric>
#include <unordered_map>
#include <utility>

#include "designs/buildup.h"
#include "designs/unit_builder.h"
#include "designs/unit_families.h"
#include "geom/ordering.h"
#include "util/numeric.h"

namespace brunvalder::designs {

using geom::MeshData;
using geom::MeshLibrary;
using geom::ModelDesign;
using geom::ModelKey;
using geom::ModelPart;
using geom::Vec3;

namespace {

// Final scale of kinds 8..16; every other kind takes 1.3.
constexpr std::array<float, 9> kScaleFrom8 = {
    1.0f,  //  8 Luftkoloss
    1.3f,  //  9 Begleiter
    1.0f,  // 10 Hauptgebäude
    1.0f,  // 11 Versorgung
    1.0f,  // 12 Kaserne
    1.0f,  // 13 Meisterhalle
    1.0f,  // 14 Turm
    1.0f,  // 15 Forschung
    1.0f,  // 16 Ketchup-Öl-Lager
};
static_assert(kScaleFrom8.size() == 9);

// Limits the groups, not the parts: imported_design splits a group again by material slot, so a
// building can end up with more parts than this.
constexpr uint32_t kMaxImportGroups = 300;

// The negated comparison also catches a NaN length. Degenerate triangles therefore get a zero
// normal instead of a division by zero.
Vec3 unit_or_zero(Vec3 v) {
  const float len = geom::length(v);
  if (!(len > 1e-9f) || !std::isfinite(len)) return {};
  return v / len;
}

// A corner to 1/1000, for finding shared corners.
struct VertexKey {
  int32_t x, y, z;
  friend bool operator==(const VertexKey&, const VertexKey&) = default;
};
struct VertexKeyHash {
  size_t operator()(const VertexKey& k) const {
    // Going through uint32_t keeps a negative coordinate from sign-extending into the upper half
    // of the hash. The final shift folds high bits down into the low ones.
    uint64_t h = static_cast<uint32_t>(k.x);
    h = h * 0x9E3779B97F4A7C15ull ^ static_cast<uint32_t>(k.y);
    h = h * 0x9E3779B97F4A7C15ull ^ static_cast<uint32_t>(k.z);
    return static_cast<size_t>(h ^ (h >> 29));
  }
};

int32_t key_coordinate(float v) { return sat_cast<int32_t>(std::round(v * 1000.0f)); }
VertexKey vertex_key(Vec3 c) { return {key_coordinate(c.x), key_coordinate(c.y), key_coordinate(c.z)}; }

// Although it is a lookup, it rewrites parent: each visited entry is pointed at its grandparent,
// which shortens later walks. Roots are the entries that are their own parent.
uint32_t find_root(std::vector<uint32_t>& parent, uint32_t x) {
  while (parent[x] != x) {
    parent[x] = parent[parent[x]];  // path halving
    x = parent[x];
  }
  return x;
}

}  // namespace

float final_scale(uint8_t kind) {
  if (kind >= 8 && kind <= 16) return kScaleFrom8[kind - 8];
  return 1.3f;
}

void apply_final_scale(ModelDesign& design, float s) {
  // Written as a negated test so that a NaN factor also leaves the design unchanged.
  if (!(std::fabs(s - 1.0f) > 1e-4f)) return;
  for (ModelPart& p : design.parts) {
    p.position = p.position * s;
    p.scale = p.scale * s;
  }
  // Limb scale stays as it is. Parts on a limb were already scaled in limb space, so scaling the
  // limb's position as well enlarges the whole model evenly about the origin; scaling both would
  // count the factor twice.
  for (geom::ModelLimb& l : design.limbs) l.position = l.position * s;
}

float largest_corner_distance(std::span<const Vec3> corners) {
  float r = 0.0f;
  for (const Vec3 c : corners) {
    const float d = geom::length(c);
    if (d > r) r = d;  // a NaN distance never compares greater
  }
  return r;
}

float import_fit_factor(float builtin_size, float import_size) {
  const float R = builtin_size, d = import_size;
  // With R = 2, sizes from 0.5 to 8 are kept; a size of 10 gives the factor 0.2 and a size of 0.4
  // gives 5. The size must be above 0, because zero passes the second test and becomes the
  // divisor, so imported_design raises it to at least 1e-6.
  if (R > 0.0f && (d > 4.0f * R || !(d >= 0.25f * R))) return R / d;
  return 1.0f;
}

// Uses union-find: every triangle is joined to the first one seen at each of its corners, then the
// roots are numbered. A single shared corner is enough to join two triangles; no common edge is
// needed.
std::vector<uint32_t> connected_pieces(std::span<const stl::StlTriangle> tris, uint32_t* piece_count) {
  const auto n = static_cast<uint32_t>(tris.size());
  std::vector<uint32_t> parent(n);
  std::iota(parent.begin(), parent.end(), 0u);
  std::unordered_map<VertexKey, uint32_t, VertexKeyHash> first;  // the first triangle at a corner
  first.reserve(tris.size() * 2);
  for (uint32_t t = 0; t < n; ++t) {
    for (const Vec3 c : {tris[t].a, tris[t].b, tris[t].c}) {
      const auto [it, fresh] = first.emplace(vertex_key(c), t);
      if (fresh) continue;
      const uint32_t stored = find_root(parent, it->second);
      // Both roots are looked up again for each corner, because an earlier corner of the same
      // triangle may just have moved it under another root.
      const uint32_t later = find_root(parent, t);
      if (stored != later) parent[later] = stored;
    }
  }
  constexpr uint32_t kUnset = UINT32_MAX;
  std::vector<uint32_t> number(n, kUnset), piece(n);
  uint32_t next = 0;
  // Numbers are handed out in triangle order, so they do not depend on which triangle became the
  // root. If triangles 0 and 2 touch and 1 stands alone, the result is 0, 1, 0 with a count of 2.
  for (uint32_t t = 0; t < n; ++t) {
    const uint32_t r = find_root(parent, t);
    if (number[r] == kUnset) number[r] = next++;
    piece[t] = number[r];
  }
  if (piece_count) *piece_count = next;
  return piece;
}

std::vector<uint32_t> building_import_groups(std::span<const stl::StlTriangle> tris) {
  uint32_t count = 0;
  std::vector<uint32_t> piece = connected_pieces(tris, &count);
  if (count <= kMaxImportGroups) return piece;
  // Too many pieces: 300 groups from the lowest pieces to the highest, by the
  // mean height of their triangles' first corners.
  std::vector<geom::GroupAccumulator> acc(count);
  // Every piece holds at least one triangle, so no count stays zero when the means are compared.
  for (size_t t = 0; t < tris.size(); ++t) {
    acc[piece[t]].sum += tris[t].a.y;
    acc[piece[t]].count += 1;
  }
  std::vector<uint64_t> order(count);
  std::iota(order.begin(), order.end(), uint64_t{0});
  geom::group_mean_order(order, acc);
  std::vector<uint32_t> group_of(count);
  // Spreads the ranks evenly: with 600 pieces, ranks 0 and 1 share group 0 and rank 599 falls in
  // group 299. The 64-bit k keeps the product from overflowing, and since count exceeds 300 no
  // group is left empty.
  for (uint64_t k = 0; k < count; ++k)
    group_of[order[k]] = static_cast<uint32_t>(k * kMaxImportGroups / count);
  for (uint32_t& g : piece) g = group_of[g];
  return piece;
}

// Measures the built-in design and the import, scales a copy of the triangles, and collects them
// into one mesh per group and material slot. The result has no limbs, and its parts keep their
// default placement because the corners are already in model space.
ModelDesign imported_design(MeshLibrary& library, const ModelDesign& builtin, uint8_t kind,
                            std::span<const stl::StlTriangle> triangles) {
  std::vector<Vec3> corners;
  for (const FlatTriangle& t : flatten_parts(builtin, library))
    corners.insert(corners.end(), t.corners.begin(), t.corners.end());
  const float R = largest_corner_distance(corners);
  corners.clear();
  for (const stl::StlTriangle& t : triangles) corners.insert(corners.end(), {t.a, t.b, t.c});
  // The floor keeps an empty import, or one with all corners at the origin, from causing a
  // division by zero in the fit factor.
  const float d = std::max(largest_corner_distance(corners), 1e-6f);
  const float f = import_fit_factor(R, d);

  std::vector<stl::StlTriangle> tris(triangles.begin(), triangles.end());
  // Scaling comes before grouping, so the 1/1000 corner matching works at the final model size
  // rather than in the units of the import.
  for (stl::StlTriangle& t : tris) {
    t.a = t.a * f;
    t.b = t.b * f;
    t.c = t.c * f;
  }
  const bool building = is_building_kind(kind);
  // Units put all triangles in group 0, so they are split by material slot alone.
  const std::vector<uint32_t> group =
      building ? building_import_groups(tris) : std::vector<uint32_t>(tris.size(), 0);

  struct ImportGroup {
    uint8_t slot;
    MeshData mesh;
  };
  std::vector<ImportGroup> groups;
  std::map<std::pair<uint32_t, uint8_t>, size_t> open;
  for (size_t i = 0; i < tris.size(); ++i) {
    const stl::StlTriangle& t = tris[i];
    // The size before the push is the index the new group will take. Parts follow the order of
    // first appearance in groups; the map only serves for lookup.
    const auto [it, fresh] = open.emplace(std::pair{group[i], t.slot}, groups.size());
    if (fresh) groups.push_back({t.slot, {}});
    MeshData& mesh = groups[it->second].mesh;
    // All three corners share the face normal, which gives flat shading.
    const Vec3 n = unit_or_zero(geom::cross(t.b - t.a, t.c - t.a));
    for (const Vec3 c : {t.a, t.b, t.c}) {
      mesh.positions.push_back(c);
      mesh.normals.push_back(n);
    }
  }

  ModelDesign design;
  for (ImportGroup& g : groups) {
    ModelPart part;
    part.mesh_index = library.append(std::move(g.mesh));
    part.material = g.slot;
    design.parts.push_back(part);
  }
  if (building) part_assembly_order(design);
  return design;
}

// Bakes each part's own scale, rotation and position into the vertices, so the merged parts need
// only default placements. The limb's transform is left out, since the limb still has to move the
// merged mesh.
void merge_unit_parts(ModelDesign& design, MeshLibrary& library) {
  struct MergeGroup {
    uint64_t attach_kind, limb_index;
    uint8_t material;
    MeshData mesh;
  };
  std::vector<MergeGroup> groups;
  for (const ModelPart& part : design.parts) {
    const bool on_limb = part.attach_kind == geom::kAttachLimb;
    // Root parts all use 0 here, so a leftover limb index on one of them cannot split the root
    // group.
    const uint64_t limb = on_limb ? part.limb_index : 0;
    auto it = std::find_if(groups.begin(), groups.end(), [&](const MergeGroup& g) {
      return (g.attach_kind == geom::kAttachLimb) == on_limb && g.limb_index == limb &&
             g.material == part.material;
    });
    if (it == groups.end()) {
      groups.push_back({on_limb ? geom::kAttachLimb : geom::kAttachRoot, limb, part.material, {}});
      it = groups.end() - 1;
    }
    if (part.mesh_index >= library.meshes.size()) continue;
    // This reference stays valid because nothing is appended to the library until all parts have
    // been read.
    const MeshData& src = library.meshes[part.mesh_index];
    const Vec3 s = part.scale;
    // Normals take the inverse scale to stay perpendicular on stretched parts: doubling y halves
    // the normal's y before it is normalised again. A zero scale yields infinite or NaN values,
    // which unit_or_zero turns into a zero normal.
    const Vec3 inv{1.0f / s.x, 1.0f / s.y, 1.0f / s.z};
    const bool mirrored = s.x * s.y * s.z < 0.0f;
    MeshData& dst = it->mesh;
    for (size_t t = 0; 3 * t + 2 < src.positions.size(); ++t) {
      // Mirrored parts are read in the order 0, 2, 1 to restore the winding, and each normal
      // travels with its position.
      for (const size_t k : {size_t{0}, mirrored ? size_t{2} : size_t{1}, mirrored ? size_t{1} : size_t{2}}) {
        const size_t v = 3 * t + k;
        dst.positions.push_back(geom::rotate(part.rotation, s * src.positions[v]) + part.position);
        dst.normals.push_back(unit_or_zero(geom::rotate(part.rotation, src.normals[v] * inv)));
      }
    }
  }
  std::vector<ModelPart> merged;
  merged.reserve(groups.size());
  for (MergeGroup& g : groups) {
    ModelPart part;
    part.attach_kind = g.attach_kind;
    part.limb_index = g.limb_index;
    part.material = g.material;
    part.mesh_index = library.append(std::move(g.mesh));
    merged.push_back(part);
  }
  design.parts = std::move(merged);
}

ModelDesign build_design(MeshLibrary& library, const geom::PrimIndices& prims, ModelKey key,
                         const stl::ModelImports& imports, const BuiltPartsObserver& observer) {
  geom::ModelBuilder b(library, prims);
  const ShapeMeshes shapes = shape_meshes(library, prims);
  // Keys outside the ranges skip the builders but still run through the later steps with an empty
  // design.
  if (key.faction < kFactionCount && key.kind < kKindCount) {
    if (is_building_kind(key.kind))
      build_building_parts(b, shapes, key.faction, key.kind);
    else
      build_unit_parts(b, shapes, key.faction, key.kind);
  }
  // The observer must run before the moves below, which take the builder's contents away.
  if (observer) observer(key, b);

  ModelDesign design;
  design.parts = std::move(b.parts);
  design.limbs = std::move(b.limbs);
  design.records = std::move(b.records);
  // Scaling has to precede both the import, which is fitted to the final size, and the merge,
  // which fixes part scales into vertices.
  apply_final_scale(design, final_scale(key.kind));

  if (const auto it = imports.find(key); it != imports.end())
    return imported_design(library, design, key.kind, it->second);
  if (is_building_kind(key.kind))
    part_assembly_order(design);
  else
    merge_unit_parts(design, library);
  return design;
}

DesignLibrary build_model_library(MeshLibrary& library, const stl::ModelImports& imports,
                                  const BuiltPartsObserver& observer) {
  DesignLibrary out;
  out.prims = register_primitive_meshes(library);
  // The loop order decides the order of appends to the library, and with it the mesh indices.
  for (uint8_t faction = 0; faction < kFactionCount; ++faction) {
    for (uint8_t kind = 0; kind < kKindCount; ++kind) {
      const ModelKey key{faction, kind};
      out.designs.insert_or_assign(key, build_design(library, out.prims, key, imports, observer));
    }
  }
  return out;
}

geom::ModelMeshes build_model_meshes(const stl::ModelImports& imports) {
  MeshLibrary library;
  const DesignLibrary built = build_model_library(library, imports);
  return geom::build_model_meshes(library, built.prims, built.designs);
}

}  // namespace brunvalder::designs
