// Construction and expansion: which buildings a computer player orders in a
// think step, where ai_build places them around the base, the Refinery
// beside a well, and a second Hq at a free gold field.
#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "ai/ai.h"
#include "ai/rules.h"
#include "sim/economy.h"
#include "sim/geometry.h"
#include "sim/orders.h"
#include "sim/rng.h"
#include "sim/spawn.h"
#include "sim/tables.h"

namespace brunvalder {

namespace {

// When this many random spots all fail, ai_build orders nothing; a rule whose conditions still
// hold asks again at a later think step.
constexpr int kPlacementTries = 60;
constexpr float kTwoPi = 6.2831855f;
// A Refinery goes only to a well closer than 110 to the base.
constexpr float kWellReach2 = 12100.0f;
// A gold field with a main building closer than this to its centre is taken.
constexpr float kFieldTaken = 45.0f;

// Reads the live unit list, since ai_build receives no step lists. Busy workers are included;
// nearest_free_worker drops those that already build. Ascending index order means that the lower
// index wins when two workers are equally near.
std::vector<Index> own_workers(const Sim& sim, Index player) {
  std::vector<Index> out;
  for (Index i = 0; i < sim.units.size(); ++i) {
    const Unit& u = sim.units[i];
    if (u.alive && u.owner == player && u.kind == kind::Worker) out.push_back(i);
  }
  return out;
}

// Both stocks must cover the price, and an exact match is enough. Nothing is deducted here.
bool can_pay_for(const Player& p, UnitKind k) {
  return p.gold >= gold_cost(p.faction, k) && p.oil >= oil_cost(p.faction, k);
}

// Buildings still under construction do not count, unlike in count_kind; rules use this where a
// finished building is the precondition.
bool has_complete(const Sim& sim, Index player, UnitKind k) {
  for (const Unit& u : sim.units)
    if (u.alive && u.owner == player && u.kind == k && u.complete) return true;
  return false;
}

// Key with the total order of 32-bit floats.
int32_t total_order_key(float f) {
  // As integers, the bits of negative floats rise with magnitude, so the lower 31 bits are flipped
  // to reverse them: -2 then sorts below -1, and -0 gets key -1, just below +0 with key 0. NaN
  // gets a fixed place too, which keeps a sort comparator consistent where a plain float
  // comparison would not.
  const int32_t b = std::bit_cast<int32_t>(f);
  return b < 0 ? b ^ 0x7fffffff : b;
}

}  // namespace

// The builder is the free worker nearest to the base, chosen before any spot is known, so no
// random numbers are drawn when payment or builder is lacking. The first spot that can be built on
// wins.
void ai_build(Sim& sim, Index player, UnitKind k, Index base, bool front) {
  if (player >= sim.players.size() || base >= sim.units.size()) return;
  if (!can_pay_for(sim.players[player], k)) return;
  const Unit& b = sim.units[base];
  const auto builder = ai::nearest_free_worker(sim, own_workers(sim, player), b.x, b.z);
  if (!builder) return;
  const float bx = b.x, bz = b.z;
  const float touching = b.radius + kind_stats(k).radius + 5.0f;
  // The map centre is the origin and angles run from +z, with sine for x and cosine for z as
  // below. A base at (100, 0) gives -pi/2, which points to -x.
  const float toward_centre = std::atan2(-bx, -bz);
  for (int attempt = 0; attempt < kPlacementTries; ++attempt) {
    const float r1 = rng_draw();
    const float r2 = rng_draw();
    float angle, distance;
    if (front) {  // within ±0.8 rad of the way to the map centre
      angle = toward_centre + (r1 - 0.5f) * 1.6f;
      distance = touching + r2 * 40.0f;
    } else {
      angle = r1 * kTwoPi;
      distance = touching + r2 * 34.0f;
    }
    const float x = bx + std::sin(angle) * distance;
    const float z = bz + std::cos(angle) * distance;
    if (can_place_building(sim, k, x, z)) {
      order_build(sim, *builder, k, x, z);
      return;
    }
  }
}

// Tries only the nearest well in reach, at fixed spots without random draws. If all twelve are
// blocked, nothing is ordered and no other well is tried.
void ai_build_oil_depot(Sim& sim, Index player, Index base) {
  if (player >= sim.players.size() || base >= sim.units.size()) return;
  const Player& p = sim.players[player];
  if (p.gold < gold_cost(p.faction, kind::Refinery)) return;
  const float bx = sim.units[base].x, bz = sim.units[base].z;
  const auto well = nearest_node(sim, node_type::Oil, bx, bz, kWellReach2);
  if (!well) return;
  const ResourceNode& n = sim.nodes[*well];
  float dx = bx - n.x, dz = bz - n.z;
  const float len = std::sqrt(dx * dx + dz * dz);
  const float inv = 1.0f / len;
  // A base exactly on the well, or a length whose inverse is not a positive finite number, has no
  // usable direction. The zero vector keeps NaN out of the coordinates, and every spot then falls
  // on the well's centre.
  if (len == 0.0f || !(std::isfinite(inv) && inv > 0.0f)) {
    dx = dz = 0.0f;
  } else {
    dx *= inv;
    dz *= inv;
  }
  const auto builder = ai::nearest_free_worker(sim, own_workers(sim, player), n.x, n.z);
  if (!builder) return;
  // Twelve spots on the side of the well that faces the base, at three
  // distances beyond the well's edge in turn.
  const float depot_radius = kind_stats(kind::Refinery).radius;
  for (int i = 0; i < 12; ++i) {
    // Angles run from -1.375 to +1.375 rad in steps of 0.25, sweeping from one side to the other.
    // The added gap cycles through 4, 6 and 8: i = 4 gives -0.375 rad and a gap of 6.
    const float angle = (static_cast<float>(i) - 5.5f) * 0.25f;
    const float distance = n.size + depot_radius + 4.0f + 2.0f * static_cast<float>(i % 3);
    const float c = std::cos(angle), s = std::sin(angle);
    // Rotates the unit vector toward the base by the angle, so the spot keeps the chosen distance
    // from the well.
    const float x = n.x + (dx * c - dz * s) * distance;
    const float z = n.z + (dz * c + dx * s) * distance;
    if (can_place_building(sim, kind::Refinery, x, z)) {
      order_build(sim, *builder, kind::Refinery, x, z);
      return;
    }
  }
}

namespace ai {

// Counting build orders as well as standing buildings keeps a rule from ordering the same building
// again while its worker is still walking.
uint32_t count_kind(const Sim& sim, Index player, UnitKind k) {
  uint32_t n = 0;
  for (const Unit& u : sim.units) {
    if (!u.alive || u.owner != player) continue;
    if (u.kind == k) ++n;
    if (const auto* b = std::get_if<OrderBuild>(&u.order); b && b->kind == k) ++n;
  }
  return n;
}

// Sites and workers' build orders both count as under way. With one Yard and a cap of 20, a Depot
// is ordered from 13 supply used (13 + 3 + 4 = 20); with two Yards, from 10. A call orders at most
// one, even when two are allowed.
void build_depot(Step& s) {
  const Sim& sim = s.sim;
  const Player& me = s.me();
  if (me.supply_cap >= kSupplyCapMax) return;
  int32_t yards = 0, depots_under_way = 0;
  for (Index b : s.lists.buildings) {
    const Unit& u = sim.units[b];
    if (!u.alive) continue;
    if (u.kind == kind::Yard && u.complete) ++yards;
    if (u.kind == kind::Depot && !u.complete) ++depots_under_way;
  }
  for (const Unit& u : sim.units) {
    const auto* o = std::get_if<OrderBuild>(&u.order);
    if (u.alive && u.owner == s.player && o && o->kind == kind::Depot) ++depots_under_way;
  }
  // With two Yards training, supply runs out twice as fast: two at once.
  const int32_t allowed = yards < 2 ? 1 : 2;
  // Each complete Yard may add a unit of up to 3 supply before the next step.
  if (depots_under_way < allowed && me.supply_used + 3 * yards + 4 >= me.supply_cap)
    ai_build(s.sim, s.player, kind::Depot, *s.lists.base, false);
}

void build_yards(Step& s) {
  if (s.lists.workers.size() >= 8 && count_kind(s.sim, s.player, kind::Yard) == 0)
    ai_build(s.sim, s.player, kind::Yard, *s.lists.base, false);
  // The count is taken afresh, so it sees an order given just above. It also accepts zero, so
  // after 200 s the first Yard no longer waits for eight workers.
  if (s.sim.time > 200.0f && count_kind(s.sim, s.player, kind::Yard) <= 1)
    ai_build(s.sim, s.player, kind::Yard, *s.lists.base, false);
}

void build_turrets(Step& s) {
  if (!s.cfg.defend) return;
  if (s.sim.time > 150.0f && count_kind(s.sim, s.player, kind::Turret) == 0)
    ai_build(s.sim, s.player, kind::Turret, *s.lists.base, true);
  // Up to two Turrets can be ordered in one call after 330 s; the rule stops once three stand or
  // are ordered.
  if (s.sim.time > 330.0f && count_kind(s.sim, s.player, kind::Turret) <= 2)
    ai_build(s.sim, s.player, kind::Turret, *s.lists.base, true);
}

void build_dock(Step& s) {
  if (s.sim.time > 270.0f && has_complete(s.sim, s.player, kind::Yard) &&
      count_kind(s.sim, s.player, kind::Dock) == 0)
    ai_build(s.sim, s.player, kind::Dock, *s.lists.base, false);
}

void build_refineries(Step& s) {
  if (s.lists.workers.size() >= 8 && count_kind(s.sim, s.player, kind::Refinery) == 0)
    ai_build_oil_depot(s.sim, s.player, *s.lists.base);
  // The second Refinery waits until one is complete, not merely ordered.
  if (s.sim.time > 420.0f && has_complete(s.sim, s.player, kind::Refinery) &&
      count_kind(s.sim, s.player, kind::Refinery) <= 1)
    ai_build_oil_depot(s.sim, s.player, *s.lists.base);
}

void build_lab(Step& s) {
  if (s.sim.time > 220.0f && has_complete(s.sim, s.player, kind::Yard) &&
      count_kind(s.sim, s.player, kind::Lab) == 0)
    ai_build(s.sim, s.player, kind::Lab, *s.lists.base, false);
}

// Runs after expand in the step, so a second Hq gets the first chance at the gold.
void build_third_yard(Step& s) {
  if (s.sim.time > 560.0f && count_kind(s.sim, s.player, kind::Yard) <= 2)
    ai_build(s.sim, s.player, kind::Yard, *s.lists.base, false);
}

void expand(Step& s) {
  Sim& sim = s.sim;
  if (!s.cfg.expand || !(sim.time > 380.0f)) return;
  if (count_kind(sim, s.player, kind::Hq) >= 2 ||
      s.me().gold < gold_cost(s.me().faction, kind::Hq))
    return;
  const float bx = s.base().x, bz = s.base().z;
  struct Candidate {
    float d2;
    Vec2 centre;
  };
  std::vector<Candidate> candidates;
  for (const GoldField& f : sim.gold_fields) {
    const bool has_gold = std::any_of(f.nodes.begin(), f.nodes.end(), [&](Index n) {
      return n < sim.nodes.size() && sim.nodes[n].active;
    });
    if (!has_gold) continue;
    // An Hq of any player takes the field, finished or not; a build order still on its way does
    // not.
    const bool taken = std::any_of(sim.units.begin(), sim.units.end(), [&](const Unit& u) {
      return u.alive && u.kind == kind::Hq && std::sqrt(dist2(u.x, u.z, f.cx, f.cz)) < kFieldTaken;
    });
    if (!taken) candidates.push_back({dist2(f.cx, f.cz, bx, bz), {f.cx, f.cz}});
  }
  if (candidates.empty()) return;
  // Fields at equal distance keep their order in the match's list, so the choice is repeatable.
  std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
    return total_order_key(a.d2) < total_order_key(b.d2);
  });
  const Vec2 c = candidates.front().centre;  // only the nearest field is tried
  if (!can_place_building(sim, kind::Hq, c.x, c.z)) return;
  // The worker list dates from the start of the step, but orders are read live, so a worker sent
  // to build by an earlier rule is passed over. Nearness is measured to the base, not to the new
  // field.
  if (auto w = nearest_free_worker(sim, s.lists.workers, bx, bz))
    order_build(sim, *w, kind::Hq, c.x, c.z);
}

}  // namespace ai

}  // namespace brunvalder
