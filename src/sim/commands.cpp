// Command application: each of the sixteen player orders, with the own-unit
// filter and the range checks of every index a command carries.
#include "sim/commands.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "sim/abilities.h"
#include "sim/combat.h"
#include "sim/economy.h"
#include "sim/formation.h"
#include "sim/geometry.h"
#include "sim/orders.h"
#include "sim/spawn.h"
#include "sim/tables.h"

namespace brunvalder {

// The bounds test runs first, so a stale or invented index is dropped before units is read. The
// handlers below pass their lists through here before touching a unit. A repeated index stays
// repeated in the result.
std::vector<Index> command_units(const std::vector<Unit>& units, Index player,
                                 const std::vector<Index>& list, bool want_buildings) {
  std::vector<Index> out;
  for (Index i : list)
    if (i < units.size() && units[i].alive && units[i].owner == player &&
        units[i].is_building() == want_buildings)
      out.push_back(i);
  return out;
}

// An index past the end counts as no Worker and goes too, so what remains can be used to index
// units directly.
void keep_workers(const std::vector<Unit>& units, std::vector<Index>& list) {
  std::erase_if(list, [&](Index i) { return i >= units.size() || units[i].kind != kind::Worker; });
}

namespace {

// Key with the total order of 32-bit floats.
int32_t total_order_key(float f) {
  const int32_t b = std::bit_cast<int32_t>(f);
  // Negative floats grow in bit value as they fall, so their low 31 bits are flipped to reverse
  // them. For example, -1.0f (0xBF800000) becomes 0xC07FFFFF and -2.0f (0xC0000000) becomes
  // 0xBFFFFFFF, which is smaller as a signed integer.
  return b < 0 ? b ^ 0x7fffffff : b;
}

}  // namespace

// Comparing integer keys keeps the sort's ordering rule intact even for a NaN distance, which a
// plain float comparison would break. An unknown index gets a NaN key, which lands behind infinity
// and so at the end.
void sort_by_distance(const std::vector<Unit>& units, std::vector<Index>& list, float x, float z) {
  auto key = [&](Index i) {
    return i < units.size() ? total_order_key(dist2(units[i].x, units[i].z, x, z))
                            : total_order_key(std::numeric_limits<float>::quiet_NaN());
  };
  std::stable_sort(list.begin(), list.end(), [&](Index a, Index b) { return key(a) < key(b); });
}

// Returns the unit index itself, not its position in the list. Unknown indices are skipped, so the
// caller needs its own fallback when nothing qualifies.
std::optional<Index> first_unit_not_building(const std::vector<Unit>& units,
                                             const std::vector<Index>& list) {
  for (Index i : list)
    if (i < units.size() && units[i].order.index() != order::Build) return i;
  return std::nullopt;
}

// The lists are function-local statics, so the returned reference outlives the call. A kind that
// trains nothing gets the shared empty list, which makes the search in the Train handler fail
// without a special case.
const std::vector<UnitKind>& trainable_kinds(UnitKind building) {
  static const std::vector<UnitKind> kHq = {kind::Worker, kind::Hero};
  static const std::vector<UnitKind> kYard = {kind::Scout,   kind::Fighter, kind::Frigate,
                                              kind::Torpedo, kind::Heavy,   kind::Bomber};
  static const std::vector<UnitKind> kDock = {kind::Support, kind::Escort, kind::Cruiser,
                                              kind::Carrier, kind::Capital};
  static const std::vector<UnitKind> kNone;
  switch (building) {
    case kind::Hq:
      return kHq;
    case kind::Yard:
      return kYard;
    case kind::Dock:
      return kDock;
    default:
      return kNone;
  }
}

namespace {

// gather_order reads the worker's load before the order is replaced. A worker with carried above 0
// therefore starts in state 2 and delivers first, then turns to the new node.
void set_gather(Sim& sim, Unit& u, Index node) {
  replace_order(sim, u, gather_order(u, node));
  u.target.reset();
}

// A building still under construction does not count, so a requirement is met only once its
// building is finished.
bool owns_complete(const Sim& sim, Index player, UnitKind k) {
  for (const Unit& u : sim.units)
    if (u.alive && u.owner == player && u.kind == k && u.complete) return true;
  return false;
}

// Visitor with one overload per command type; a new alternative in Command without an overload
// here fails to compile. It holds a reference to the game state and lives for a single command.
struct Apply {
  Sim& sim;
  Index player;

  std::vector<Index> own(const std::vector<Index>& list, bool buildings) const {
    return command_units(sim.units, player, list, buildings);
  }

  void operator()(const cmd::Move& c) {
    if (!finite2(c.x, c.z)) return;
    move_group(sim, own(c.units, false), c.x, c.z, c.attack_move != 0);
  }

  void operator()(const cmd::Attack& c) {
    if (c.target >= sim.units.size() || !sim.units[c.target].alive) return;
    std::vector<Index> units = own(c.units, false);
    // Removes the target from its own attackers, so a selection that includes it never orders a
    // unit to attack itself.
    std::erase(units, c.target);
    const bool flies = sim.units[c.target].is_flyer();
    std::vector<Index> walkers;
    for (Index i : units) {
      Unit& u = sim.units[i];
      // Units that cannot hit a flyer get no attack order; they are collected and sent to its
      // position after the loop.
      if (flies && !may_take_air(u)) {
        walkers.push_back(i);
        continue;
      }
      replace_order(sim, u, OrderAttackUnit{c.target});
      u.target = c.target;
    }
    if (!walkers.empty()) {
      // The flyer's position is read once, so these units walk to where it is now and do not
      // follow it.
      const Unit& t = sim.units[c.target];
      move_group(sim, walkers, t.x, t.z, false);
    }
  }

  void operator()(const cmd::Gather& c) {
    if (c.node >= sim.nodes.size() || !sim.nodes[c.node].active) return;
    for (Index i : own(c.units, false))
      if (sim.units[i].kind == kind::Worker) set_gather(sim, sim.units[i], c.node);
  }

  void operator()(const cmd::GatherNearest& c) {
    for (Index i : own(c.units, false)) {
      Unit& u = sim.units[i];
      if (u.kind != kind::Worker) continue;
      // nearest_node accepts distances strictly below its limit, so infinity admits a node at any
      // finite distance. Each worker searches from its own position and may end up at a different
      // node.
      const float anywhere = std::numeric_limits<float>::infinity();
      if (auto n = nearest_node(sim, node_type::Gold, u.x, u.z, anywhere)) set_gather(sim, u, *n);
    }
  }

  void operator()(const cmd::ResumeGathering& c) {
    if (!finite2(c.x, c.z)) return;
    for (Index i : own(c.units, false)) {
      Unit& u = sim.units[i];
      if (u.kind != kind::Worker) continue;
      // A worker whose node still has something left keeps it. The others look for gold around the
      // given point, within 80, since the limit is squared: 80 * 80 = 6400. If none is found, the
      // worker's order stays as it was.
      if (const auto* g = std::get_if<OrderGather>(&u.order);
          g && g->node < sim.nodes.size() && sim.nodes[g->node].active) {
        set_gather(sim, u, g->node);
        continue;
      }
      if (auto n = nearest_node(sim, node_type::Gold, c.x, c.z, 6400.0f)) set_gather(sim, u, *n);
    }
  }

  void operator()(const cmd::Stop& c) {
    for (Index i : own(c.units, false)) {
      replace_order(sim, sim.units[i], OrderIdle{});
      // The target is cleared along with the order, so an enemy picked under the old order does
      // not outlast it.
      sim.units[i].target.reset();
    }
  }

  void operator()(const cmd::Hold& c) {
    for (Index i : own(c.units, false)) {
      replace_order(sim, sim.units[i], OrderHold{});
      sim.units[i].target.reset();
    }
  }

  void operator()(const cmd::Build& c) {
    if (!is_building(c.kind) || !finite2(c.x, c.z)) return;
    // Hq falls to the default branch and has no prerequisite. A missing prerequisite ends the
    // command silently, while blocked ground is reported to the player.
    switch (c.kind) {
      case kind::Depot:
      case kind::Yard:
      case kind::Turret:
      case kind::Refinery:
        if (!owns_complete(sim, player, kind::Hq)) return;
        break;
      case kind::Dock:
      case kind::Lab:
        if (!owns_complete(sim, player, kind::Yard)) return;
        break;
      default:
        break;
    }
    // This is only the first check: build_step tests the ground again when the worker arrives,
    // because it may have been occupied on the way.
    if (!can_place_building(sim, c.kind, c.x, c.z)) {
      sim.notify_str(player, "Hier kann nicht gebaut werden");
      return;
    }
    std::vector<Index> workers = own(c.units, false);
    keep_workers(sim.units, workers);
    sort_by_distance(sim.units, workers, c.x, c.z);
    if (workers.empty()) return;
    // Takes the nearest worker not already building, else the nearest one. With a building worker
    // at distance 5 and an idle one at 9, the idle one goes. The empty check above is what allows
    // front().
    const Index builder = first_unit_not_building(sim.units, workers).value_or(workers.front());
    order_build(sim, builder, c.kind, c.x, c.z);
  }

  void operator()(const cmd::Train& c) {
    std::vector<Index> buildings;
    for (Index i : own(c.units, true)) {
      const Unit& b = sim.units[i];
      const auto& kinds = trainable_kinds(b.kind);
      if (b.complete && std::find(kinds.begin(), kinds.end(), c.kind) != kinds.end())
        buildings.push_back(i);
    }
    if (buildings.empty()) return;
    // The shortest queue gets the unit, and the stable sort gives ties to the building named
    // first. Queues of 2, 1 and 1 pick the second building.
    std::stable_sort(buildings.begin(), buildings.end(), [&](Index a, Index b) {
      return sim.units[a].queue.size() < sim.units[b].queue.size();
    });
    queue_training(sim, buildings.front(), c.kind);
  }

  void operator()(const cmd::Cancel& c) {
    std::vector<Index> buildings;
    for (Index i : own(c.units, true))
      if (!sim.units[i].queue.empty() || sim.units[i].researching) buildings.push_back(i);
    if (buildings.empty()) return;
    // The reverse of training: the longest queue loses an order. A building that only researches
    // has queue size 0, so it comes after those with queued units. One command cancels in one
    // building only.
    std::stable_sort(buildings.begin(), buildings.end(), [&](Index a, Index b) {
      return sim.units[a].queue.size() > sim.units[b].queue.size();
    });
    cancel_last_order(sim, buildings.front());
  }

  void operator()(const cmd::AbortConstruction& c) {
    // Finished buildings in the selection are passed over, so a mixed selection aborts only its
    // open sites.
    for (Index i : own(c.units, true))
      if (!sim.units[i].complete) abort_construction(sim, i);
  }

  void operator()(const cmd::Rally& c) {
    if (!finite2(c.x, c.z)) return;
    for (Index i : own(c.units, true)) {
      Unit& b = sim.units[i];
      if (b.kind != kind::Hq && b.kind != kind::Yard && b.kind != kind::Dock) continue;
      b.rally_point = {c.x, c.z};
      // An exhausted or unknown node turns the rally into a plain ground point. rally_node then
      // keeps its old value, so it has meaning only while rally_kind is 1.
      if (c.node && *c.node < sim.nodes.size() && sim.nodes[*c.node].active) {
        b.rally_kind = 1;
        b.rally_node = *c.node;
      } else {
        b.rally_kind = 0;
      }
    }
  }

  void operator()(const cmd::HelpBuild& c) {
    if (c.site >= sim.units.size()) return;
    const Unit& s = sim.units[c.site];
    if (!s.alive || s.owner != player || !s.is_building() || s.complete) return;
    for (Index i : own(c.units, false))
      if (sim.units[i].kind == kind::Worker) assign_to_site(sim, i, c.site);
  }

  void operator()(const cmd::Research& c) {
    for (Index i : own(c.units, true)) {
      const Unit& b = sim.units[i];
      // The first idle, complete Lab in list order takes the research; returning at once keeps the
      // other Labs free and skips the notice.
      if (b.kind == kind::Lab && b.complete && !b.researching) {
        start_research(sim, i, c.research);
        return;
      }
    }
    sim.notify_str(player, "Alle gewählten Forschungsbauten sind beschäftigt");
  }

  void operator()(const cmd::Patrol& c) {
    if (!finite2(c.x, c.z)) return;
    const std::vector<Index> units = own(c.units, false);
    if (units.empty()) return;
    // goals[k] belongs to units[k], so the list must not change between this call and the loop.
    // Each unit patrols between its current position and its own goal.
    const std::vector<Vec2> goals = patrol_goals(sim, units, c.x, c.z);
    for (size_t k = 0; k < units.size(); ++k) {
      Unit& u = sim.units[units[k]];
      replace_order(sim, u, OrderPatrol{u.x, u.z, goals[k].x, goals[k].z, 1});
      u.target.reset();
    }
  }

  void operator()(const cmd::HeroAbility& c) {
    // Running the single index through the filter proves it in range, alive and owned. The size
    // test must come before sim.units is read with c.hero.
    const std::vector<Index> hero = own({c.hero}, false);
    if (hero.size() != 1 || sim.units[c.hero].kind != kind::Hero) return;
    use_hero_ability(sim, c.hero, c.ability);
  }
};

}  // namespace

void apply_command(Sim& sim, Index player, const Command& command) {
  std::visit(Apply{sim, player}, command);
}

}  // namespace brunvalder
