// Gathering and delivery, the arrival at a prepaid building site, the
// construct order of builders and the construction of unfinished buildings.
#include "sim/economy.h"

#include <cmath>
#include <limits>
#include <string>

#include "sim/geometry.h"
#include "sim/orders.h"
#include "sim/spawn.h"
#include "sim/tables.h"
#include "sim/tick_phases.h"

namespace brunvalder {

// The reach exceeds the ring of radius + 2.5 that construct_step walks, so a circling worker
// counts while one still on its way does not.
uint32_t count_builders(const std::vector<Unit>& units, Index site) {
  if (site >= units.size()) return 0;
  const Unit& s = units[site];
  const float reach = s.radius + 7.0f;
  uint32_t n = 0;
  for (const Unit& u : units) {
    const auto* c = std::get_if<OrderConstruct>(&u.order);
    if (u.alive && c && c->site == site && dist2(u, s) < reach * reach) ++n;
  }
  return n;
}

// max_d2 is a squared distance and exclusive. The strict comparison gives ties to the lower index.
std::optional<Index> nearest_node(const Sim& sim, uint8_t type, float x, float z, float max_d2) {
  std::optional<Index> best;
  float best_d2 = max_d2;
  for (Index j = 0; j < sim.nodes.size(); ++j) {
    const ResourceNode& n = sim.nodes[j];
    if (!n.active || n.type != type) continue;
    const float d2 = dist2(x, z, n.x, n.z);
    if (d2 < best_d2) {
      best = j;
      best_d2 = d2;
    }
  }
  return best;
}

OrderGather gather_order(const Unit& worker, Index node) {
  return OrderGather{node, 0.0f, static_cast<uint8_t>(worker.carried > 0.0f ? 2 : 0)};
}

namespace {

constexpr float kAnywhere = std::numeric_limits<float>::infinity();

void set_gather(Unit& u, Index node) {
  u.order = gather_order(u, node);
  u.target.reset();
}

// A worker freed from building goes back to its node, else to gold within 70.
void release_worker(Sim& sim, Unit& u, std::optional<Index> remembered) {
  // Idle is set first, so it stands when neither the remembered node nor the search yields
  // anything.
  u.order = OrderIdle{};
  if (remembered && *remembered < sim.nodes.size() && sim.nodes[*remembered].active) {
    set_gather(u, *remembered);
    return;
  }
  if (auto n = nearest_node(sim, node_type::Gold, u.x, u.z, 70.0f * 70.0f)) set_gather(u, *n);
}

// The nearest complete drop building of the owner for a load type.
std::optional<Index> drop_building(const Sim& sim, const Unit& u, uint8_t type,
                                   const DropSites* drops) {
  const UnitKind want = type == node_type::Oil ? kind::Refinery : kind::Hq;
  std::optional<Index> best;
  float best_d2 = kAnywhere;
  auto consider = [&](Index j) {
    const Unit& b = sim.units[j];
    if (!b.alive || !b.complete || b.owner != u.owner || b.kind != want) return;
    const float d2 = dist2(u, b);
    if (!best || d2 < best_d2) {
      best = j;
      best_d2 = d2;
    }
  };
  // The shortlist may be older than the current state, so consider tests every entry again.
  // Without a list for this owner, all units are scanned.
  if (drops && u.owner < drops->by_owner.size()) {
    for (Index j : drops->by_owner[u.owner]) consider(j);
  } else {
    for (Index j = 0; j < sim.units.size(); ++j) consider(j);
  }
  return best;
}

void gather_step(Sim& sim, Unit& u, OrderGather& g, float dt, MoveIntent& mv,
                 const DropSites* drops) {
  // This check covers every later access to sim.nodes by g.node. g lives inside u.order, so
  // assigning a new order ends its life and the function must return without touching it again.
  if (g.node >= sim.nodes.size()) {
    u.order = OrderIdle{};
    return;
  }
  if (g.state == 0) {
    if (!sim.nodes[g.node].active) {
      const ResourceNode& old = sim.nodes[g.node];
      // The search for a replacement starts at the exhausted node, not at the worker, and keeps
      // the resource type, so the worker stays in the same area.
      auto next = nearest_node(sim, old.type, old.x, old.z, 90.0f * 90.0f);
      if (!next) {
        u.order = OrderIdle{};
        return;
      }
      g.node = *next;
    }
    const ResourceNode& n = sim.nodes[g.node];
    const float d = std::sqrt(dist2(u.x, u.z, n.x, n.z));
    // Mining starts a little outside the distance the movement aims for. With node size 3 and
    // worker radius 1 the walk ends at 4.8, and anything below 5.6 counts as arrived.
    if (d < n.size + u.radius + 1.6f) {
      g.state = 1;
      g.timer = 2.2f;
    } else {
      mv.goal = Vec2{n.x, n.z};
      mv.arrive = n.size + u.radius + 0.8f;
    }
    return;
  }
  if (g.state == 1) {
    ResourceNode& n = sim.nodes[g.node];
    // Another worker may have emptied the node during the wait. State 0 then looks for a new one
    // on the next step.
    if (!n.active) {
      g.state = 0;
      return;
    }
    g.timer -= dt;
    mv.face = Vec2{n.x, n.z};
    if (g.timer > 0.0f) return;
    // The node shrinks only when the timer runs out, so several workers can mine it at once. The
    // last load is whatever remains: a gold node holding 5 gives 5, not 8.
    const float load = std::fmin(n.amount, n.type == node_type::Oil ? 6.0f : 8.0f);
    n.amount -= load;
    u.carried = load;
    u.carried_type = n.type;
    g.state = 2;
    if (n.amount <= 0.0f) {
      n.active = 0;
      if (n.type == node_type::Oil) sim.notify_str(u.owner, "Eine Ketchup-Öl-Quelle ist versiegt");
      sim.events.push_back(SimEvent::explosion(n.x, n.y_offset, n.z, 1.2f, 0.6f, 0.53f, 0.46f));
    }
    return;
  }
  // Carrying: the load knows what it is, whatever node the order names now.
  const uint8_t type = u.carried_type;
  const auto drop = drop_building(sim, u, type, drops);
  if (!drop) {
    if (type == node_type::Oil)
      sim.notify(u.owner, "Für Ketchup-Öl wird ein Lager gebraucht (" +
                              std::string(unit_name(u.faction, kind::Refinery)) + ")");
    // The load is not cleared, so a later gather order starts in state 2 and tries to deliver it
    // again.
    u.order = OrderIdle{};
    return;
  }
  const Unit& b = sim.units[*drop];
  const float d = std::sqrt(dist2(u, b));
  if (d < b.radius + u.radius + 1.8f) {
    if (u.owner < sim.players.size()) {
      Player& p = sim.players[u.owner];
      // income scales the load on delivery: 8 gold at 1.25 credits 10. The statistic records the
      // scaled amount, and for gold only.
      const float amount = u.carried * p.income;
      if (type == node_type::Oil) {
        p.oil += amount;
      } else {
        p.gold += amount;
        if (u.owner < sim.stats.size()) sim.stats[u.owner].gold_gathered += amount;
      }
    }
    u.carried = 0.0f;
    if (sim.nodes[g.node].active) {
      g.state = 0;
      return;
    }
    const uint8_t node_kind = sim.nodes[g.node].type;
    // With its node exhausted, the worker searches around the drop building where it now stands,
    // for the same type as the old node.
    if (auto next = nearest_node(sim, node_kind, b.x, b.z, 90.0f * 90.0f)) {
      g.node = *next;
      g.state = 0;
    } else {
      u.order = OrderIdle{};
    }
    return;
  }
  mv.goal = Vec2{b.x, b.z};
  mv.arrive = 0.6f * u.radius + b.radius;
}

// The order is passed by value because the branches below overwrite u.order while still reading
// bo.
void build_step(Sim& sim, Unit& u, Index i, const OrderBuild bo, MoveIntent& mv) {
  const float kr = kind_stats(bo.kind).radius;
  const float d = std::sqrt(dist2(u.x, u.z, bo.x, bo.z));
  if (d >= u.radius + kr + 3.0f) {
    mv.goal = Vec2{bo.x, bo.z};
    mv.arrive = kr + 1.0f;
    return;
  }
  if (can_place_building(sim, bo.kind, bo.x, bo.z, i) && u.owner < sim.players.size()) {
    const Faction f = sim.players[u.owner].faction;
    const Index site = spawn_building(sim, u.owner, f, bo.kind, bo.x, bo.z, false);
    if (u.owner < sim.stats.size()) ++sim.stats[u.owner].buildings_started;
    // The faction decides what becomes of the worker: Menschen stay to construct, Orks return to
    // gathering, and for the rest the worker is used up and queued for removal.
    if (u.faction == faction::Menschen) {
      u.order = OrderConstruct{bo.node, site};
    } else if (u.faction == faction::Orks) {
      release_worker(sim, u, bo.node);
    } else {
      u.order = OrderIdle{};
      sim.removals.push_back(i);
    }
    return;
  }
  // The refund must come before release_worker, which replaces the build order being refunded.
  refund_build_order(sim, u);
  sim.notify_str(u.owner, "Bauplatz blockiert – Kosten erstattet");
  release_worker(sim, u, bo.node);
}

void construct_step(Sim& sim, Unit& u, const OrderConstruct co, float dt, MoveIntent& mv) {
  // Completion makes the site invalid here too, so this is also how builders are released when the
  // work is done.
  const bool valid = co.site < sim.units.size() && sim.units[co.site].alive &&
                     !sim.units[co.site].complete && sim.units[co.site].owner == u.owner;
  if (!valid) {
    release_worker(sim, u, co.node);
    return;
  }
  const Unit& s = sim.units[co.site];
  const float theta = std::atan2(u.z - s.z, u.x - s.x);
  const float ring = s.radius + 2.5f;
  // The goal lies slightly ahead of the worker's present angle and moves on with it, so the worker
  // circles the site instead of stopping. A site of radius 5 gives a ring of 7.5.
  const float a = theta + 0.15f * dt;
  mv.goal = Vec2{s.x + ring * std::cos(a), s.z + ring * std::sin(a)};
  mv.arrive = 0.5f;
}

}  // namespace

// Unfinished buildings are listed as well, since drop_building tests completeness at the time of
// use. Owners without a player entry are left out.
DropSites::DropSites(const Sim& sim) : by_owner(sim.players.size()) {
  for (Index j = 0; j < sim.units.size(); ++j) {
    const Unit& b = sim.units[j];
    if (b.alive && (b.kind == kind::Hq || b.kind == kind::Refinery) && b.owner < by_owner.size())
      by_owner[b.owner].push_back(j);
  }
}

// Only the gather order is changed in place, through the reference. Any other order type matches
// no branch and leaves mv untouched.
void economy_order_step(Sim& sim, Unit& u, Index i, float dt, MoveIntent& mv,
                        const DropSites* drops) {
  if (auto* g = std::get_if<OrderGather>(&u.order)) {
    gather_step(sim, u, *g, dt, mv, drops);
  } else if (auto* b = std::get_if<OrderBuild>(&u.order)) {
    build_step(sim, u, i, *b, mv);
  } else if (auto* c = std::get_if<OrderConstruct>(&u.order)) {
    construct_step(sim, u, *c, dt, mv);
  }
}

void construction_step(Sim& sim, Unit& b, Index i, float dt) {
  const float bt = build_time(b.faction, b.kind);
  float rate = 1.0f;
  if (b.faction == faction::Menschen) {
    const uint32_t n = count_builders(sim.units, i);
    // One builder gives rate 1, two give 1.5, and three or more give 2. The zero test comes first
    // because n - 1 would wrap around in unsigned arithmetic.
    rate = n == 0 ? 0.0f : std::fmin(1.0f + 0.5f * static_cast<float>(n - 1), 2.0f);
  }
  // Guards the divisions below; written this way, it also catches NaN.
  if (!(bt > 0.0f)) return;
  b.build_progress += dt / bt * rate;
  // Construction adds 90% of hp_max over the full build time, so damage taken meanwhile is not
  // made up. With 600 hp_max, 30 seconds and dt 0.1, a step at rate 1 adds 1.8.
  b.hp = std::fmin(b.hp + 0.9f * b.hp_max * dt / bt * rate, b.hp_max);
  if (b.build_progress >= 1.0f) {
    b.build_progress = 1.0f;
    b.complete = 1;
    // The shield is filled only at completion, and progress is clamped so the overshoot of the
    // last step is dropped.
    b.shield = b.shield_max;
    sim.notify(b.owner, std::string(unit_name(b.faction, b.kind)) + " fertiggestellt");
  }
}

}  // namespace brunvalder
