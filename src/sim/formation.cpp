// Block formations for group moves, patrol goals, push_clear and the nearest
// main building.
#include "sim/formation.h"

#include <cmath>
#include <limits>

#include "nav/segment.h"
#include "sim/geometry.h"
#include "sim/orders.h"

namespace brunvalder {

namespace {

float clampf(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

// Segments are handled one after another on the already moved point, so leaving one can push it
// into another. The passes repeat until one moves nothing; after the third the point is returned
// as it is, even if it still lies within a segment's reach.
Vec2 push_clear(const Sim& sim, Vec2 p, float clearance) {
  for (int pass = 0; pass < 3; ++pass) {
    bool moved = false;
    for (const Segment& s : sim.barriers) {
      float qx, qz;
      segment_nearest(s, p.x, p.z, qx, qz);
      const float r = s.width + clearance;
      const float dx = p.x - qx, dz = p.z - qz;
      const float d = std::sqrt(dx * dx + dz * dz);
      // A NaN distance also lands here, so a point that is not finite comes back unchanged.
      if (!(r > d)) continue;
      if (d > 1e-4f) {
        p = {qx + r * dx / d, qz + r * dz / d};
      } else {
        // On the segment's own line there is no direction to push along and dividing by d would
        // blow up, so +x is taken.
        p = {qx + r, qz};
      }
      moved = true;
    }
    if (!moved) break;
  }
  return p;
}

void move_group(Sim& sim, const std::vector<Index>& list, float x, float z, bool attack_move) {
  std::vector<Index> kept;
  for (Index i : list)
    if (i < sim.units.size() && sim.units[i].alive && !sim.units[i].is_building() &&
        sim.units[i].kind != kind::Drone)
      kept.push_back(i);
  if (kept.empty() || !finite2(x, z)) return;

  const size_t n = kept.size();
  // Five units give 3 columns and 2 rows. Slots fill row by row, so k = 4 gets column 1, row 1,
  // and a short last row is not centred.
  const size_t cols = static_cast<size_t>(std::ceil(std::sqrt(static_cast<float>(n))));
  const size_t rows = (n + cols - 1) / cols;
  float rsum = 0.0f, cx = 0.0f, cz = 0.0f;
  for (Index i : kept) {
    rsum += sim.units[i].radius;
    cx += sim.units[i].x;
    cz += sim.units[i].z;
  }
  const float nf = static_cast<float>(n);
  // Mean radius sets the grid: 2 gives 5.2, while 1 would give 2.6 and is raised to 4.5.
  const float spacing = std::fmax(2.6f * (rsum / nf), 4.5f);
  cx /= nf;
  cz /= nf;
  // The angle is measured from +z, so (s, c) is the unit vector from the group's centre to the
  // goal. With both at the same point atan2 yields 0 and the block faces +z.
  const float a = std::atan2(x - cx, z - cz);
  const float s = std::sin(a), c = std::cos(a);
  const float h = sim.effective_half_size();
  const float half_cols = static_cast<float>(cols - 1) / 2.0f;
  const float half_rows = static_cast<float>(rows - 1) / 2.0f;
  for (size_t k = 0; k < n; ++k) {
    const float col = static_cast<float>(k % cols), row = static_cast<float>(k / cols);
    const float ox = (col - half_cols) * spacing;
    // Row 0 gets the positive offset along the travel direction, so the first units of the list
    // stand in front.
    const float oz = -(row - half_rows) * spacing;
    Vec2 slot{x + ox * c + oz * s, z - ox * s + oz * c};
    slot.x = clampf(slot.x, 5.0f - h, h - 5.0f);
    slot.z = clampf(slot.z, 5.0f - h, h - 5.0f);
    Unit& u = sim.units[kept[k]];
    // Pushing comes after the clamp, so clearance from walls wins over the 5 unit border margin.
    slot = push_clear(sim, slot, u.radius + 1.0f);
    if (attack_move)
      replace_order(sim, u, OrderAttackMove{slot.x, slot.z, 0});
    else
      replace_order(sim, u, OrderMove{slot.x, slot.z, 0});
    u.target.reset();
  }
}

// The result has one goal per list entry, in list order, even for an index out of range, which
// gets the point (x, z) itself before clamping and pushing.
std::vector<Vec2> patrol_goals(const Sim& sim, const std::vector<Index>& list, float x, float z) {
  std::vector<Vec2> goals;
  float cx = 0.0f, cz = 0.0f;
  size_t n = 0;
  for (Index i : list)
    if (i < sim.units.size()) {
      cx += sim.units[i].x;
      cz += sim.units[i].z;
      ++n;
    }
  if (n > 0) {
    cx /= static_cast<float>(n);
    cz /= static_cast<float>(n);
  }
  const float h = sim.effective_half_size();
  for (Index i : list) {
    float ox = 0.0f, oz = 0.0f;
    if (i < sim.units.size()) {
      ox = sim.units[i].x - cx;
      oz = sim.units[i].z - cz;
    }
    const float l2 = ox * ox + oz * oz;
    // 196 is 14 squared. An offset of (30, 40) has length 50 and shrinks to (8.4, 11.2), keeping
    // its direction.
    if (l2 > 196.0f) {
      const float l = std::sqrt(l2);
      ox = ox / l * 14.0f;
      oz = oz / l * 14.0f;
    }
    Vec2 g{clampf(x + ox, -h, h), clampf(z + oz, -h, h)};
    goals.push_back(push_clear(sim, g, 2.0f));
  }
  return goals;
}

std::optional<Index> nearest_main_building(const Sim& sim, Index player, float x, float z) {
  std::optional<Index> best;
  float best_d2 = std::numeric_limits<float>::max();
  for (Index j = 0; j < sim.units.size(); ++j) {
    const Unit& u = sim.units[j];
    if (!u.alive || u.owner != player || u.kind != kind::Hq || !u.complete) continue;
    const float d2 = dist2(u.x, u.z, x, z);
    // The strict comparison leaves ties with the lower index.
    if (d2 < best_d2) {
      best = j;
      best_d2 = d2;
    }
  }
  return best;
}

}  // namespace brunvalder
