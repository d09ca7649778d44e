// Exact edge matching over a triangle soup, the way STL checkers test a
// solid: two corners are one point only when their bits agree (−0 counts as
// +0), a triangle with two equal corners is left out, and the uses of one edge
// pair up in the order they come. An edge left without a partner is open; a
// pair whose triangles run along it the same way is wound inconsistently.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <map>
#include <ostream>
#include <span>
#include <vector>

#include "geom/vec.h"

namespace bvtest {

using Corners = std::array<brunvalder::geom::Vec3, 3>;

struct EdgeCheck {
  size_t triangles = 0;  // not degenerate
  size_t open_edges = 0;
  size_t backward_pairs = 0;
  // The open edges joined at their ends, one entry per loop: its edge count.
  std::vector<size_t> open_loops;
  brunvalder::geom::Vec3 first_open{};  // a corner of the first open edge, to name the place

  bool closed_and_consistent() const { return open_edges == 0 && backward_pairs == 0; }
};

inline std::ostream& operator<<(std::ostream& os, const EdgeCheck& c) {
  os << c.triangles << " triangles, " << c.open_edges << " open edges in " << c.open_loops.size()
     << " loops, " << c.backward_pairs << " pairs wound against each other";
  if (c.open_edges > 0)
    os << ", first open edge at (" << c.first_open.x << ", " << c.first_open.y << ", " << c.first_open.z << ")";
  return os;
}

namespace detail {

using PointKey = std::array<uint32_t, 3>;

inline PointKey point_key(brunvalder::geom::Vec3 v) {
  auto bits = [](float f) {
    const uint32_t u = std::bit_cast<uint32_t>(f);
    return u == 0x80000000u ? 0u : u;
  };
  return {bits(v.x), bits(v.y), bits(v.z)};
}

}  // namespace detail

inline EdgeCheck check_edges(std::span<const Corners> soup) {
  using detail::PointKey;
  struct Use {
    bool forward;
  };
  std::map<std::pair<PointKey, PointKey>, std::vector<Use>> edges;
  EdgeCheck out;
  for (const Corners& t : soup) {
    const PointKey k[3] = {detail::point_key(t[0]), detail::point_key(t[1]), detail::point_key(t[2])};
    if (k[0] == k[1] || k[1] == k[2] || k[0] == k[2]) continue;
    ++out.triangles;
    for (int e = 0; e < 3; ++e) {
      const PointKey& a = k[e];
      const PointKey& b = k[(e + 1) % 3];
      const bool forward = a < b;
      edges[forward ? std::pair{a, b} : std::pair{b, a}].push_back({forward});
    }
  }

  // Open edges, then their loops by joining shared end points.
  std::map<PointKey, size_t> point_index;
  std::vector<std::pair<size_t, size_t>> open;
  for (const auto& [ends, uses] : edges) {
    for (size_t i = 0; i + 1 < uses.size(); i += 2)
      if (uses[i].forward == uses[i + 1].forward) ++out.backward_pairs;
    if (uses.size() % 2 == 0) continue;
    if (out.open_edges++ == 0)
      out.first_open = {std::bit_cast<float>(ends.first[0]), std::bit_cast<float>(ends.first[1]),
                        std::bit_cast<float>(ends.first[2])};
    const size_t a = point_index.try_emplace(ends.first, point_index.size()).first->second;
    const size_t b = point_index.try_emplace(ends.second, point_index.size()).first->second;
    open.push_back({a, b});
  }
  std::vector<size_t> root(point_index.size());
  for (size_t i = 0; i < root.size(); ++i) root[i] = i;
  auto find = [&](size_t i) {
    while (root[i] != i) i = root[i] = root[root[i]];
    return i;
  };
  for (const auto& [a, b] : open) root[find(a)] = find(b);
  std::map<size_t, size_t> loop_edges;
  for (const auto& [a, b] : open) ++loop_edges[find(a)];
  for (const auto& [r, n] : loop_edges) out.open_loops.push_back(n);
  std::sort(out.open_loops.begin(), out.open_loops.end());
  return out;
}

// A mesh's positions taken three at a time.
inline std::vector<Corners> corners_of(std::span<const brunvalder::geom::Vec3> positions) {
  std::vector<Corners> out;
  for (size_t t = 0; 3 * t + 2 < positions.size(); ++t)
    out.push_back({positions[3 * t], positions[3 * t + 1], positions[3 * t + 2]});
  return out;
}

}  // namespace bvtest
