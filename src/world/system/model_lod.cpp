// Vertex clustering of model meshes.
#include "world/system/model_lod.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include <glm/geometric.hpp>

namespace brunvalder::world {

namespace {

// Levels: cells along the longest side, and the on-screen size (pixels) below which it is drawn.
struct Level {
  uint32_t cells;
  float below_pixels;
};
constexpr Level kLevels[] = {{10, 56.0f}, {5, 20.0f}};
constexpr float kDropBelowPixels = 1.5f;  // parts this small are not drawn at all
constexpr float kWorthwhile = 0.7f;       // a level must keep at most this share of triangles

size_t triangle_count(const render::Mesh& m) {
  return (m.indices.empty() ? m.positions.size() : m.indices.size()) / 3;
}

}  // namespace

render::Mesh cluster_mesh(const render::Mesh& mesh, uint32_t cells) {
  render::Mesh out;
  const render::Bounds box = render::mesh_bounds(mesh);
  if (box.empty || cells == 0 || mesh.topology != render::Topology::Triangles) return out;
  const glm::vec3 size = box.max - box.min;
  const float side = std::max({size.x, size.y, size.z});
  if (!(side > 0.0f)) return out;
  const float cell = side / static_cast<float>(cells);

  // Cell of each corner, and the mean position of every cell.
  auto corner = [&](size_t k) { return mesh.indices.empty() ? k : mesh.indices[k]; };
  const size_t corners = mesh.indices.empty() ? mesh.positions.size() : mesh.indices.size();
  std::unordered_map<uint64_t, uint32_t> cell_index;
  std::vector<glm::vec3> sum;
  std::vector<float> count;
  std::vector<uint32_t> vertex_cell(mesh.positions.size(), UINT32_MAX);
  for (size_t v = 0; v < mesh.positions.size(); ++v) {
    const glm::vec3 p = mesh.positions[v];
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) continue;
    const glm::vec3 q = (p - box.min) / cell;
    const auto cx = static_cast<uint64_t>(std::min(q.x, static_cast<float>(cells)));
    const auto cy = static_cast<uint64_t>(std::min(q.y, static_cast<float>(cells)));
    const auto cz = static_cast<uint64_t>(std::min(q.z, static_cast<float>(cells)));
    const uint64_t key = (cx << 40) | (cy << 20) | cz;
    auto [it, fresh] = cell_index.emplace(key, static_cast<uint32_t>(sum.size()));
    if (fresh) {
      sum.emplace_back(0.0f);
      count.push_back(0.0f);
    }
    sum[it->second] += p;
    count[it->second] += 1.0f;
    vertex_cell[v] = it->second;
  }
  // Triangles between three different cells, each once, indexing one vertex
  // per cell: without normals they are shaded flat, so corners can be shared.
  std::vector<uint32_t> out_index(sum.size(), UINT32_MAX);
  auto vertex = [&](uint32_t cell) {
    if (out_index[cell] == UINT32_MAX) {
      out_index[cell] = static_cast<uint32_t>(out.positions.size());
      out.positions.push_back(sum[cell] / count[cell]);
    }
    return out_index[cell];
  };
  std::unordered_map<uint64_t, bool> seen;
  for (size_t k = 0; k + 2 < corners; k += 3) {
    const size_t v0 = corner(k), v1 = corner(k + 1), v2 = corner(k + 2);
    if (v0 >= vertex_cell.size() || v1 >= vertex_cell.size() || v2 >= vertex_cell.size()) continue;
    const uint32_t a = vertex_cell[v0], b = vertex_cell[v1], c = vertex_cell[v2];
    if (a == UINT32_MAX || b == UINT32_MAX || c == UINT32_MAX || a == b || b == c || a == c) continue;
    // The same triangle in either winding counts once per winding.
    const uint32_t lo = std::min({a, b, c});
    const uint32_t first = lo == a ? a : lo == b ? b : c;
    const uint32_t second = first == a ? b : first == b ? c : a;
    const uint32_t third = first == a ? c : first == b ? a : b;
    const uint64_t key = (uint64_t(first) << 42) | (uint64_t(second) << 21) | third;
    if (!seen.emplace(key, true).second) continue;
    const glm::vec3 pa = sum[a] / count[a], pb = sum[b] / count[b], pc = sum[c] / count[c];
    if (!(glm::length(glm::cross(pb - pa, pc - pa)) > 1e-12f)) continue;
    for (const uint32_t cell : {a, b, c}) out.indices.push_back(vertex(cell));
  }
  return out;
}

render::MeshLod model_mesh_lod(render::Assets<render::Mesh>& store, const render::Mesh& mesh) {
  render::MeshLod lod;
  size_t previous = triangle_count(mesh);
  for (const Level& l : kLevels) {
    render::Mesh coarse = cluster_mesh(mesh, l.cells);
    const size_t n = triangle_count(coarse);
    if (n == 0 || static_cast<float>(n) > kWorthwhile * static_cast<float>(previous)) continue;
    previous = n;
    lod.levels.push_back({store.add(std::move(coarse)), l.below_pixels});
  }
  lod.levels.push_back({render::Handle<render::Mesh>{}, kDropBelowPixels});
  return lod;
}

}  // namespace brunvalder::world
