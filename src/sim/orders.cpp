// Build, training and research orders with their payments and refunds.
#include "sim/orders.h"

#include <cmath>

#include "sim/combat.h"
#include "sim/research.h"
#include "sim/tables.h"
#include "util/check.h"

namespace brunvalder {

namespace {

// Takes and returns the gold and oil behind building, training and research. Each paying order
// runs its refusals first, then can_pay, and only then subtracts both amounts, so a refused order
// costs nothing. Build orders and queue entries carry the gold they cost, while their oil is
// looked up again from the cost table on refund. A prepaid build order must be refunded exactly
// once, before it is overwritten, which is why replace_order, order_build and assign_to_site all
// go through refund_build_order.
std::string not_enough(const char* what) { return std::string("Nicht genug ") + what; }

// Checks gold then "Ketchup-Öl"; notices the first shortage.
bool can_pay(Sim& sim, Index p, float gold, float oil) {
  BV_CHECK(p < sim.players.size(), "payment by an owner the order did not check");
  const Player& pl = sim.players[p];
  // Having exactly the price is enough. Nothing is deducted here; the caller subtracts both
  // amounts after a true result.
  if (gold > pl.gold) {
    sim.notify(p, not_enough("Gold"));
    return false;
  }
  if (oil > pl.oil) {
    sim.notify(p, not_enough("Ketchup-Öl"));
    return false;
  }
  return true;
}

std::string_view yard_name(Faction f) { return unit_name(f, kind::Yard); }

}  // namespace

// Since the order stays in place, a second call would pay again. The caller must overwrite it
// straight afterwards.
void refund_build_order(Sim& sim, const Unit& worker) {
  const auto* b = std::get_if<OrderBuild>(&worker.order);
  if (!b || worker.owner >= sim.players.size()) return;
  Player& p = sim.players[worker.owner];
  p.gold += b->paid_gold;
  p.oil += oil_cost(p.faction, b->kind);
}

void replace_order(Sim& sim, Unit& u, Order next) {
  // Must run before the assignment, as it reads the price out of the old order.
  refund_build_order(sim, u);
  u.order = std::move(next);
}

void order_build(Sim& sim, Index worker, UnitKind k, float x, float z) {
  if (worker >= sim.units.size()) return;
  const Index p = sim.units[worker].owner;
  if (p >= sim.players.size()) return;
  const Faction f = sim.players[p].faction;
  const float g = gold_cost(f, k), o = oil_cost(f, k);
  // Kinds from 32 up have no bit in the mask, and shifting by that much would be undefined, so
  // they count as unlocked.
  if (k < 32 && (sim.players[p].locked_kinds >> k & 1u)) return;
  Unit& u = sim.units[worker];
  // The old order is refunded before the new one is checked, so its money can pay for the
  // replacement: a player with 0 gold and 100 tied up in this worker can still order a building
  // for 100. If the funds fall short even then, the worker is left idle and the refund stays.
  if (u.order.index() == order::Build) {
    refund_build_order(sim, u);
    u.order = OrderIdle{};
  }
  if (!can_pay(sim, p, g, o)) return;
  sim.players[p].gold -= g;
  sim.players[p].oil -= o;
  // A gathering worker's node travels along in the build order, as the gather order holding it is
  // overwritten.
  std::optional<Index> node;
  if (const auto* ga = std::get_if<OrderGather>(&u.order)) node = ga->node;
  // Stores the gold actually paid, which refund_build_order later returns.
  u.order = OrderBuild{node, x, z, g, k};
}

void assign_to_site(Sim& sim, Index worker, Index site) {
  if (worker >= sim.units.size()) return;
  Unit& u = sim.units[worker];
  std::optional<Index> node;
  if (const auto* g = std::get_if<OrderGather>(&u.order)) node = g->node;
  // A worker moved from one site to another keeps the node it remembered from before.
  if (const auto* c = std::get_if<OrderConstruct>(&u.order)) node = c->node;
  refund_build_order(sim, u);
  u.order = OrderConstruct{node, site};
  u.target.reset();
}

// The refusals run in a fixed order and the first that applies is the only one the player is told.
// Supply is not looked at here; production_step checks it once the entry reaches the head of the
// queue.
void queue_training(Sim& sim, Index building, UnitKind k) {
  if (building >= sim.units.size()) return;
  const Index p = sim.units[building].owner;
  if (p >= sim.players.size()) return;
  const Player& pl = sim.players[p];
  const float g = gold_cost(pl.faction, k);
  if (k < 32 && (pl.locked_kinds >> k & 1u)) {
    sim.notify_str(p, "In dieser Mission noch nicht verfügbar");
    return;
  }
  if (k == kind::Bomber && !pl.has_upgrade(research::Siegecraft)) {
    sim.notify(
        p, "Benötigt Forschung: " + std::string(research_name(pl.faction, research::Siegecraft)));
    return;
  }
  if (k == kind::Capital && !pl.has_upgrade(research::CallOfTheSkies)) {
    sim.notify(p, "Benötigt Forschung: " +
                      std::string(research_name(pl.faction, research::CallOfTheSkies)));
    return;
  }
  // The entry in production stays in the queue until it is finished, so it counts towards the
  // limit.
  if (sim.units[building].queue.size() >= kQueueMax) {
    sim.notify_str(p, "Produktionsschleife voll");
    return;
  }
  if (k == kind::Hero) {
    // One pass answers both questions. A Yard counts only when complete. A hero counts whether
    // alive or waiting in one of the player's queues; dead units are skipped, so a fallen hero
    // does not block a new one.
    bool yard = false, hero = false;
    for (const Unit& u : sim.units) {
      if (!u.alive || u.owner != p) continue;
      if (u.kind == kind::Yard && u.complete) yard = true;
      if (u.kind == kind::Hero) hero = true;
      for (const QueueEntry& e : u.queue)
        if (e.kind == kind::Hero) hero = true;
    }
    if (!yard) {
      sim.notify(p, "Der Held braucht eine Kaserne (" + std::string(yard_name(pl.faction)) + ")");
      return;
    }
    if (hero) {
      sim.notify_str(p, "Es kann nur einen Helden geben");
      return;
    }
  }
  const float o = oil_cost(pl.faction, k);
  if (!can_pay(sim, p, g, o)) return;
  sim.players[p].gold -= g;
  sim.players[p].oil -= o;
  sim.units[building].queue.push_back({k, g});
}

std::optional<std::string> research_status(const Sim& sim, Index player, ResearchKind r) {
  // An unknown player also yields nullopt, which reads as permission, so start_research checks the
  // owner before asking.
  if (player >= sim.players.size()) return std::nullopt;
  const Player& pl = sim.players[player];
  const uint32_t bit = 1u << (r % 32u);
  if (pl.upgrades & bit) return "Bereits erforscht";
  if (pl.locked_research & bit) return "In dieser Mission noch nicht verfügbar";
  if (auto need = research_prerequisite(r); need && !pl.has_upgrade(*need))
    return "Benötigt: " + std::string(research_name(pl.faction, *need));
  for (const Unit& u : sim.units)
    if (u.alive && u.owner == player && u.researching && u.research_kind == r)
      return "Wird bereits erforscht";
  return std::nullopt;
}

void start_research(Sim& sim, Index lab, ResearchKind r) {
  if (r >= research::Count || lab >= sim.units.size()) return;
  const Unit& l = sim.units[lab];
  if (l.kind != kind::Lab || !l.complete || l.researching) return;
  const Index p = l.owner;
  if (p >= sim.players.size()) return;
  if (auto refusal = research_status(sim, p, r)) {
    sim.notify(p, std::move(*refusal));
    return;
  }
  const ResearchCost c = research_cost(r);
  if (!can_pay(sim, p, c.gold, c.oil)) return;
  sim.players[p].gold -= c.gold;
  sim.players[p].oil -= c.oil;
  Unit& u = sim.units[lab];
  u.researching = 1;
  u.research_kind = r;
  // Research and unit production share this progress field, so it has to start from zero.
  u.progress = 0.0f;
}

void cancel_last_order(Sim& sim, Index building) {
  if (building >= sim.units.size()) return;
  Unit& b = sim.units[building];
  Player* p = b.owner < sim.players.size() ? &sim.players[b.owner] : nullptr;
  // A running research is cancelled first, and the queue is left alone in that call. Its refund
  // comes from the cost table, as the lab does not store what was paid.
  if (b.researching) {
    b.researching = 0;
    const ResearchCost c = research_cost(b.research_kind);
    if (p) {
      p->gold += c.gold;
      p->oil += c.oil;
    }
    b.progress = 0.0f;
    return;
  }
  if (b.queue.empty()) return;
  const QueueEntry last = b.queue.back();
  b.queue.pop_back();
  if (p) {
    p->gold += last.paid_gold;
    p->oil += oil_cost(p->faction, last.kind);
  }
  // Entries are dropped from the back, so while others remain the head keeps its progress. Only
  // when the dropped entry was the head itself is production stopped.
  if (b.queue.empty()) {
    b.producing = 0;
    b.progress = 0.0f;
  }
}

void abort_construction(Sim& sim, Index site) {
  if (site >= sim.units.size() || !sim.units[site].alive) return;
  const Unit& s = sim.units[site];
  // Copied before kill_unit, so the explosion below does not depend on the unit's state
  // afterwards.
  const float x = s.x, z = s.z;
  if (s.owner < sim.players.size()) {
    Player& p = sim.players[s.owner];
    // Rounded to whole amounts, halves upward: a price of 150 gives 112.5 and returns 113.
    p.gold += std::round(0.75f * gold_cost(s.faction, s.kind));
    p.oil += std::round(0.75f * oil_cost(s.faction, s.kind));
  }
  kill_unit(sim, site, true);
  sim.events.push_back(SimEvent::explosion(x, -4.0f, z, 1.0f, 0.6f, 0.6f, 0.6f));
}

}  // namespace brunvalder
