// The terrain build: obstacle and zone lists, fog reset, and the grid of
// blocked cells; plus the cell helpers shared by path following.
#include <algorithm>
#include <cmath>

#include "nav/nav.h"
#include "nav/segment.h"
#include "util/numeric.h"

namespace brunvalder {

namespace {

constexpr float kMaxCellsPerSide = 130.0f;
constexpr float kMinCellSize = 5.0f;

// The float clearance of a segment is off by at most a few units in the last
// place of its largest coordinate; this bound is far above that.
constexpr double kRoundingBound = 1e-5;

float cell_centre(uint64_t i, float g, float h) { return (static_cast<float>(i) + 0.5f) * g - h; }

bool blocks(const Segment& s, float x, float z) {
  // A NaN clearance never blocks.
  return segment_clearance(s, x, z) < kNavClearance;
}

// Marks every cell whose centre has a clearance below 3 from s. Only the
// cells within the segment's box, widened by its reach and the rounding bound,
// are tested: nothing outside can be blocked. A segment with a non-finite
// value is tested against every cell, as its clearance has no bound.
void rasterise(const Segment& s, std::vector<uint8_t>& cells, uint64_t n, float g, float h) {
  const double vals[] = {s.x0, s.z0, s.x1, s.z1, s.width, h};
  bool finite = true;
  double largest = 0.0;
  for (double v : vals) {
    finite = finite && std::isfinite(v);
    largest = std::max(largest, std::fabs(v));
  }

  uint64_t c0 = 0, c1 = n - 1, r0 = 0, r1 = n - 1;
  if (finite) {
    // Clearance is distance - width with distance >= 0, so nothing within
    // reach = width + 3 of the segment's box means nothing is blocked. One
    // extra cell of margin on each side as well.
    const double reach = static_cast<double>(s.width) + kNavClearance + largest * kRoundingBound;
    if (reach <= 0.0) return;
    const double dg = g, dh = h;
    const double top = static_cast<double>(n - 1);
    // Cell ranges as doubles first: a box far off the grid must not wrap.
    const double lo_x = std::floor((std::min(s.x0, s.x1) - reach + dh) / dg) - 1.0;
    const double hi_x = std::ceil((std::max(s.x0, s.x1) + reach + dh) / dg) + 1.0;
    const double lo_z = std::floor((std::min(s.z0, s.z1) - reach + dh) / dg) - 1.0;
    const double hi_z = std::ceil((std::max(s.z0, s.z1) + reach + dh) / dg) + 1.0;
    if (hi_x < 0.0 || hi_z < 0.0 || lo_x > top || lo_z > top) return;  // entirely off the grid
    c0 = static_cast<uint64_t>(std::clamp(lo_x, 0.0, top));
    c1 = static_cast<uint64_t>(std::clamp(hi_x, 0.0, top));
    r0 = static_cast<uint64_t>(std::clamp(lo_z, 0.0, top));
    r1 = static_cast<uint64_t>(std::clamp(hi_z, 0.0, top));
  }
  for (uint64_t i = r0; i <= r1; ++i) {
    const float z = cell_centre(i, g, h);
    uint8_t* row = cells.data() + i * n;
    for (uint64_t j = c0; j <= c1; ++j) {
      if (!row[j] && blocks(s, cell_centre(j, g, h), z)) row[j] = 1;
    }
  }
}

uint64_t axis_cell(float v, float origin, float cell_size, uint64_t side) {
  const float f = std::floor((v + origin) / cell_size);
  if (!(f > 0.0f)) return 0;  // negative or NaN
  const float last = static_cast<float>(side - 1);
  if (f > last) return side - 1;
  return static_cast<uint64_t>(f);
}

}  // namespace

void build_terrain(Sim& sim, const maps::MapDef& map) {
  const float h = map.half_size > 1.0f ? map.half_size : 300.0f;
  sim.half_size = h;

  sim.fog = FogGrid{};
  sim.fog.half_size = h;

  sim.barriers.clear();
  sim.water.clear();
  sim.barriers.reserve(map.walls.size() + map.water.size());
  for (const auto& w : map.walls) sim.barriers.push_back({w.x0, w.z0, w.x1, w.z1, w.thickness});
  sim.wall_count = map.walls.size();
  for (const auto& w : map.water) {
    sim.barriers.push_back({w.x0, w.z0, w.x1, w.z1, w.width});
    sim.water.push_back({w.x0, w.z0, w.x1, w.z1, w.width});
  }
  sim.moors.clear();
  for (const auto& c : map.moors) sim.moors.push_back({c.x, c.z, c.r});
  sim.swamps.clear();
  for (const auto& c : map.swamps) sim.swamps.push_back({c.x, c.z, c.r});
  sim.backdrop = static_cast<uint8_t>(map.backdrop);

  std::vector<uint8_t> cells;
  uint64_t n = 0;
  float g = 0.0f;
  if (!sim.barriers.empty()) {
    g = std::max(2.0f * h / kMaxCellsPerSide, kMinCellSize);
    n = sat_cast<uint64_t>(std::ceil(2.0f * h / g));
    cells.assign(n * n, 0);
    if (n > 0) {
      for (const Segment& s : sim.barriers) rasterise(s, cells, n, g, h);
    }
  }
  sim.nav_moves = nav_moves(cells, n);
  sim.nav_cells = std::move(cells);
  sim.nav_side = n;
  sim.nav_cell_size = g;
  sim.nav_origin = h;
  sim.path_cache.clear();
}

bool nav_ready(const Sim& sim) {
  return sim.nav_side > 0 && sim.nav_cells.size() == sim.nav_side * sim.nav_side;
}

uint64_t nav_cell_of(const Sim& sim, float x, float z) {
  const uint64_t n = sim.nav_side;
  const uint64_t col = axis_cell(x, sim.nav_origin, sim.nav_cell_size, n);
  const uint64_t row = axis_cell(z, sim.nav_origin, sim.nav_cell_size, n);
  return row * n + col;
}

Vec2 nav_cell_centre(const Sim& sim, uint64_t cell) {
  const uint64_t n = sim.nav_side;
  return {cell_centre(cell % n, sim.nav_cell_size, sim.nav_origin),
          cell_centre(cell / n, sim.nav_cell_size, sim.nav_origin)};
}

}  // namespace brunvalder
