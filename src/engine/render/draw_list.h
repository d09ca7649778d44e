// Draw order and batching: opaque draws grouped by material and mesh (so equal
// pairs become one instanced draw), then blended draws from back to front.
#pragma once

#include <cstdint>
#include <vector>

namespace brunvalder::engine::render {

struct DrawItem {
  uint64_t material_id = 0;
  uint64_t mesh_id = 0;
  bool transparent = false;
  uint32_t variant = 0;     // further per-draw state that splits batches (shadow receiving, culling)
  float view_depth = 0.0f;  // distance in front of the camera
  uint32_t entity = 0;      // tie-break: entity index
  uint32_t index = 0;       // the caller's own index
  bool large = false;       // covers much of the view: drawn before the other opaque items
};

// Opaque first, large ones before the rest, by (material, mesh, variant,
// entity); then transparent, farthest first, ties by entity.
void sort_draw_items(std::vector<DrawItem>& items);
// Depth-only draws: by (variant, mesh, entity).
void sort_by_mesh(std::vector<DrawItem>& items);

struct Batch {
  uint32_t first = 0, count = 0;  // range of the sorted items
};
// Runs of neighbours with the same material, mesh, variant and transparency. Blended
// runs keep their order, so batching them changes nothing on screen.
// With `ignore_material`, only the mesh decides (depth-only passes).
std::vector<Batch> make_batches(const std::vector<DrawItem>& sorted, bool ignore_material = false);
// The same into `out` (cleared first), reusing its storage.
void make_batches(const std::vector<DrawItem>& sorted, std::vector<Batch>& out, bool ignore_material = false);

}  // namespace brunvalder::engine::render
