// Distance fields: a backward Dijkstra search from one target cell, expanded
// lazily as far as the asking units need it, and the cache that shares them.
#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <utility>

#include "nav/nav.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace brunvalder {

namespace {

// Neighbour steps as (column, row) offsets, in the order the search visits
// them; bit i of a cell's move mask stands for step i.
constexpr std::pair<int64_t, int64_t> kNeighbourSteps[8] = {
    {1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};

// Cell indices are kept in 32 bits in the open list.
constexpr uint64_t kMaxCells = std::numeric_limits<uint32_t>::max();

// Kept out of line so that the neighbour tests around its calls stay small.
[[gnu::noinline]] void open_push(OpenCells& open, uint64_t cell, float cost) {
  open.ring[static_cast<uint64_t>(cost) % 3].push_back({static_cast<uint32_t>(cell), cost});
  ++open.count;
}

bool field_fits(const DistanceField& f, uint64_t side) {
  return f.distance.size() == side * side && f.settled.size() == side * side;
}

// Turns `f` into a fresh field toward `target`, keeping its buffers.
void reset_field(DistanceField& f, uint64_t side, uint64_t target) {
  // Filled by doubling copies: a plain fill stores one float at a time.
  const size_t cells = side * side;
  f.distance.resize(cells);
  float* d = f.distance.data();
  size_t filled = std::min<size_t>(cells, 16);
  for (size_t k = 0; k < filled; ++k) d[k] = kUnreached;
  while (filled < cells) {
    const size_t more = std::min(filled, cells - filled);
    std::memcpy(d + filled, d, more * sizeof(float));
    filled += more;
  }
  f.settled.assign(cells, 0);
  for (size_t r = 0; r < 3; ++r) {
    f.open.ring[r].clear();
    f.open.head[r] = 0;
  }
  f.open.lowest = 0;
  f.open.count = 0;
  f.target = target;
  if (target < cells && target <= kMaxCells) {
    f.distance[target] = 0.0f;
    open_push(f.open, target, 0.0f);
  }
}

// Bit i set when neighbour step i of inner cell k (all eight steps open)
// would lower that neighbour's cost: dist[nb] > the step's cost.
unsigned lowered_neighbours(const float* dist, int64_t k, int64_t n, float straight,
                            float diagonal) {
#if defined(__SSE2__)
  // The row above is read from its left diagonal on, the row below and the
  // cell's own row from two cells left, so that no read runs past the grid's
  // last cell; the lanes are then shuffled into the steps' order, straight
  // steps in one vector and diagonals in the other.
  const __m128 above = _mm_loadu_ps(dist + k - n - 1);  // (-1,-1) (0,-1) (+1,-1) -
  const __m128 below = _mm_loadu_ps(dist + k + n - 2);  // - (-1,+1) (0,+1) (+1,+1)
  const __m128 level = _mm_loadu_ps(dist + k - 2);      // - (-1,0) - (+1,0)
  const __m128 vertical = _mm_shuffle_ps(below, above, _MM_SHUFFLE(1, 1, 2, 2));
  const __m128 straights = _mm_shuffle_ps(level, vertical, _MM_SHUFFLE(2, 0, 1, 3));
  const __m128 mixed = _mm_shuffle_ps(below, above, _MM_SHUFFLE(0, 2, 1, 3));
  const __m128 diagonals = _mm_shuffle_ps(mixed, mixed, _MM_SHUFFLE(3, 1, 2, 0));
  const int s = _mm_movemask_ps(_mm_cmpgt_ps(straights, _mm_set1_ps(straight)));
  const int d = _mm_movemask_ps(_mm_cmpgt_ps(diagonals, _mm_set1_ps(diagonal)));
  return static_cast<unsigned>(s | d << 4);
#else
  unsigned lower = 0;
  for (int i = 0; i < 8; ++i) {
    const auto [dc, dr] = kNeighbourSteps[i];
    if (dist[k + dc + dr * n] > (i < 4 ? straight : diagonal)) lower |= 1u << i;
  }
  return lower;
#endif
}

}  // namespace

DistanceField make_field(uint64_t side, uint64_t target) {
  DistanceField f;
  reset_field(f, side, target);
  return f;
}

NavMoves nav_moves(const std::vector<uint8_t>& cells, uint64_t side) {
  NavMoves out;
  if (cells.size() != side * side) return out;
  std::vector<uint8_t>& moves = out.mask;
  moves.assign(cells.size(), 0);
  const int64_t n = static_cast<int64_t>(side);
  auto free_at = [&](int64_t r, int64_t c) {
    return r >= 0 && r < n && c >= 0 && c < n && !cells[r * n + c];
  };
  for (int64_t r = 0; r < n; ++r)
    for (int64_t c = 0; c < n; ++c) {
      uint8_t m = 0;
      for (int i = 0; i < 8; ++i) {
        const auto [dc, dr] = kNeighbourSteps[i];
        bool ok = free_at(r + dr, c + dc);
        if (dc != 0 && dr != 0) ok = ok && free_at(r, c + dc) && free_at(r + dr, c);
        if (ok) m |= static_cast<uint8_t>(1u << i);
      }
      moves[r * n + c] = m;
    }
  return out;
}

void expand_field(DistanceField& f, const NavMoves& moves, uint64_t side, uint64_t q) {
  if (!field_fits(f, side) || moves.mask.size() != side * side || q >= side * side ||
      side * side > kMaxCells)
    return;
  const int64_t n = static_cast<int64_t>(side);
  float* dist = f.distance.data();
  uint8_t* settled = f.settled.data();
  const uint8_t* move = moves.mask.data();

  // While the ring of whole cost L is walked, a step costs at least L + 1 and
  // below L + 3: it lands in the ring of L + 1 when below L + 2, else in the
  // ring of L + 2. The split is exact in a float while no cost can reach
  // 2^23 (a grid of fewer than 2^22 cells); larger grids take the plain push.
  OpenCells& open = f.open;
  const bool exact_split = side * side < (uint64_t{1} << 22);
  std::vector<OpenCells::Entry>* sooner = nullptr;
  std::vector<OpenCells::Entry>* later = nullptr;
  float split = 0.0f;
  auto push = [&](int64_t nb, float e) __attribute__((always_inline)) {
    if (!exact_split) {
      open_push(open, static_cast<uint64_t>(nb), e);
      return;
    }
    (e < split ? sooner : later)->push_back({static_cast<uint32_t>(nb), e});
    ++open.count;
  };
  // A settled cell holds a cost below the popped whole cost + 1, so the cost
  // test alone turns it away; the move table has already left out steps off
  // the grid, into blocked cells and across blocked corners.
  auto relax = [&](int64_t nb, float e) __attribute__((always_inline)) {
    if (!(dist[nb] > e)) return;
    dist[nb] = e;
    push(nb, e);
  };
  // Neighbour steps in the search's order, as cell offsets.
  int64_t step[8];
  for (int i = 0; i < 8; ++i) step[i] = kNeighbourSteps[i].first + kNeighbourSteps[i].second * n;

  // Entries leave ring by ring, lowest whole cost first, each ring in the
  // order it was filled. Steps from the ring being emptied cost at least one
  // whole unit more, so they land in the other two rings and this one stays
  // as it is while it is walked.
  while (!settled[q] && !open.empty()) {
    const size_t r = open.lowest % 3;
    std::vector<OpenCells::Entry>& ring = open.ring[r];
    sooner = &open.ring[(open.lowest + 1) % 3];
    later = &open.ring[(open.lowest + 2) % 3];
    split = static_cast<float>(open.lowest + 2);
    const OpenCells::Entry* entries = ring.data();
    const uint32_t end = static_cast<uint32_t>(ring.size());
    uint32_t at = open.head[r];
    for (; at < end && !settled[q]; ++at) {
      const OpenCells::Entry top = entries[at];
      --open.count;
      const int64_t k = top.cell;
      const float d = top.cost;
      // Each push lowers the cell's cost, so only its last entry matches it.
      if (d > dist[k]) continue;  // stale
      settled[k] = 1;
      const float straight = d + kStraightCost, diagonal = d + kDiagonalCost;
      const uint8_t m = move[k];
      if (m == 0xFF) {
        // Every step is open, so the cell lies inside the grid's border and
        // its three rows can be read four floats at a time; the eight cost
        // tests are done at once and the lowered neighbours then taken in the
        // search's order (they are eight different cells).
        unsigned lower = lowered_neighbours(dist, k, n, straight, diagonal);
        while (lower != 0) {
          const int i = std::countr_zero(lower);
          lower &= lower - 1;
          const int64_t nb = k + step[i];
          const float e = i < 4 ? straight : diagonal;
          dist[nb] = e;
          push(nb, e);
        }
        continue;
      }
      for (int i = 0; i < 4; ++i)
        if (m & (1u << i)) relax(k + step[i], straight);
      for (int i = 4; i < 8; ++i)
        if (m & (1u << i)) relax(k + step[i], diagonal);
    }
    open.head[r] = at;
    // An emptied ring is recycled only when the search goes on.
    if (at == end && !settled[q] && !open.empty()) {
      ring.clear();
      open.head[r] = 0;
      ++open.lowest;
    }
  }
}

void expand_field(DistanceField& f, const std::vector<uint8_t>& cells, uint64_t side,
                  uint64_t q) {
  if (!field_fits(f, side) || cells.size() != side * side || q >= side * side) return;
  expand_field(f, nav_moves(cells, side), side, q);
}

void expand_field(Sim& sim, uint64_t q) {
  if (sim.path_cache.empty()) return;
  if (sim.nav_moves.mask.size() == sim.nav_cells.size())
    expand_field(sim.path_cache.front(), sim.nav_moves, sim.nav_side, q);
  else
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
  // A full cache drops its last field; the new one takes over its buffers.
  DistanceField fresh;
  if (cache.size() >= kPathCacheSize) {
    fresh = std::move(cache.back());
    cache.resize(kPathCacheSize - 1);
  }
  reset_field(fresh, sim.nav_side, target);
  cache.insert(cache.begin(), std::move(fresh));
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
