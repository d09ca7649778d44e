// Build-up thresholds and flattening.
#include "designs/buildup.h"

#include <cmath>
#include <numeric>

#include "geom/ordering.h"

namespace brunvalder::designs {

using geom::ModelDesign;
using geom::ModelPart;
using geom::Vec3;

namespace {

// A null result means the part counts as attached to the root, which also covers a limb index past
// the end of the list. The pointer refers into design.limbs, so it must not be kept across a
// change to that vector.
const geom::ModelLimb* limb_of(const ModelDesign& design, const ModelPart& part) {
  if (part.attach_kind != geom::kAttachLimb || part.limb_index >= design.limbs.size()) return nullptr;
  return &design.limbs[part.limb_index];
}

// Applies scale, then rotation, then position, the same order part_to_model uses for the part
// itself.
Vec3 through_limb(const geom::ModelLimb* limb, Vec3 q) {
  if (!limb) return q;
  return geom::rotate(limb->rotation, limb->scale * q) + limb->position;
}

// Largest |component|; a NaN component is passed over.
float largest_extent(Vec3 s) {
  float m = 0.0f;
  for (const float v : {s.x, s.y, s.z})
    if (std::fabs(v) > m) m = std::fabs(v);
  return m;
}

}  // namespace

float assembly_key(const ModelDesign& design, size_t j) {
  const ModelPart& part = design.parts[j];
  const Vec3 p = through_limb(limb_of(design, part), part.position);
  const float r = std::sqrt(p.z * p.z + p.x * p.x);
  const float size = largest_extent(part.scale);
  const float m = std::sin(static_cast<float>(j) * 127.1f + 74.7f) * 43758.547f;
  // Subtracting the floor leaves a fraction from 0 up to 1 even for negative m: -2.25 gives 0.75.
  // It depends on the part index alone, so reordering the parts changes the spread.
  const float h = m - std::floor(m);
  return 0.4f * h + (-0.15f * size + (p.y + 0.12f * r));
}

void part_assembly_order(ModelDesign& design) {
  const size_t n = design.parts.size();
  design.build_thresholds.assign(n, 0.0f);
  if (n == 0) return;
  std::vector<float> keys(n);
  for (size_t j = 0; j < n; ++j) keys[j] = assembly_key(design, j);
  std::vector<uint64_t> order(n);
  std::iota(order.begin(), order.end(), uint64_t{0});
  geom::part_key_order(order, keys);
  const float fn = static_cast<float>(n);
  // Counting ranks from 1 keeps the first threshold above 0.1. Four parts get 0.325, 0.55, 0.775
  // and 1.
  for (size_t k = 1; k <= n; ++k)
    design.build_thresholds[order[k - 1]] = (static_cast<float>(k) * 0.9f) / fn + 0.1f;
}

Vec3 part_to_model(const ModelDesign& design, const ModelPart& part, Vec3 c) {
  const Vec3 q = geom::rotate(part.rotation, part.scale * c) + part.position;
  return through_limb(limb_of(design, part), q);
}

std::vector<FlatTriangle> flatten_parts(const ModelDesign& design, const geom::MeshLibrary& library) {
  std::vector<FlatTriangle> out;
  for (const ModelPart& part : design.parts) {
    if (part.mesh_index >= library.meshes.size()) continue;
    const std::vector<Vec3>& pos = library.meshes[part.mesh_index].positions;
    // Only an odd number of negative axes reverses the winding; two negative axes amount to a half
    // turn and need no swap.
    const bool mirrored = part.scale.x * part.scale.y * part.scale.z < 0.0f;
    // Positions are unindexed triples, and an incomplete triple at the end is dropped: 7 positions
    // give 2 triangles.
    for (size_t t = 0; 3 * t + 2 < pos.size(); ++t) {
      FlatTriangle tri;
      tri.material = part.material;
      tri.corners[0] = part_to_model(design, part, pos[3 * t]);
      tri.corners[1] = part_to_model(design, part, pos[3 * t + 1]);
      tri.corners[2] = part_to_model(design, part, pos[3 * t + 2]);
      if (mirrored) std::swap(tri.corners[1], tri.corners[2]);
      out.push_back(tri);
    }
  }
  return out;
}

}  // namespace brunvalder::designs
