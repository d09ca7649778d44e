// Draw sorting and batching.
#include "engine/render/draw_list.h"

#include <algorithm>

namespace brunvalder::engine::render {

// Orders draws and folds neighbours with equal state into index ranges. Sort before batching:
// make_batches compares an item only with the first item of the latest batch, so equal items that
// lie apart stay separate. Reordering the vector afterwards makes its batches stale. Entity breaks
// ties because std::sort does not keep the order of equal items.
void sort_draw_items(std::vector<DrawItem>& items) {
  std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.transparent != b.transparent) return !a.transparent;
    if (!a.transparent) {
      if (a.large != b.large) return a.large;
      if (a.material_id != b.material_id) return a.material_id < b.material_id;
      if (a.mesh_id != b.mesh_id) return a.mesh_id < b.mesh_id;
      if (a.variant != b.variant) return a.variant < b.variant;
      return a.entity < b.entity;
    }
    // Material and mesh are left out here, since grouping by them would break the back-to-front
    // order blending needs.
    if (a.view_depth != b.view_depth) return a.view_depth > b.view_depth;
    return a.entity < b.entity;
  });
}

void sort_by_mesh(std::vector<DrawItem>& items) {
  std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.variant != b.variant) return a.variant < b.variant;
    if (a.mesh_id != b.mesh_id) return a.mesh_id < b.mesh_id;
    return a.entity < b.entity;
  });
}

std::vector<Batch> make_batches(const std::vector<DrawItem>& sorted, bool ignore_material) {
  std::vector<Batch> out;
  make_batches(sorted, out, ignore_material);
  return out;
}

void make_batches(const std::vector<DrawItem>& sorted, std::vector<Batch>& out, bool ignore_material) {
  out.clear();
  for (uint32_t i = 0; i < sorted.size(); ++i) {
    const DrawItem& it = sorted[i];
    if (!out.empty()) {
      // Meshes 5, 5, 7, 5 with the rest equal give {0, 2}, {2, 1}, {3, 1}. ignore_material drops
      // only the material test; variant, transparent and large still split a run.
      const DrawItem& head = sorted[out.back().first];
      if (head.mesh_id == it.mesh_id && head.transparent == it.transparent && head.variant == it.variant &&
          head.large == it.large &&
          (ignore_material || head.material_id == it.material_id)) {
        ++out.back().count;
        continue;
      }
    }
    out.push_back({i, 1});
  }
}

}  // namespace brunvalder::engine::render
