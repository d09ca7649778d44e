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

// Segments with coordinates this large (or not finite) are tested against every
// cell: the bounding-box shortcut below relies on small rounding errors.
constexpr double kBoxLimit = 1e6;

float cell_centre(uint64_t i, float g, float h) { return (static_cast<float>(i) + 0.5f) * g - h; }

bool blocks(const Segment& s, float x, float z) {
  // A NaN clearance never blocks.
  return segment_clearance(s, x, z) < kNavClearance;
}

// Marks every cell whose centre has a clearance below 3 from s.
void rasterise(const Segment& s, std::vector<uint8_t>& cells, uint64_t n, float g, float h) {
  const double vals[] = {s.x0, s.z0, s.x1, s.z1, s.width, h};
  bool small = true;
  for (double v : vals) small = small && std::isfinite(v) && std::fabs(v) <= kBoxLimit;

  uint64_t c0 = 0, c1 = n - 1, r0 = 0, r1 = n - 1;
  if (small) {
    // Clearance is distance - width with distance >= 0, so nothing within
    // reach = width + 3 of the segment's box means nothing is blocked. One
    // extra cell of margin swallows every rounding error.
    const double reach = static_cast<double>(s.width) + kNavClearance;
    if (reach <= 0.0) return;
    const double dg = g, dh = h;
    auto lo = [&](double v) {
      const double c = std::floor((v - reach + dh) / dg) - 1.0;
      return static_cast<uint64_t>(std::clamp(c, 0.0, static_cast<double>(n - 1)));
    };
    auto hi = [&](double v) {
      const double c = std::ceil((v + reach + dh) / dg) + 1.0;
      return static_cast<uint64_t>(std::clamp(c, 0.0, static_cast<double>(n - 1)));
    };
    c0 = lo(std::min(s.x0, s.x1));
    c1 = hi(std::max(s.x0, s.x1));
    r0 = lo(std::min(s.z0, s.z1));
    r1 = hi(std::max(s.z0, s.z1));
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
