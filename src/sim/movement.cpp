// Unit movement: the order step of move, attack-move, patrol, idle and hold,
// the movement step with its temporary speed changes, steering, separation,
// and the map bounds with the push out of walls and water.
#include "sim/movement.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "nav/nav.h"
#include "nav/segment.h"
#include "sim/fog.h"
#include "sim/geometry.h"
#include "sim/tick_phases.h"
#include "sim/unit_grid.h"

namespace brunvalder {

namespace {

// clang-format off
//                                  accel  height turn   bank
constexpr SteerRates kNimble  = {3.5f,  3.5f,  4.2f,  1.0f};
constexpr SteerRates kMedium  = {2.4f,  2.2f,  1.6f,  0.4f};
constexpr SteerRates kCarrier = {1.4f,  1.2f,  0.7f,  0.12f};
constexpr SteerRates kCapital = {1.4f,  1.2f,  0.45f, 0.12f};
constexpr SteerRates kCruiser = {1.4f,  1.2f,  0.85f, 0.12f};

// Buildings never steer; they carry the default (nimble) row.
constexpr std::array<SteerRates, kind::Count> kRates = {
    /*  0 Worker   */ kNimble,
    /*  1 Scout    */ kNimble,
    /*  2 Fighter  */ kNimble,
    /*  3 Frigate  */ kMedium,
    /*  4 Heavy    */ kMedium,
    /*  5 Bomber   */ kMedium,
    /*  6 Support  */ kMedium,
    /*  7 Carrier  */ kCarrier,
    /*  8 Capital  */ kCapital,
    /*  9 Drone    */ kNimble,
    /* 10 Hq       */ kNimble,
    /* 11 Depot    */ kNimble,
    /* 12 Yard     */ kNimble,
    /* 13 Dock     */ kNimble,
    /* 14 Turret   */ kNimble,
    /* 15 Lab      */ kNimble,
    /* 16 Refinery */ kNimble,
    /* 17 Torpedo  */ kMedium,
    /* 18 Escort   */ kMedium,
    /* 19 Cruiser  */ kCruiser,
    /* 20 Hero     */ kNimble,
};
// clang-format on

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

float clampf(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

const SteerRates& steer_rates(UnitKind k) { return k < kind::Count ? kRates[k] : kNimble; }

void steer_unit(Unit& u, const SteerGoal& goal, std::optional<Vec2> face, float dt) {
  const SteerRates& rates = steer_rates(u.kind);
  float cx = 0.0f, cz = 0.0f;
  if (goal.has_point) {
    const float dx = goal.x - u.x, dz = goal.z - u.z;
    const float e = std::sqrt(dx * dx + dz * dz);
    if (e > goal.arrive + 0.05f) {
      const float m = std::fmin((e - goal.arrive) * 0.125f + 0.25f, 1.0f);
      cx = dx / e * u.speed * m;
      cz = dz / e * u.speed * m;
    }
  }
  if (cx != 0.0f || cz != 0.0f) {
    cx += u.push_velocity.x;
    cz += u.push_velocity.z;
    const float len = std::sqrt(cx * cx + cz * cz);
    const float cap = 1.05f * u.speed;
    if (len > cap) {
      cx = cx / len * cap;
      cz = cz / len * cap;
    }
  }
  const float k = std::fmin(rates.acceleration * dt, 1.0f);
  u.velocity.x += k * (cx - u.velocity.x);
  u.velocity.z += k * (cz - u.velocity.z);

  u.push_hold -= dt;
  if (u.push_hold <= 0.0f) {
    u.hover_offset *= 1.0f - std::fmin(0.8f * dt, 1.0f);
    const float decay = 1.0f - std::fmin(4.0f * dt, 1.0f);
    u.push_velocity.x *= decay;
    u.push_velocity.z *= decay;
  }
  const bool flyer = u.is_flyer();
  if (!flyer) u.hover_offset = 0.0f;
  u.height += std::fmin(rates.height_rate * dt, 1.0f) * (u.base_height + u.hover_offset - u.height);

  u.x += dt * u.velocity.x;
  u.z += dt * u.velocity.z;

  const float v2 = u.velocity.x * u.velocity.x + u.velocity.z * u.velocity.z;
  float diff = 0.0f;
  if (face) {
    diff = std::atan2(face->x - u.x, face->z - u.z) - u.facing;
  } else if (v2 > 0.3f) {
    diff = std::atan2(u.velocity.x, u.velocity.z) - u.facing;
  }
  if (!std::isfinite(diff)) diff = 0.0f;
  while (diff > kPi) diff -= kTwoPi;
  while (diff < -kPi) diff += kTwoPi;
  const float turn = rates.turn_rate * dt;
  u.facing += clampf(diff, -turn, turn);

  const float want_bank = flyer ? clampf(-1.2f * diff, -0.7f, 0.7f) * rates.bank_factor : 0.0f;
  u.bank += std::fmin(4.0f * dt, 1.0f) * (want_bank - u.bank);
  u.moving = v2 > 1.0f ? 1 : 0;
}

void basic_order_step(Unit& u, MoveIntent& mv) {
  if (auto* m = std::get_if<OrderMove>(&u.order)) {
    if (dist2(u.x, u.z, m->x, m->z) < 2.2f * 2.2f) {
      u.order = OrderIdle{};
      return;
    }
    mv.goal = Vec2{m->x, m->z};
    mv.arrive = 0.8f;
  } else if (auto* a = std::get_if<OrderAttackMove>(&u.order)) {
    if (dist2(u.x, u.z, a->x, a->z) < 2.2f * 2.2f) {
      u.order = OrderIdle{};
      return;
    }
    mv.goal = Vec2{a->x, a->z};
    mv.arrive = 0.8f;
  } else if (auto* p = std::get_if<OrderPatrol>(&u.order)) {
    const Vec2 end = p->to_second ? Vec2{p->x1, p->z1} : Vec2{p->x0, p->z0};
    mv.goal = end;
    mv.arrive = 0.8f;
    if (dist2(u.x, u.z, end.x, end.z) < 3.0f * 3.0f) p->to_second = p->to_second ? 0 : 1;
  }
}

void movement_step(Sim& sim, Unit& u, const MoveIntent& mv, float dt, bool modifiers) {
  const SteerGoal goal = follow_path(sim, u, mv.goal, mv.arrive, dt);
  const float stored = u.speed;
  if (modifiers) {
    if (sim.time < u.root_until) {
      u.speed = 0.0f;
    } else {
      if (sim.time < u.slow_until) u.speed *= 0.5f;
      // Moors slow ground units by the same falloff that swamps hurt with.
      if (!u.is_flyer()) u.speed *= 1.0f - 0.5f * swamp_intensity(sim.moors, u.x, u.z);
      if (sim.time < u.speed_boost_until) u.speed *= 1.25f;
    }
  }
  steer_unit(u, goal, mv.face, dt);
  u.speed = stored;
}

namespace {

bool separates(const Unit& u) {
  return u.alive && !u.is_building() && u.kind != kind::Drone && !u.docked;
}

bool gathering_worker(const Unit& u) {
  return u.kind == kind::Worker && u.order.index() == order::Gather;
}

struct Disc {
  float x, z, r;
};

}  // namespace

namespace {

// Pushes one overlapping pair apart; true when `a` moved.
bool separate_pair(Unit& a, Unit& b, bool a_fly, bool a_gather) {
  if (a_gather && gathering_worker(b)) return false;
  const bool b_fly = b.is_flyer();
  if (a_fly != b_fly) return false;
  const float rsum = a.radius + b.radius;
  if (a_fly && std::fabs(a.height - b.height) > 0.6f * rsum) return false;
  const float dx = b.x - a.x, dz = b.z - a.z;
  const float d2 = dx * dx + dz * dz;
  const float lim = 0.75f * rsum;
  if (d2 < 0.000001f || d2 >= lim * lim) return false;
  const float d = std::sqrt(d2);
  const float nx = dx / d, nz = dz / d;
  const float overlap = lim - d;
  const bool am = a.velocity.x * a.velocity.x + a.velocity.z * a.velocity.z > 1.0f;
  const bool bm = b.velocity.x * b.velocity.x + b.velocity.z * b.velocity.z > 1.0f;
  float sa, sb;
  if (am && !bm) {
    sa = 0.35f * overlap;
    sb = 0.0f;
  } else if (!am && bm) {
    sa = 0.0f;
    sb = 0.35f * overlap;
  } else {
    const float f = am ? 0.35f : 0.12f;
    sa = f * overlap * b.radius / rsum;
    sb = f * overlap * a.radius / rsum;
  }
  a.x -= nx * sa;
  a.z -= nz * sa;
  b.x += nx * sb;
  b.z += nz * sb;
  return sa != 0.0f;
}

// Below this many movers the pairs are simply all compared.
constexpr size_t kSeparationGridFrom = 64;
constexpr float kSeparationCell = 8.0f;
constexpr float kStaticCell = 16.0f;
// How far a unit may be pushed before its neighbours are gathered again.
constexpr float kSeparationSlack = 2.0f;

}  // namespace

void separate_units(Sim& sim, SearchMode mode) {
  std::vector<Index> movers;
  // Buildings first, then nodes: the order in which a ground mover is pushed
  // out of them.
  std::vector<Disc> statics;
  // Largest radius on the ground and in the air: pairs of different layers
  // never act.
  float rmax[2] = {0.0f, 0.0f}, building_rmax = 0.0f, node_rmax = 0.0f;
  for (Index i = 0; i < sim.units.size(); ++i) {
    const Unit& u = sim.units[i];
    if (separates(u)) {
      movers.push_back(i);
      float& r = rmax[u.is_flyer() ? 1 : 0];
      r = std::fmax(r, u.radius);
    }
    if (u.alive && u.is_building()) {
      statics.push_back({u.x, u.z, u.radius});
      building_rmax = std::fmax(building_rmax, u.radius);
    }
  }
  const size_t building_count = statics.size();
  for (const ResourceNode& n : sim.nodes)
    if (n.active) {
      statics.push_back({n.x, n.z, n.size});
      node_rmax = std::fmax(node_rmax, n.size);
    }

  // With many movers, each unit looks only at the later movers near it. A
  // pair only acts within 0.75 × (rA + rB); the neighbours are gathered again
  // whenever the unit has been pushed more than the slack, and visited in
  // list order, so every pair that acts in the full comparison acts here in
  // the same order with the same positions.
  const bool use_grid = mode == SearchMode::Auto && movers.size() >= kSeparationGridFrom;
  UnitGrid grid(sim.effective_half_size(), kSeparationCell);
  // Buildings and nodes stand still: the same idea with a fixed grid.
  FixedGrid static_grid(use_grid ? sim.effective_half_size() : 1.0f,
                        use_grid ? kStaticCell : 1e9f);
  if (use_grid) {
    grid.reserve(movers.size());
    for (size_t k = 0; k < movers.size(); ++k)
      grid.insert(k, sim.units[movers[k]].x, sim.units[movers[k]].z);
    static_grid.build(statics.size(), [&](size_t k) { return statics[k]; });
  }
  std::vector<Index> near;

  for (size_t ai = 0; ai < movers.size(); ++ai) {
    Unit& a = sim.units[movers[ai]];
    const bool a_fly = a.is_flyer();
    const bool a_gather = gathering_worker(a);
    if (!use_grid) {
      for (size_t bi = ai + 1; bi < movers.size(); ++bi)
        separate_pair(a, sim.units[movers[bi]], a_fly, a_gather);
    } else {
      const float reach =
          0.75f * (a.radius + rmax[a_fly ? 1 : 0]) * 1.001f + kSeparationSlack + 1.0f;
      float ax = a.x, az = a.z;
      size_t last = ai;  // pairs up to this mover are done
      bool again = true;
      bool sifted = true;  // far movers left out of the gathering
      while (again) {
        again = false;
        near.clear();
        // A pair acts only within 0.75 × (rA + rB) on each axis, and `a` stays
        // within the slack of (ax, az) until it gathers again: movers farther
        // than that (with a margin for rounding) are left out before the sort.
        // They would be skipped in the same order without any effect.
        const bool found = grid.visit_box(
            ax - reach, az - reach, ax + reach, az + reach, [&](Index k) {
              if (k <= last) return;
              const Unit& b = sim.units[movers[k]];
              if (!sifted) {
                near.push_back(k);
                return;
              }
              const float keep = 0.75f * (a.radius + b.radius) + kSeparationSlack + 0.05f;
              // A mover at a non-finite position always stays in.
              if (finite2(b.x, b.z) &&
                  (std::fabs(b.x - ax) >= keep || std::fabs(b.z - az) >= keep))
                return;
              near.push_back(k);
            });
        if (!found) {
          for (size_t k = last + 1; k < movers.size(); ++k) near.push_back(k);
        } else {
          std::sort(near.begin(), near.end());
        }
        for (Index bi : near) {
          Unit& b = sim.units[movers[bi]];
          const float bx = b.x, bz = b.z;
          const bool a_moved = separate_pair(a, b, a_fly, a_gather);
          if (b.x != bx || b.z != bz) grid.move(bi, b.x, b.z);
          last = bi;
          // Pushed to a non-finite position by a mover there, `a` acts on
          // every later one it meets: the rest of the same box, unsifted.
          if (sifted && a_moved && !finite2(a.x, a.z)) {
            sifted = false;
            again = true;
            break;
          }
          if (a_moved &&
              (std::fabs(a.x - ax) > kSeparationSlack || std::fabs(a.z - az) > kSeparationSlack)) {
            ax = a.x;
            az = a.z;
            again = true;
            break;
          }
        }
      }
    }
    // Later movers pair only with movers after them.
    if (use_grid) grid.erase(ai);
    if (a_fly) continue;
    // True when the push moved `a`.
    auto push_from = [&a, building_count](size_t k, const Disc& o) {
      const float reach =
          k < building_count ? 0.82f * o.r + 0.5f * a.radius : 0.9f * o.r + 0.4f * a.radius;
      const float vx = a.x - o.x, vz = a.z - o.z;
      const float v2 = vx * vx + vz * vz;
      if (v2 > 0.000001f && v2 < reach * reach) {
        const float v = std::sqrt(v2);
        a.x = o.x + vx / v * reach;
        a.z = o.z + vz / v * reach;
        return true;
      }
      return false;
    };
    if (!use_grid) {
      for (size_t k = 0; k < statics.size(); ++k) push_from(k, statics[k]);
      continue;
    }
    // Nothing beyond the largest reach acts; pushed past the slack, the unit
    // gathers again and goes on after the last one it met.
    const float static_reach =
        std::fmax(0.82f * building_rmax + 0.5f * a.radius, 0.9f * node_rmax + 0.4f * a.radius) *
            1.001f +
        kSeparationSlack + 1.0f;
    float ax = a.x, az = a.z;
    size_t next = 0;  // statics before this one are done
    bool again = true;
    while (again) {
      again = false;
      near.clear();
      const bool found = static_grid.visit_box(
          ax - static_reach, az - static_reach, ax + static_reach, az + static_reach,
          [&near, next](size_t k) {
            if (k >= next) near.push_back(k);
          });
      if (!found) {
        for (size_t k = next; k < statics.size(); ++k) near.push_back(k);
      } else {
        std::sort(near.begin(), near.end());
      }
      for (Index k : near) {
        const bool moved = push_from(k, statics[k]);
        next = k + 1;
        if (moved &&
            (std::fabs(a.x - ax) > kSeparationSlack || std::fabs(a.z - az) > kSeparationSlack)) {
          ax = a.x;
          az = a.z;
          again = true;
          break;
        }
      }
    }
  }
}

void push_out_of_walls(Sim& sim) {
  const float h = sim.effective_half_size();
  // Each segment's box grown by its width: a unit farther than its own
  // clearance (plus a margin) outside the box cannot be within reach of it.
  struct Box {
    float x0, z0, x1, z1;
  };
  std::vector<Box> boxes;
  boxes.reserve(sim.barriers.size());
  for (const Segment& s : sim.barriers)
    boxes.push_back({std::fmin(s.x0, s.x1) - s.width, std::fmin(s.z0, s.z1) - s.width,
                     std::fmax(s.x0, s.x1) + s.width, std::fmax(s.z0, s.z1) + s.width});
  for (Unit& u : sim.units) {
    if (!u.alive || u.is_building() || u.docked) continue;
    u.x = clampf(u.x, -h, h);
    u.z = clampf(u.z, -h, h);
    if (u.is_flyer() || sim.barriers.empty()) continue;
    const float x0 = u.x, z0 = u.z;
    const float clear = 0.8f * u.radius;
    bool moved_any = false;
    for (int pass = 0; pass < 3; ++pass) {
      bool moved = false;
      for (size_t k = 0; k < sim.barriers.size(); ++k) {
        const Box& b = boxes[k];
        const float margin = clear + 1.0f;
        if (u.x < b.x0 - margin || u.x > b.x1 + margin || u.z < b.z0 - margin ||
            u.z > b.z1 + margin)
          continue;
        const Segment& s = sim.barriers[k];
        float cx, cz;
        segment_nearest(s, u.x, u.z, cx, cz);
        const float dx = u.x - cx, dz = u.z - cz;
        const float d = std::sqrt(dx * dx + dz * dz);
        const float need = s.width + clear;
        if (!(d < need)) continue;
        if (d <= 0.0001f) {
          u.x = cx + need;
          u.z = cz;
        } else {
          u.x = cx + dx / d * need;
          u.z = cz + dz / d * need;
        }
        moved = true;
      }
      if (!moved) break;
      moved_any = true;
    }
    if (!moved_any) continue;
    const float mx = u.x - x0, mz = u.z - z0;
    const float ml = std::sqrt(mx * mx + mz * mz);
    if (!(ml > 0.0f)) continue;
    const float nx = mx / ml, nz = mz / ml;
    const float vn = u.velocity.x * nx + u.velocity.z * nz;
    if (vn < 0.0f) {
      u.velocity.x -= nx * vn;
      u.velocity.z -= nz * vn;
    }
  }
}

}  // namespace brunvalder
