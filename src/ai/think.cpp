// The think timer, the working lists, the order of the rules in one think
// step, and the economic rules: idle workers, unattended sites, worker
// training, workers sent to "Ketchup-Öl" wells, research.
#include <algorithm>
#include <array>
#include <iterator>
#include <limits>

#include "ai/ai.h"
#include "ai/rules.h"
#include "sim/economy.h"
#include "sim/geometry.h"
#include "sim/orders.h"
#include "sim/research.h"
#include "sim/tables.h"

namespace brunvalder {

namespace ai {

namespace {

using Rule = void (*)(Step&);

// One think step, in this order (steps 2 to 19; step 1 builds the lists).
constexpr Rule kRules[] = {
    idle_workers_to_gold,   serve_unattended_sites, train_workers,    train_hero,
    use_hero_abilities,     build_depot,            build_yards,      build_turrets,
    build_dock,             build_refineries,       workers_to_oil,   build_lab,
    start_research_at_labs, expand,                 build_third_yard, train_army,
    set_rally_points,       command_army,
};
static_assert(std::size(kRules) == 18);

// Research kinds in the order a Lab takes them up; 11 and 12 are never chosen.
constexpr ResearchKind kResearchOrder[] = {7, 0, 3, 8, 1, 4, 9, 6, 2, 5, 10};
static_assert(std::size(kResearchOrder) == 11);

// Start of the nearest-gold search for an idle worker: beyond any map.
constexpr float kAnyDistance2 = 1e18f;
// A gold worker moves to a well only when the well is closer than 160.
constexpr float kOilReach2 = 25600.0f;

bool is_army_kind(UnitKind k) {
  return (k >= kind::Scout && k <= kind::Capital) || (k >= kind::Torpedo && k <= kind::Hero);
}

const OrderGather* gather_of(const Unit& u) { return std::get_if<OrderGather>(&u.order); }

bool gathers(const Sim& sim, const Unit& u, uint8_t type) {
  const OrderGather* g = gather_of(u);
  return g && g->node < sim.nodes.size() && sim.nodes[g->node].type == type;
}

}  // namespace

Lists working_lists(const Sim& sim, Index player) {
  Lists l;
  for (Index i = 0; i < sim.units.size(); ++i) {
    const Unit& u = sim.units[i];
    if (!u.alive || u.owner != player) continue;
    l.own.push_back(i);
    if (u.is_building()) {
      l.buildings.push_back(i);
      if (u.kind == kind::Hq) l.mains.push_back(i);
    } else if (u.kind == kind::Worker) {
      l.workers.push_back(i);
    } else if (is_army_kind(u.kind)) {
      l.army.push_back(i);
    }
  }
  if (!l.mains.empty())
    l.base = l.mains.front();
  else if (!l.buildings.empty())
    l.base = l.buildings.front();
  return l;
}

ArmyCounts count_army(const Sim& sim, const std::vector<Index>& army) {
  ArmyCounts c;
  for (Index i : army) {
    const UnitKind k = sim.units[i].kind;
    ++c.units;
    c.supply += kind_stats(k).supply;
    if (k < kind::Count) ++c.of_kind[k];
  }
  return c;
}

float think_interval(uint64_t reaction) {
  constexpr std::array<float, 4> kInterval = {3.0f, 2.0f, 1.0f, 0.5f};
  return kInterval[reaction > 3 ? 3 : reaction];
}

size_t worker_target(size_t main_buildings) { return std::min<size_t>(15 * main_buildings, 38) + 2; }

std::optional<Index> nearest_free_worker(const Sim& sim, const std::vector<Index>& workers, float x,
                                         float z) {
  std::optional<Index> best;
  float best_key = std::numeric_limits<float>::max();
  for (Index w : workers) {
    const Unit& u = sim.units[w];
    const size_t o = u.order.index();
    if (o == order::Build || o == order::Construct) continue;
    float key = dist2(u.x, u.z, x, z);
    if (u.carried > 0.0f) key += 400.0f;  // a load is worth a short detour home first
    if (key < best_key) {
      best = w;
      best_key = key;
    }
  }
  return best;
}

void idle_workers_to_gold(Step& s) {
  for (Index w : s.lists.workers) {
    Unit& u = s.sim.units[w];
    if (u.order.index() != order::Idle) continue;
    if (auto n = nearest_node(s.sim, node_type::Gold, u.x, u.z, kAnyDistance2)) {
      u.order = gather_order(u, *n);
      u.target.reset();
    }
  }
}

void serve_unattended_sites(Step& s) {
  Sim& sim = s.sim;
  // Only faction-0 sites need builders; the others rise by themselves.
  std::vector<Index> unattended;
  for (Index b : s.lists.buildings) {
    const Unit& site = sim.units[b];
    if (site.complete || site.faction != faction::Menschen) continue;
    bool served = false;
    for (const Unit& u : sim.units) {
      const auto* c = std::get_if<OrderConstruct>(&u.order);
      if (u.alive && c && c->site == b) {
        served = true;
        break;
      }
    }
    if (!served) unattended.push_back(b);
  }
  for (Index b : unattended) {
    const Unit& site = sim.units[b];
    if (auto w = nearest_free_worker(sim, s.lists.workers, site.x, site.z))
      assign_to_site(sim, *w, b);
  }
}

void train_workers(Step& s) {
  Sim& sim = s.sim;
  size_t queued = 0;
  for (Index m : s.lists.mains) queued += sim.units[m].queue.size();
  const size_t have = s.lists.workers.size() + queued;
  const size_t target = worker_target(s.lists.mains.size());
  const float cost = gold_cost(s.me().faction, kind::Worker);
  for (Index m : s.lists.mains) {
    const Unit& b = sim.units[m];
    if (!b.complete || b.queue.size() >= 2 || have >= target) continue;
    if (s.me().gold >= cost && s.me().oil >= 0.0f) queue_training(sim, m, kind::Worker);
  }
}

void workers_to_oil(Step& s) {
  Sim& sim = s.sim;
  size_t refineries = 0;
  for (Index b : s.lists.buildings) {
    const Unit& u = sim.units[b];
    if (u.alive && u.kind == kind::Refinery && u.complete) ++refineries;
  }
  size_t on_oil = 0;
  for (Index w : s.lists.workers)
    if (gathers(sim, sim.units[w], node_type::Oil)) ++on_oil;
  if (on_oil >= 3 * refineries) return;
  for (Index w : s.lists.workers) {
    Unit& u = sim.units[w];
    if (!gathers(sim, u, node_type::Gold) || u.carried > 0.0f) continue;
    if (auto n = nearest_node(sim, node_type::Oil, u.x, u.z, kOilReach2)) {
      u.order = OrderGather{*n, 0.0f, 0};
      u.target.reset();
    }
    return;  // at most one worker per step, found a well or not
  }
}

void start_research_at_labs(Step& s) {
  Sim& sim = s.sim;
  for (Index b : s.lists.buildings) {
    const Unit& lab = sim.units[b];
    if (!lab.alive || lab.kind != kind::Lab || !lab.complete || lab.researching) continue;
    for (ResearchKind r : kResearchOrder) {
      if (research_status(sim, s.player, r)) continue;
      // The first research that may start is the one: waiting for its
      // price rather than starting a cheaper one.
      const ResearchCost c = research_cost(r);
      if (s.me().gold >= c.gold && s.me().oil >= c.oil) start_research(sim, b, r);
      break;
    }
  }
}

}  // namespace ai

void ai_try_train(Sim& sim, Index player, Index building, UnitKind k) {
  if (player >= sim.players.size() || building >= sim.units.size()) return;
  const Player& p = sim.players[player];
  if (p.gold >= gold_cost(p.faction, k) && p.oil >= oil_cost(p.faction, k))
    queue_training(sim, building, k);
}

void ai_think(Sim& sim, Index player, float dt) {
  if (player >= sim.ai.size() || player >= sim.players.size()) return;
  AiState& st = sim.ai[player];
  st.think_timer -= dt;
  if (st.think_timer > 0.0f) return;
  const AiSettings cfg = sim.ai_settings;
  st.think_timer = ai::think_interval(cfg.reaction);  // reset, not increased: the rest is dropped
  ai::Lists lists = ai::working_lists(sim, player);
  if (lists.own.empty() || lists.buildings.empty()) return;
  ai::Step step{sim, player, cfg, std::move(lists), {}};
  step.counts = ai::count_army(sim, step.lists.army);
  for (ai::Rule rule : ai::kRules) rule(step);
}

}  // namespace brunvalder
