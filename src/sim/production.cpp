// A finished building advances its running research, then the head of its
// production queue; finished units step out toward the rally point.
#include <cmath>
#include <string>

#include "sim/economy.h"
#include "sim/research.h"
#include "sim/spawn.h"
#include "sim/tables.h"
#include "sim/tick_phases.h"

namespace brunvalder {

namespace {

// Advances a building's research and its production queue by one time step. Both add dt divided by
// the total duration to the building's progress and finish at 1. production_step reserves supply
// when the head of the queue starts, and on completion spawns the unit at the building's edge,
// where give_first_order sends it on according to the rally setting.
struct SupplyWords {
  const char* word;
  const char* building;
};

SupplyWords supply_words(Faction f) {
  switch (f) {
    case faction::Orks:
      return {"Fressen", "Schweinepferch"};
    case faction::Elfen:
      return {"Quellkraft", "Quellbrunnen"};
    default:
      return {"Nahrung", "Gehöft"};
  }
}

// Rally kind 2 sends workers to the nearest gold and leaves other units with their spawn order.
// Kind 1 sends workers to the chosen node; if that node is no longer active, or the unit is no
// worker, it walks to the rally point instead.
void give_first_order(Sim& sim, const Unit& b, Index n) {
  Unit& u = sim.units[n];
  if (b.rally_kind == 2) {
    if (u.kind != kind::Worker) return;
    if (auto node = nearest_node(sim, node_type::Gold, b.x, b.z, 80.0f * 80.0f)) {
      u.order = gather_order(u, *node);
      u.target.reset();
    }
    return;
  }
  if (u.kind == kind::Worker && b.rally_kind == 1 && b.rally_node < sim.nodes.size() &&
      sim.nodes[b.rally_node].active) {
    u.order = gather_order(u, b.rally_node);
    u.target.reset();
    return;
  }
  u.order = OrderMove{b.rally_point.x, b.rally_point.z, 0};
}

}  // namespace

bool research_step(Sim& sim, Unit& b, Index i, float dt) {
  if (!b.researching) return false;
  b.progress += dt / research_time(b.research_kind);
  if (b.progress < 1.0f) return false;
  b.researching = 0;
  b.progress = 0.0f;
  // The finished state is written to the unit's slot first, so complete_research finds the lab no
  // longer researching.
  sim.units[i] = b;
  complete_research(sim, b.owner, b.research_kind);
  return true;
}

void production_step(Sim& sim, Unit& b, float dt) {
  if (b.queue.empty() || b.owner >= sim.players.size()) return;
  const UnitKind k = b.queue.front().kind;
  Player& p = sim.players[b.owner];
  const int32_t supply = static_cast<int32_t>(kind_stats(k).supply);
  if (!b.producing) {
    // Checked only before the start: with 18 of 20 used, a unit of 2 begins and one of 4 waits. A
    // waiting head holds up everything behind it.
    if (p.supply_used + supply > p.supply_cap) {
      // While blocked this is reached on each step, so the notice is limited to one per 8 seconds.
      if (sim.time - b.blocked_notice_time > 8.0f) {
        b.blocked_notice_time = sim.time;
        const SupplyWords w = supply_words(b.faction);
        sim.notify(b.owner, std::string(w.word) + " erreicht – baue " + w.building);
      }
      return;
    }
    b.producing = 1;
    b.progress = 0.0f;
    p.supply_used += supply;
  }
  b.progress += dt / build_time(b.faction, k);
  if (b.progress < 1.0f) return;

  b.queue.erase(b.queue.begin());
  b.producing = 0;
  // Progress beyond 1 is dropped, and the next entry starts in a later step after its own supply
  // check.
  b.progress = 0.0f;
  float dx, dz;
  if (b.rally_kind != 2) {
    dx = b.rally_point.x - b.x;
    dz = b.rally_point.z - b.z;
  } else {
    // Kind 2 has no point to aim at, so the unit leaves towards the map origin.
    dx = 0.0f - b.x;
    dz = 0.0f - b.z;
  }
  // Angles count from +z towards +x, hence sine for x and cosine for z below. A rally point due +x
  // gives a quarter turn and an exit at b.x + out.
  const float angle = std::atan2(dx, dz);
  const float out = b.radius + 3.0f;
  const Faction f = p.faction;
  const Index n =
      spawn_unit(sim, b.owner, f, k, b.x + out * std::sin(angle), b.z + out * std::cos(angle));
  sim.units[n].facing = angle;
  give_first_order(sim, b, n);
}

}  // namespace brunvalder
