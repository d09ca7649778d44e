// Per-tick upkeep: the supply recount, the stuck nudge, the look-ahead
// avoidance of moving units, and the regeneration and timers of each unit.
#include <algorithm>
#include <cmath>
#include <vector>

#include "sim/geometry.h"
#include "sim/rng.h"
#include "sim/tables.h"
#include "sim/tick_phases.h"
#include "sim/unit_grid.h"

namespace brunvalder {

void recount_supply(Sim& sim) {
  for (Player& p : sim.players) p.supply_used = p.supply_cap = 0;
  for (const Unit& u : sim.units) {
    if (!u.alive || u.owner >= sim.players.size()) continue;
    Player& p = sim.players[u.owner];
    if (!u.is_building()) {
      p.supply_used += static_cast<int32_t>(kind_stats(u.kind).supply);
      continue;
    }
    if (u.complete) p.supply_cap += static_cast<int32_t>(kind_stats(u.kind).supply_given);
    if (u.producing && !u.queue.empty())
      p.supply_used += static_cast<int32_t>(kind_stats(u.queue.front().kind).supply);
  }
  for (Player& p : sim.players)
    if (p.supply_cap > kSupplyCapMax) p.supply_cap = kSupplyCapMax;
}

namespace {

bool has_goal_order(const Order& o) {
  switch (o.index()) {
    case order::Move:
    case order::AttackMove:
    case order::Build:
    case order::Patrol:
      return true;
    default:
      return false;
  }
}

bool heavy_hull(UnitKind k) {
  return k == kind::Carrier || k == kind::Capital || k == kind::Cruiser;
}

// Cell size of the grids that find obstacles and blockers ahead of a mover,
// and the number of movers from which they pay off.
constexpr float kAvoidCell = 8.0f;
constexpr size_t kAvoidGridFrom = 64;

struct Obstacle {
  float x, z, r;
};

struct MoverSnap {
  Index index;
  float x, z, vx, vz, radius, height, speed;
  uint8_t layer;
  bool worker;
};

}  // namespace

void stuck_nudge(Sim& sim, float dt) {
  for (Unit& u : sim.units) {
    if (!u.alive || u.is_building() || u.kind == kind::Drone || u.docked || u.target ||
        !has_goal_order(u.order)) {
      u.stuck_time = 0.0f;
      continue;
    }
    const Vec2 goal = *order_point(u.order);
    const float dx = goal.x - u.x, dz = goal.z - u.z;
    const float d = std::sqrt(dx * dx + dz * dz);
    const float v = std::sqrt(u.velocity.x * u.velocity.x + u.velocity.z * u.velocity.z);
    if (d > u.radius + 5.0f && v < 0.15f * u.speed)
      u.stuck_time += dt;
    else
      u.stuck_time = std::fmax(u.stuck_time - 2.0f * dt, 0.0f);
    if (u.stuck_time > 1.2f) {
      u.stuck_time = 0.0f;
      const float side = rng_draw() < 0.5f ? -1.0f : 1.0f;
      if (d > 0.0f) {
        u.push_velocity = {side * u.speed * (-dz / d), side * u.speed * (dx / d)};
      } else {
        u.push_velocity = {0.0f, 0.0f};
      }
      if (u.kind == kind::Capital) u.hover_offset = std::fmin(0.5f * u.radius + 10.0f, 14.0f);
      u.push_hold = 1.5f;
    }
  }
}

void lookahead_avoidance(Sim& sim, SearchMode mode) {
  const float half = sim.effective_half_size();
  std::vector<Obstacle> obstacles;
  for (const ResourceNode& n : sim.nodes)
    if (n.active) obstacles.push_back({n.x, n.z, 0.9f * n.size});
  for (const Unit& u : sim.units)
    if (u.alive && u.is_building()) obstacles.push_back({u.x, u.z, 0.85f * u.radius});
  float obstacle_rmax = 0.0f;
  for (const Obstacle& o : obstacles) obstacle_rmax = std::fmax(obstacle_rmax, o.r);

  std::vector<MoverSnap> movers;
  for (Index i = 0; i < sim.units.size(); ++i) {
    const Unit& u = sim.units[i];
    if (!u.alive || u.is_building() || u.kind == kind::Drone || u.docked) continue;
    movers.push_back({i, u.x, u.z, u.velocity.x, u.velocity.z, u.radius, u.height, u.speed,
                      static_cast<uint8_t>(u.kind == kind::Capital ? 1 : 0),
                      u.kind == kind::Worker});
  }
  // Largest radius per layer: a blocker is only looked for in the mover's own.
  float mover_rmax[2] = {0.0f, 0.0f};
  for (const MoverSnap& m : movers) mover_rmax[m.layer] = std::fmax(mover_rmax[m.layer], m.radius);

  // With many movers, obstacles and blockers are looked up by position.
  const bool use_grid = mode == SearchMode::Auto && movers.size() >= kAvoidGridFrom;
  FixedGrid obstacle_grid(use_grid ? half : 1.0f, use_grid ? kAvoidCell : 1e9f);
  FixedGrid mover_grid(use_grid ? half : 1.0f, use_grid ? kAvoidCell : 1e9f);
  if (use_grid) {
    obstacle_grid.build(obstacles.size(), [&](size_t k) { return obstacles[k]; });
    mover_grid.build(movers.size(), [&](size_t k) { return movers[k]; });
  }

  // Calls f for the candidates in the corridor ahead of the mover: the
  // points within `lateral` of its line of motion between t0 and t1 along
  // it; for the whole list, in order, when the grid cannot answer.
  // With every position finite the nearest-ahead choice below is a strict
  // order on (a, list position), so candidates may come in any order; with a
  // non-finite position the whole list is scanned to keep the first-found rule.
  auto for_corridor = [use_grid](const FixedGrid& grid, size_t count, const MoverSnap& m, float ux,
                                 float uz, float t0, float t1, float lateral, auto&& f) {
    // A small margin keeps candidates whose rounded tests just pass.
    const float e = lateral * 1.001f + 1.0f;
    const float ax = m.x + ux * t0, az = m.z + uz * t0;
    const float bx = m.x + ux * t1, bz = m.z + uz * t1;
    if (use_grid && !grid.has_loose() &&
        grid.visit_box(std::fmin(ax, bx) - e, std::fmin(az, bz) - e, std::fmax(ax, bx) + e,
                       std::fmax(az, bz) + e, f))
      return;
    for (size_t k = 0; k < count; ++k) f(k);
  };
  // Strictly nearer, or as near and earlier in the list.
  auto ahead_of = [](float a, Index k, float best_a, Index best_k) {
    return a < best_a || (a == best_a && k < best_k);
  };

  for (size_t mi = 0; mi < movers.size(); ++mi) {
    const MoverSnap& m = movers[mi];
    const float s = std::sqrt(m.vx * m.vx + m.vz * m.vz);
    if (!(s >= 0.6f)) continue;
    Unit& u = sim.units[m.index];
    const float ux = m.vx / s, uz = m.vz / s;
    const float r = m.radius, h = m.height;
    const float look = 2.0f * r + 1.6f * s + 4.0f;

    if (m.layer == 0) {
      const Obstacle* best = nullptr;
      Index best_k = 0;
      float best_a = 0.0f;
      for_corridor(obstacle_grid, obstacles.size(), m, ux, uz, -0.3f * obstacle_rmax - 1.0f,
                   look + obstacle_rmax + 1.0f, 0.8f * r + obstacle_rmax + 1.0f, [&](size_t k) {
                     const Obstacle& o = obstacles[k];
                     const float cx = o.x - m.x, cz = o.z - m.z;
                     const float a = ux * cx + uz * cz;
                     if (a <= -0.3f * o.r || a > look + o.r) return;
                     const float lx = cx - a * ux, lz = cz - a * uz;
                     if (std::sqrt(lx * lx + lz * lz) > 0.8f * r + o.r + 1.0f) return;
                     if (!best || ahead_of(a, k, best_a, best_k)) {
                       best = &o;
                       best_k = k;
                       best_a = a;
                     }
                   });
      if (best) {
        const float dx = best->x - m.x, dz = best->z - m.z;
        const float side = ux * dz > uz * dx ? -1.0f : 1.0f;
        float w = 1.0f - std::fmax(best_a, 0.0f) / (look + best->r);
        w = w < 0.2f ? 0.2f : (w > 1.0f ? 1.0f : w);
        const float k = side * s * 1.1f * w;
        u.push_velocity = {k * -uz, k * ux};
        u.push_hold = 0.7f;
      }
    }

    const bool gathering = u.order.index() == order::Gather;
    const MoverSnap* block = nullptr;
    Index block_k = 0;
    float block_a = 0.0f, block_l = 0.0f;
    const float rmax = mover_rmax[m.layer];
    for_corridor(mover_grid, movers.size(), m, ux, uz, -1.0f, look + rmax + 1.0f, r + rmax + 1.0f,
                 [&](size_t bi) {
                   if (bi == mi) return;
                   const MoverSnap& b = movers[bi];
                   if (b.layer != m.layer) return;
                   if (gathering && b.worker) return;
                   const float qx = b.x - m.x, qz = b.z - m.z;
                   const float a = ux * qx + uz * qz;
                   if (a <= 0.0f || a > look + b.radius) return;
                   // The cheap tests first: a group marching together is
                   // mostly left out by the speed test.
                   if (ux * b.vx + uz * b.vz >= 0.85f * s) return;
                   if (std::fabs(h - b.height) > 0.8f * (r + b.radius)) return;
                   const float lx = qx - a * ux, lz = qz - a * uz;
                   const float l = std::sqrt(lx * lx + lz * lz);
                   if (l > r + b.radius + 1.0f) return;
                   if (!block || ahead_of(a, bi, block_a, block_k)) {
                     block = &b;
                     block_k = bi;
                     block_a = a;
                     block_l = l;
                   }
                 });
    if (!block) continue;
    const float dx = block->x - m.x, dz = block->z - m.z;
    const float side = ux * dz > uz * dx ? -1.0f : 1.0f;
    const float rb = block->radius;
    float w = (1.0f - block_a / (look + rb)) * (1.0f - 0.7f * block_l / (r + rb + 1.0f));
    w = w < 0.0f ? 0.0f : (w > 1.0f ? 1.0f : w);
    const float f = heavy_hull(u.kind) ? 0.9f : 0.55f;
    const float k = side * s * f * w;
    u.push_velocity.x += k * -uz;
    u.push_velocity.z += k * ux;
    // While a blocker stays ahead the push keeps growing; beyond what steering
    // can use it would only spin the unit around its goal.
    const float cap = 1.05f * u.speed;
    const float len =
        std::sqrt(u.push_velocity.x * u.push_velocity.x + u.push_velocity.z * u.push_velocity.z);
    if (len > cap) {
      u.push_velocity.x = u.push_velocity.x / len * cap;
      u.push_velocity.z = u.push_velocity.z / len * cap;
    }
    if (m.layer == 1) {
      float sep = r + rb;
      if (heavy_hull(u.kind)) sep *= 0.45f;
      const float hb = block->height;
      const float want = (hb > h ? hb - sep : hb + sep) - u.base_height;
      u.hover_offset = want < -6.0f ? -6.0f : (want > 12.0f ? 12.0f : want);
    }
    u.push_hold = 0.6f;
  }
}

void unit_upkeep(Sim& sim, Unit& u, float dt) {
  const Player* owner = u.owner < sim.players.size() ? &sim.players[u.owner] : nullptr;
  const uint32_t up = owner ? owner->upgrades : 0u;
  if (u.shield_max > 0.0f) {
    const bool blessed = u.faction == faction::Menschen && (up >> 9 & 1u);
    const float delay = blessed ? 2.0f : 6.0f;
    const float rate = blessed ? 0.24f : 0.08f;
    if (sim.time - u.last_hit_time > delay)
      u.shield = std::fmin(u.shield + rate * u.shield_max * dt, u.shield_max);
  }
  if (u.faction == faction::Elfen && u.hp < u.hp_max) {
    const float r = (up >> 10 & 1u) ? 0.036f : 0.012f;
    u.hp = std::fmin(u.hp + std::fmin(r * u.hp_max, r * 500.0f) * dt, u.hp_max);
  }
  u.attack_cooldown -= sim.time < u.haste_until ? 1.5f * dt : dt;
  u.ability_cooldown[0] = std::fmax(u.ability_cooldown[0] - dt, 0.0f);
  u.ability_cooldown[1] = std::fmax(u.ability_cooldown[1] - dt, 0.0f);
  u.shield_flash = std::fmax(u.shield_flash - dt, 0.0f);
}

void building_upkeep(Sim& sim, Unit& b, float dt) {
  // shield_flash decays in the building step for every building, finished or not.
  if (b.shield_max > 0.0f && sim.time - b.last_hit_time > 8.0f)
    b.shield = std::fmin(b.shield + 0.05f * b.shield_max * dt, b.shield_max);
  if (b.faction == faction::Elfen && b.hp < b.hp_max)
    b.hp = std::fmin(b.hp + 0.006f * b.hp_max * dt, b.hp_max);
}

}  // namespace brunvalder
