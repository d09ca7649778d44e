// Distance fields: a backward Dijkstra search from one target cell, expanded
// lazily as far as the asking units need it, and the cache that shares them.
#include <algorithm>
#include <limits>

#include "nav/nav.h"

namespace brunvalder {

namespace {

// Cell indices are kept in 32 bits in the open list.
constexpr uint64_t kMaxCells = std::numeric_limits<uint32_t>::max();

void open_push(OpenCells& open, uint64_t cell, float cost) {
  open.ring[static_cast<uint64_t>(cost) % 3].push_back({static_cast<uint32_t>(cell), cost});
  ++open.count;
}

// Takes an entry of the lowest whole cost; the list must not be empty.
OpenCells::Entry open_pop(OpenCells& open) {
  for (;;) {
    const size_t r = open.lowest % 3;
    std::vector<OpenCells::Entry>& ring = open.ring[r];
    if (open.head[r] < ring.size()) {
      --open.count;
      return ring[open.head[r]++];
    }
    ring.clear();
    open.head[r] = 0;
    ++open.lowest;
  }
}

bool field_fits(const DistanceField& f, uint64_t side) {
  return f.distance.size() == side * side && f.settled.size() == side * side;
}

}  // namespace

DistanceField make_field(uint64_t side, uint64_t target) {
  DistanceField f;
  f.distance.assign(side * side, kUnreached);
  f.settled.assign(side * side, 0);
  f.target = target;
  if (target < side * side && target <= kMaxCells) {
    f.distance[target] = 0.0f;
    open_push(f.open, target, 0.0f);
  }
  return f;
}

void expand_field(DistanceField& f, const std::vector<uint8_t>& cells, uint64_t side, uint64_t q) {
  if (!field_fits(f, side) || cells.size() != side * side || q >= side * side ||
      side * side > kMaxCells)
    return;
  const int64_t n = static_cast<int64_t>(side);
  float* dist = f.distance.data();
  uint8_t* settled = f.settled.data();
  const uint8_t* blocked = cells.data();

  // Relaxes neighbour k + off of cell k; a diagonal also needs the two cells
  // it passes, k + dc and k + dr, to be free (no corner cutting).
  auto relax = [&](int64_t k, int64_t off, float e) {
    const int64_t nb = k + off;
    if (blocked[nb] || settled[nb] || !(dist[nb] > e)) return;
    dist[nb] = e;
    open_push(f.open, static_cast<uint64_t>(nb), e);
  };
  auto relax_diagonal = [&](int64_t k, int64_t dc, int64_t dr, float e) {
    if (blocked[k + dc] || blocked[k + dr]) return;
    relax(k, dc + dr, e);
  };

  while (!settled[q] && !f.open.empty()) {
    const OpenCells::Entry top = open_pop(f.open);
    const int64_t k = top.cell;
    const float d = top.cost;
    if (settled[k] || d > dist[k]) continue;  // stale
    settled[k] = 1;
    const float straight = d + kStraightCost, diagonal = d + kDiagonalCost;
    const int64_t row = top.cell / static_cast<uint32_t>(n);
    const int64_t col = top.cell % static_cast<uint32_t>(n);
    const bool left = col > 0, right = col + 1 < n, up = row > 0, down = row + 1 < n;
    // Neighbour order as (column, row) offsets: (+1, 0), (-1, 0), (0, +1),
    // (0, -1), (+1, +1), (+1, -1), (-1, +1), (-1, -1).
    if (right) relax(k, 1, straight);
    if (left) relax(k, -1, straight);
    if (down) relax(k, n, straight);
    if (up) relax(k, -n, straight);
    if (right && down) relax_diagonal(k, 1, n, diagonal);
    if (right && up) relax_diagonal(k, 1, -n, diagonal);
    if (left && down) relax_diagonal(k, -1, n, diagonal);
    if (left && up) relax_diagonal(k, -1, -n, diagonal);
  }
}

void expand_field(Sim& sim, uint64_t q) {
  if (sim.path_cache.empty()) return;
  expand_field(sim.path_cache.front(), sim.nav_cells, sim.nav_side, q);
}

DistanceField& path_field(Sim& sim, uint64_t target) {
  auto& cache = sim.path_cache;
  auto hit = std::find_if(cache.begin(), cache.end(),
                          [&](const DistanceField& f) { return f.target == target; });
  if (hit != cache.end()) {
    std::rotate(cache.begin(), hit, hit + 1);
    if (!field_fits(cache.front(), sim.nav_side)) cache.front() = make_field(sim.nav_side, target);
    return cache.front();
  }
  cache.insert(cache.begin(), make_field(sim.nav_side, target));
  if (cache.size() > kPathCacheSize) cache.resize(kPathCacheSize);
  return cache.front();
}

std::optional<uint64_t> nearest_free_cell(const Sim& sim, uint64_t cell) {
  const int64_t n = static_cast<int64_t>(sim.nav_side);
  if (n < 2 || sim.nav_cells.size() != sim.nav_side * sim.nav_side ||
      cell >= sim.nav_side * sim.nav_side)
    return std::nullopt;
  const int64_t row0 = static_cast<int64_t>(cell) / n, col0 = static_cast<int64_t>(cell) % n;
  const uint8_t* blocked = sim.nav_cells.data();
  auto free_at = [&](int64_t r, int64_t c) { return c >= 0 && c < n && !blocked[r * n + c]; };
  for (int64_t ring = 1; ring < n; ++ring) {
    // Rows top to bottom; the ring's first and last rows whole, left to right,
    // the rows between at their two ends. Cells outside the grid are skipped.
    const int64_t top = row0 - ring, bottom = row0 + ring;
    for (int64_t r = std::max<int64_t>(top, 0); r <= std::min(bottom, n - 1); ++r) {
      if (r == top || r == bottom) {
        for (int64_t c = std::max<int64_t>(col0 - ring, 0); c <= std::min(col0 + ring, n - 1);
             ++c)
          if (!blocked[r * n + c]) return static_cast<uint64_t>(r * n + c);
      } else {
        if (free_at(r, col0 - ring)) return static_cast<uint64_t>(r * n + col0 - ring);
        if (free_at(r, col0 + ring)) return static_cast<uint64_t>(r * n + col0 + ring);
      }
    }
  }
  return std::nullopt;
}

}  // namespace brunvalder
