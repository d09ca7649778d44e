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

// Makes room in ring r for `more` entries after its last one.
[[gnu::noinline]] void grow_ring(OpenCells& open, size_t r, size_t more) {
  std::vector<OpenCells::Entry>& v = open.ring[r];
  if (v.size() - open.fill[r] < more)
    v.resize(std::max(2 * v.size(), open.fill[r] + std::max<size_t>(more, 64)));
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
  for (size_t r = 0; r < 3; ++r) f.open.head[r] = f.open.fill[r] = 0;
  f.open.lowest = 0;
  f.open.count = 0;
  f.target = target;
  if (target < cells && target <= kMaxCells) {
    f.distance[target] = 0.0f;
    grow_ring(f.open, 0, 1);
    f.open.ring[0][f.open.fill[0]++] = {static_cast<uint32_t>(target), 0.0f};
    f.open.count = 1;
  }
}

// Bit i set when neighbour step i of cell k would lower that neighbour's
// cost: dist[nb] > the step's cost. Reads the three rows around k, so k must
// lie at least one row and one cell inside the grid's ends; a column at the
// grid's edge reads cells of the next or previous row, which the caller's
// move mask leaves out.
[[gnu::always_inline]] inline unsigned lowered_neighbours(const float* dist, int64_t k, int64_t n,
                                                          float straight, float diagonal) {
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

namespace {

// Entries of the ring being walked that are settled between two checks of
// the other rings' room.
constexpr size_t kWalkChunk = 64;

// Walks the lowest ring of `f` from its head until q is settled or the ring
// is done; true when q was settled. While the ring of whole cost L is walked,
// a step costs at least L + 1 and below L + 3: it lands in the ring of L + 1
// when below L + 2, else in the ring of L + 2. With kExact the split is taken
// at L + 2, which is exact in a float while no cost can reach 2^23 (a grid of
// fewer than 2^22 cells); larger grids take the ring of the cost's whole part.
// All four straight steps of a cell cost the same, and so do its four
// diagonals, so each group goes to one ring. The rings' ends are kept in
// locals: the settled flags are bytes, and a byte store could alias any field.
template <bool kExact>
bool walk_ring(DistanceField& f, const uint8_t* move, int64_t n, const int64_t (&step)[8],
               uint64_t q) {
  using Entry = OpenCells::Entry;
  OpenCells& open = f.open;
  float* dist = f.distance.data();
  uint8_t* settled = f.settled.data();
  const size_t r = open.lowest % 3;
  const size_t rs = (open.lowest + 1) % 3, rl = (open.lowest + 2) % 3;
  const float split = static_cast<float>(open.lowest + 2);
  auto goes_sooner = [&](float e) {
    if constexpr (kExact) return e < split;
    return static_cast<uint64_t>(e) % 3 == rs;
  };
  const Entry* const entries = open.ring[r].data();
  const size_t end = open.fill[r];
  const size_t head = open.head[r];
  size_t at = head;
  size_t sooner_fill = open.fill[rs], later_fill = open.fill[rl];
  const size_t pushed_before = sooner_fill + later_fill;
  // Cells k with n + 1 <= k < side^2 - n - 1, whose three rows lie in the
  // grid (none below a side of 3).
  const uint64_t side = static_cast<uint64_t>(n);
  const uint64_t inner_span = side >= 3 ? side * side - 2 * side - 2 : 0;
  auto write = [&](Entry* ring, size_t& fill, unsigned bits, int64_t k, float e)
      __attribute__((always_inline)) {
    for (; bits != 0; bits &= bits - 1) {
      const int64_t nb = k + step[std::countr_zero(bits)];
      dist[nb] = e;
      ring[fill++] = {static_cast<uint32_t>(nb), e};
    }
  };
  bool reached = false;
  while (at < end && !reached) {
    // Room for eight steps of every entry of the chunk in both rings.
    const size_t chunk_end = std::min(end, at + kWalkChunk);
    open.fill[rs] = sooner_fill;
    open.fill[rl] = later_fill;
    grow_ring(open, rs, 8 * (chunk_end - at));
    grow_ring(open, rl, 8 * (chunk_end - at));
    Entry* const sooner = open.ring[rs].data();
    Entry* const later = open.ring[rl].data();
    while (at < chunk_end) {
      const Entry top = entries[at++];
      const int64_t k = top.cell;
      const float d = top.cost;
      // Each push lowers the cell's cost, so only its last entry matches it.
      if (d > dist[k]) continue;  // stale
      settled[k] = 1;
      const float straight = d + kStraightCost, diagonal = d + kDiagonalCost;
      // A settled cell holds a cost below the popped whole cost + 1, so the
      // cost test alone turns it away; the move mask has already left out
      // steps off the grid, into blocked cells and across blocked corners.
      const unsigned m = move[k];
      unsigned lower = 0;
      if (static_cast<uint64_t>(k - n - 1) < inner_span) [[likely]] {
        // Away from the first and last row the three rows around the cell
        // are read four floats at a time.
        lower = lowered_neighbours(dist, k, n, straight, diagonal) & m;
      } else {
        for (int i = 0; i < 8; ++i)
          if ((m >> i & 1u) && dist[k + step[i]] > (i < 4 ? straight : diagonal))
            lower |= 1u << i;
      }
      // The lowered neighbours are eight different cells, written in the
      // search's order: the straight steps, then the diagonals.
      if (goes_sooner(straight)) [[likely]]
        write(sooner, sooner_fill, lower & 0x0Fu, k, straight);
      else
        write(later, later_fill, lower & 0x0Fu, k, straight);
      if (goes_sooner(diagonal))
        write(sooner, sooner_fill, lower & 0xF0u, k, diagonal);
      else
        write(later, later_fill, lower & 0xF0u, k, diagonal);
      if (k == static_cast<int64_t>(q)) {
        reached = true;
        break;
      }
    }
  }
  open.fill[rs] = sooner_fill;
  open.fill[rl] = later_fill;
  open.head[r] = at;
  open.count = open.count - (at - head) + (sooner_fill + later_fill - pushed_before);
  return reached;
}

}  // namespace

void expand_field(DistanceField& f, const NavMoves& moves, uint64_t side, uint64_t q) {
  if (!field_fits(f, side) || moves.mask.size() != side * side || q >= side * side ||
      side * side > kMaxCells)
    return;
  const int64_t n = static_cast<int64_t>(side);
  const bool exact_split = side * side < (uint64_t{1} << 22);
  // Neighbour steps in the search's order, as cell offsets.
  int64_t step[8];
  for (int i = 0; i < 8; ++i) step[i] = kNeighbourSteps[i].first + kNeighbourSteps[i].second * n;

  // Entries leave ring by ring, lowest whole cost first, each ring in the
  // order it was filled. Steps from the ring being emptied cost at least one
  // whole unit more, so they land in the other two rings and this one stays
  // as it is while it is walked.
  OpenCells& open = f.open;
  while (!f.settled[q] && open.count != 0) {
    const bool reached = exact_split ? walk_ring<true>(f, moves.mask.data(), n, step, q)
                                     : walk_ring<false>(f, moves.mask.data(), n, step, q);
    // An emptied ring is recycled only when the search goes on.
    const size_t r = open.lowest % 3;
    if (!reached && open.head[r] == open.fill[r] && open.count != 0) {
      open.head[r] = open.fill[r] = 0;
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
