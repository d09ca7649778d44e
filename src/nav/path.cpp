// Line tests and path following: the waypoint a ground unit heads for is taken
// from the target's cached distance field, as far along its descent as the
// unit can see in a straight line.
#include <algorithm>
#include <cmath>

#include "nav/nav.h"
#include "nav/segment.h"

namespace brunvalder {

namespace {

// Cells the descent looks ahead at most.
constexpr int kDescentSteps = 60;
// A unit this close to its waypoint picks the next one.
constexpr float kWaypointReach = 3.0f;
// A target that moved further than this needs a new waypoint.
constexpr float kTargetMoved = 3.0f;
// The steering aims this far past a waypoint so that it does not brake there.
constexpr float kOvershoot = 6.0f;

float length(float x, float z) { return std::sqrt(x * x + z * z); }

bool is_waypoint_flyer(const Unit& u) { return is_flyer(u.kind, u.faction); }

float clearance_of(const Unit& u) { return std::min(0.8f * u.radius, 4.0f); }

// Waypoint along the field's steepest descent from cell uc: the last cell of
// the first run of cells the unit can reach in a straight line.
Vec2 descend(const Sim& sim, const DistanceField& f, uint64_t uc, uint64_t tc, Vec2 u, Vec2 t,
             float c) {
  const int64_t n = static_cast<int64_t>(sim.nav_side);
  const float* dist = f.distance.data();
  uint64_t cur = uc;
  Vec2 seen{};
  bool seen_last = false;
  for (int steps = 0;;) {
    if (cur == tc) {
      if (line_clear(sim.barriers, u.x, u.z, t.x, t.z, c)) return t;
      return seen_last ? seen : nav_cell_centre(sim, tc);
    }
    const int64_t row = static_cast<int64_t>(cur) / n, col = static_cast<int64_t>(cur) % n;
    uint64_t best = cur;
    float best_d = dist[cur];
    for (int64_t r = row - 1; r <= row + 1; ++r) {
      if (r < 0 || r >= n) continue;
      for (int64_t cc = col - 1; cc <= col + 1; ++cc) {
        if (cc < 0 || cc >= n || (r == row && cc == col)) continue;
        const uint64_t k = static_cast<uint64_t>(r * n + cc);
        if (dist[k] < best_d) {
          best = k;
          best_d = dist[k];
        }
      }
    }
    if (best == cur) return seen_last ? seen : nav_cell_centre(sim, cur);
    const Vec2 centre = nav_cell_centre(sim, best);
    if (line_clear(sim.barriers, u.x, u.z, centre.x, centre.z, c)) {
      seen = centre;
      seen_last = true;
    } else if (seen_last) {
      return seen;
    }
    cur = best;
    if (++steps == kDescentSteps) return seen_last ? seen : nav_cell_centre(sim, cur);
  }
}

// For a unit cut off from the field: the reached cell of least distance within
// two cells of it, or the target itself.
Vec2 nearest_reached(const Sim& sim, const DistanceField& f, uint64_t uc, Vec2 t) {
  const int64_t n = static_cast<int64_t>(sim.nav_side);
  const int64_t row = static_cast<int64_t>(uc) / n, col = static_cast<int64_t>(uc) % n;
  std::optional<uint64_t> best;
  float best_d = kUnreached;
  for (int64_t r = row - 2; r <= row + 2; ++r) {
    if (r < 0 || r >= n) continue;
    for (int64_t c = col - 2; c <= col + 2; ++c) {
      if (c < 0 || c >= n) continue;
      const uint64_t k = static_cast<uint64_t>(r * n + c);
      const float d = f.distance[k];
      if (d < kUnreached && (!best || d < best_d)) {
        best = k;
        best_d = d;
      }
    }
  }
  return best ? nav_cell_centre(sim, *best) : t;
}

Vec2 choose_waypoint(Sim& sim, const Unit& unit, Vec2 u, Vec2 t) {
  const float c = clearance_of(unit);
  if (!nav_ready(sim) || line_clear(sim.barriers, u.x, u.z, t.x, t.z, c)) return t;

  uint64_t tc = nav_cell_of(sim, t.x, t.z);
  if (sim.nav_cells[tc]) {
    if (auto free = nearest_free_cell(sim, tc)) tc = *free;
  }
  DistanceField& f = path_field(sim, tc);
  const uint64_t uc = nav_cell_of(sim, u.x, u.z);
  expand_field(sim, uc);  // works on f, now the front field
  if (!(f.distance[uc] < kUnreached)) return nearest_reached(sim, f, uc, t);
  return descend(sim, f, uc, tc, u, t, c);
}

}  // namespace

bool line_clear(const std::vector<Segment>& segments, float ax, float az, float bx, float bz,
                float c) {
  const Segment ab{ax, az, bx, bz, 0.0f};
  const float dx = bx - ax, dz = bz - az;
  for (const Segment& s : segments) {
    const float r = c + s.width;
    if (std::min(s.x0, s.x1) - r > std::max(ax, bx) || std::max(s.x0, s.x1) + r < std::min(ax, bx) ||
        std::min(s.z0, s.z1) - r > std::max(az, bz) || std::max(s.z0, s.z1) + r < std::min(az, bz))
      continue;
    const float sx = s.x1 - s.x0, sz = s.z1 - s.z0;
    const float cross = dx * sz - dz * sx;
    float d;
    bool crossing = false;
    if (std::fabs(cross) > 1e-6f) {
      const float wx = s.x0 - ax, wz = s.z0 - az;
      const float t = (wx * sz - wz * sx) / cross;
      const float u = (wx * dz - wz * dx) / cross;
      crossing = t >= 0.0f && t <= 1.0f && u >= 0.0f && u <= 1.0f;
    }
    if (crossing) {
      d = 0.0f;
    } else {
      d = std::min({segment_distance(s, ax, az), segment_distance(s, bx, bz),
                    segment_distance(ab, s.x0, s.z0), segment_distance(ab, s.x1, s.z1)});
    }
    if (d - s.width <= c) return false;
  }
  return true;
}

SteerGoal follow_path(Sim& sim, Unit& unit, std::optional<Vec2> goal, float arrive, float dt) {
  if (!goal) return SteerGoal{false, 0.0f, 0.0f, arrive};
  const Vec2 t = *goal;
  const SteerGoal straight{true, t.x, t.z, arrive};
  if (sim.barriers.empty() || is_waypoint_flyer(unit)) return straight;

  const Vec2 u{unit.x, unit.z};
  if (length(t.x - u.x, t.z - u.z) <= arrive + 0.5f) return straight;

  unit.repath_timer -= dt;
  if (unit.repath_timer <= 0.0f ||
      length(unit.path_target.x - t.x, unit.path_target.z - t.z) > kTargetMoved ||
      length(unit.waypoint.x - u.x, unit.waypoint.z - u.z) < kWaypointReach) {
    unit.waypoint = choose_waypoint(sim, unit, u, t);
    unit.path_target = t;
    unit.repath_timer = 0.3f + 0.1f * (unit.bob_phase - std::trunc(unit.bob_phase));
  }

  const Vec2 g = unit.waypoint;
  if (length(g.x - t.x, g.z - t.z) <= 0.1f) return straight;
  const float dx = g.x - u.x, dz = g.z - u.z;
  const float len = length(dx, dz);
  float ux = 0.0f, uz = 0.0f;
  if (len != 0.0f && std::isfinite(len)) {
    ux = dx / len;
    uz = dz / len;
  }
  return SteerGoal{true, g.x + kOvershoot * ux, g.z + kOvershoot * uz, 0.0f};
}

}  // namespace brunvalder
