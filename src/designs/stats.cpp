// Design measurements for the modelstats tool.
#include "designs/stats.h"

#include <cmath>
#include <set>

#include "designs/buildup.h"
#include "designs/design_library.h"
#include "util/numeric.h"

namespace brunvalder::designs {

using geom::Vec3;

DesignStats measure_design(geom::MeshLibrary& library, const geom::PrimIndices& prims,
                           geom::ModelKey key) {
  DesignStats s;
  // The callback reads the counts from the builder while the design is being made, since the
  // finished design no longer shows them; the triangles, box and meshes below come from the
  // result.
  const geom::ModelDesign design =
      build_design(library, prims, key, stl::ModelImports{},
                   [&](geom::ModelKey, const geom::ModelBuilder& b) {
                     s.parts = b.parts.size();
                     s.limbs = b.limbs.size();
                   });
  const std::vector<FlatTriangle> flat = flatten_parts(design, library);
  s.triangles = flat.size();
  bool any = false;
  for (const FlatTriangle& t : flat) {
    for (const Vec3 c : t.corners) {
      // A corner with an infinite or NaN coordinate is left out of the box, though its triangle
      // still counts.
      if (!geom::is_finite(c)) continue;
      if (!any) {
        // The first finite corner starts the box, so the origin is not drawn in: a model from
        // height 1 to 3 reports 1 as its minimum, not 0.
        s.min = s.max = c;
        any = true;
      }
      s.min = Vec3{std::min(s.min.x, c.x), std::min(s.min.y, c.y), std::min(s.min.z, c.z)};
      s.max = Vec3{std::max(s.max.x, c.x), std::max(s.max.y, c.y), std::max(s.max.z, c.z)};
    }
  }
  // The set drops repeats, so ten parts sharing one mesh count as 1.
  std::set<geom::MeshIndex> meshes;
  for (const geom::ModelPart& p : design.parts) meshes.insert(p.mesh_index);
  s.meshes = meshes.size();
  return s;
}

namespace {

std::string vec_text(Vec3 v) {
  return float_text(v.x) + "," + float_text(v.y) + "," + float_text(v.z);
}

}  // namespace

std::string stats_line(geom::ModelKey key, const DesignStats& s) {
  return "faction=" + std::to_string(key.faction) + " kind=" + std::to_string(key.kind) +
         " parts=" + std::to_string(s.parts) + " limbs=" + std::to_string(s.limbs) +
         " triangles=" + std::to_string(s.triangles) + " min=" + vec_text(s.min) +
         " max=" + vec_text(s.max) + " meshes=" + std::to_string(s.meshes);
}

}  // namespace brunvalder::designs
