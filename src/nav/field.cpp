// Distance fields: a backward Dijkstra search from one target cell, expanded
// lazily as far as the asking units need it, and the cache that shares them.
#include <algorithm>

#include "nav/nav.h"

namespace brunvalder {

namespace {

// Min-heap on cost alone; which of several equal-cost entries leaves first does
// not change any settled distance.
void heap_push(std::vector<HeapEntry>& heap, HeapEntry e) {
  size_t i = heap.size();
  heap.push_back(e);
  while (i > 0) {
    const size_t parent = (i - 1) / 2;
    if (!(e.cost < heap[parent].cost)) break;
    heap[i] = heap[parent];
    i = parent;
  }
  heap[i] = e;
}

HeapEntry heap_pop(std::vector<HeapEntry>& heap) {
  const HeapEntry top = heap.front();
  const HeapEntry last = heap.back();
  heap.pop_back();
  const size_t n = heap.size();
  if (n == 0) return top;
  size_t i = 0;
  for (;;) {
    size_t child = 2 * i + 1;
    if (child >= n) break;
    if (child + 1 < n && heap[child + 1].cost < heap[child].cost) ++child;
    if (!(heap[child].cost < last.cost)) break;
    heap[i] = heap[child];
    i = child;
  }
  heap[i] = last;
  return top;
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
  if (target < side * side) {
    f.distance[target] = 0.0f;
    f.open.push_back({target, 0.0f});
  }
  return f;
}

void expand_field(DistanceField& f, const std::vector<uint8_t>& cells, uint64_t side, uint64_t q) {
  if (!field_fits(f, side) || cells.size() != side * side || q >= side * side) return;
  const int64_t n = static_cast<int64_t>(side);
  // (column offset, row offset, cost) in the order the neighbours are relaxed.
  struct Step {
    int dc, dr;
    float cost;
  };
  static constexpr Step kSteps[8] = {
      {+1, 0, kStraightCost},  {-1, 0, kStraightCost},  {0, +1, kStraightCost},
      {0, -1, kStraightCost},  {+1, +1, kDiagonalCost}, {+1, -1, kDiagonalCost},
      {-1, +1, kDiagonalCost}, {-1, -1, kDiagonalCost},
  };
  float* dist = f.distance.data();
  uint8_t* settled = f.settled.data();
  const uint8_t* blocked = cells.data();

  while (!settled[q] && !f.open.empty()) {
    const HeapEntry top = heap_pop(f.open);
    const uint64_t k = top.cell;
    const float d = top.cost;
    if (settled[k] || d > dist[k]) continue;  // stale
    settled[k] = 1;
    const int64_t row = static_cast<int64_t>(k) / n, col = static_cast<int64_t>(k) % n;
    for (const Step& s : kSteps) {
      const int64_t r = row + s.dr, c = col + s.dc;
      if (r < 0 || r >= n || c < 0 || c >= n) continue;
      const uint64_t nb = static_cast<uint64_t>(r * n + c);
      if (blocked[nb] || settled[nb]) continue;
      // No corner cutting: both cells the diagonal passes must be free.
      if (s.dc != 0 && s.dr != 0 &&
          (blocked[row * n + c] || blocked[r * n + col]))
        continue;
      const float e = d + s.cost;
      if (dist[nb] > e) {
        dist[nb] = e;
        heap_push(f.open, {nb, e});
      }
    }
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
  auto free_at = [&](int64_t r, int64_t c) {
    return c >= 0 && c < n && !blocked[r * n + c];
  };
  for (int64_t ring = 1; ring < n; ++ring) {
    // Rows top to bottom; the ring's first and last rows whole, left to right,
    // the rows between at their two ends. Rows outside the grid are skipped.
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
