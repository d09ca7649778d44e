// Mouse orders and their ground markers.
#include "input/orders.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "sim/commands.h"
#include "sim/fog.h"
#include "sim/spawn.h"
#include "sim/tables.h"

namespace brunvalder::input {

namespace {

// The list comes in by value, so keep_workers filters a private copy and the caller's selection
// stays whole.
UnitList workers_of(const Sim& sim, UnitList list) {
  keep_workers(sim.units, list);
  return list;
}

// Indices are used unchecked here. The callers pass lists from selected_units, which has already
// dropped those out of range.
UnitList non_workers_of(const Sim& sim, const UnitList& list) {
  UnitList out;
  for (Index i : list)
    if (sim.units[i].kind != kind::Worker) out.push_back(i);
  return out;
}

// Orders for selected buildings only: their rally point.
void rally_order(Sim& sim, InputState& input, const UnitList& buildings, Pick pick, std::optional<glm::vec2> ground) {
  switch (pick.kind) {
    case PickKind::Unit: {
      const Unit& t = sim.units[pick.index];
      input.pending.push_back(cmd::Rally{buildings, t.x, t.z, std::nullopt});
      add_marker(sim, t.x, t.z, kMarkGather);
      break;
    }
    case PickKind::Node: {
      const ResourceNode& n = sim.nodes[pick.index];
      // The node's index travels with the rally point, while the unit and ground cases send
      // std::nullopt and leave just a position.
      input.pending.push_back(cmd::Rally{buildings, n.x, n.z, pick.index});
      add_marker(sim, n.x, n.z, kMarkGather);
      break;
    }
    case PickKind::Nothing:
      // With no ground point under the cursor there is nothing to aim at, so neither a command nor
      // a marker is added.
      if (!ground) return;
      input.pending.push_back(cmd::Rally{buildings, ground->x, ground->y, std::nullopt});
      add_marker(sim, ground->x, ground->y, kMarkGather);
      break;
  }
}

// The first matching branch decides, so the order of the tests matters: an unfinished own Hq with
// workers selected gets HelpBuild, not ResumeGathering. A mixed selection is split so that
// non-workers get a plain move to the same spot.
void unit_target_order(Sim& sim, InputState& input, const UnitList& units, Index target) {
  const Unit& t = sim.units[target];
  const UnitList workers = workers_of(sim, units);
  const UnitList others = non_workers_of(sim, units);
  if (t.owner != sim.local_player) {
    input.pending.push_back(cmd::Attack{units, target});
    add_marker(sim, t.x, t.z, kMarkAttack);
  } else if (t.is_building() && !t.complete && !workers.empty()) {
    input.pending.push_back(cmd::HelpBuild{workers, target});
    if (!others.empty()) input.pending.push_back(cmd::Move{others, t.x, t.z, 0});
    add_marker(sim, t.x, t.z, kMarkGather);
  } else if (t.kind == kind::Hq) {
    // Either group may be empty, and a command is queued just for a group that has members. This
    // branch adds no ground marker.
    if (!workers.empty()) input.pending.push_back(cmd::ResumeGathering{workers, t.x, t.z});
    if (!others.empty()) input.pending.push_back(cmd::Move{others, t.x, t.z, 0});
  } else {
    input.pending.push_back(cmd::Move{units, t.x, t.z, 0});
    add_marker(sim, t.x, t.z, kMarkMove);
  }
}

}  // namespace

std::string placement_refusal(PlaceBlock block) {
  // Why, by what the placement rule found first, after the refusal itself.
  constexpr std::array<std::string_view, 10> kWhy = {
      "",                                   // None
      "zu nah am Kartenrand",               // MapEdge
      "zu nah an einem Gebirge",            // Wall
      "zu nah am Wasser",                   // Water
      "zu nah am Giftsumpf",                // Swamp
      "zu nah am Moor",                     // Moor
      "zu nah an einer Goldader",           // Gold
      "zu nah an einer Ketchup-Öl-Quelle",  // Oil
      "zu nah an einem Gebäude",            // Building
      "dort ist schon ein Bau in Auftrag",  // BuildOrder
  };
  // Stops the build when a reason is added after or removed before BuildOrder without adjusting
  // the table. It checks the count alone, so the texts must still be kept in enum order by hand.
  static_assert(kWhy.size() == static_cast<size_t>(PlaceBlock::BuildOrder) + 1);
  // A value beyond the table is clamped to the last entry instead of reading past the array.
  const std::string_view why = kWhy[std::min(static_cast<size_t>(block), kWhy.size() - 1)];
  std::string text = "Hier kann nicht gebaut werden";
  if (!why.empty()) text += " – " + std::string(why);
  return text;
}

void add_marker(Sim& sim, float x, float z, glm::vec3 c) {
  sim.events.push_back(SimEvent::marker(x, 0.0f, z, c.r, c.g, c.b));
}

void smart_order(Sim& sim, InputState& input, Pick pick, std::optional<glm::vec2> ground) {
  // The pick is checked against the current lists first, since the code below indexes units and
  // nodes with it directly.
  if (pick.kind == PickKind::Unit && pick.index >= sim.units.size()) return;
  if (pick.kind == PickKind::Node && pick.index >= sim.nodes.size()) return;
  const UnitList units = selected_units(sim);
  // Buildings get the order when no unit is selected. With both in the selection, the units act
  // and the rally points stay as they are.
  if (units.empty()) {
    const UnitList buildings = selected_buildings(sim);
    if (!buildings.empty()) rally_order(sim, input, buildings, pick, ground);
    return;
  }
  switch (pick.kind) {
    case PickKind::Unit:
      unit_target_order(sim, input, units, pick.index);
      break;
    case PickKind::Node: {
      const ResourceNode& n = sim.nodes[pick.index];
      const UnitList workers = workers_of(sim, units);
      const UnitList others = non_workers_of(sim, units);
      if (!workers.empty()) input.pending.push_back(cmd::Gather{workers, pick.index});
      if (!others.empty()) input.pending.push_back(cmd::Move{others, n.x, n.z, 0});
      add_marker(sim, n.x, n.z, kMarkGather);
      break;
    }
    case PickKind::Nothing:
      if (!ground) return;
      input.pending.push_back(cmd::Move{units, ground->x, ground->y, 0});
      add_marker(sim, ground->x, ground->y, kMarkMove);
      break;
  }
}

void placement_click(Sim& sim, InputState& input, bool shift) {
  if (!input.cursor_ground || !sim.valid_player(sim.local_player)) return;
  const UnitKind k = input.build_kind;
  const float gx = input.cursor_ground->x, gz = input.cursor_ground->y;
  const Player& p = sim.players[sim.local_player];
  const float gold = gold_cost(p.faction, k);
  // The tests run from place to fog to gold to oil and the first failure is the one reported. Each
  // refusal returns with build_kind still set, so the player can click elsewhere at once.
  if (const PlaceBlock block = placement_block(sim, k, gx, gz); block != PlaceBlock::None) {
    sim.notify(sim.local_player, placement_refusal(block));
    return;
  }
  if (fog_at(sim.fog, gx, gz) == 0) {
    sim.notify(sim.local_player, "Unerforschtes Gebiet – erst erkunden");
    return;
  }
  if (p.gold < gold) {
    sim.notify(sim.local_player, "Nicht genug Gold");
    return;
  }
  if (p.oil < oil_cost(p.faction, k)) {
    sim.notify(sim.local_player, "Nicht genug Ketchup-Öl");
    return;
  }
  // This just queues the command and takes no gold here, so p.gold below is still the amount
  // before this building is paid for.
  input.pending.push_back(cmd::Build{workers_of(sim, selected_units(sim)), k, gx, gz});
  add_marker(sim, gx, gz, kMarkMove);
  // Shift keeps the placement going if the gold covers this building and another: at a cost of
  // 100, 200 gold keeps the mode and 199 ends it.
  if (!(shift && p.gold >= 2.0f * gold)) input.build_kind = kNoPlacement;
}

void patrol_click(Sim& sim, InputState& input, bool shift) {
  if (const auto g = input.cursor_ground) {
    input.pending.push_back(cmd::Patrol{selected_units(sim), g->x, g->y});
    add_marker(sim, g->x, g->y, kMarkPatrol);
  }
  // Without shift the mode ends even when the cursor had no ground point and no patrol was queued.
  if (!shift) input.patrol_armed = false;
}

void attack_move_click(Sim& sim, InputState& input, const View& view, glm::vec2 cursor, bool shift) {
  UnitList units = selected_units(sim);
  const Pick pick = pick_unit(sim, view, cursor, false);
  // A picked unit is a target if at least one other unit is selected to attack it. With units 4
  // and 7 selected, a click on 4 sends 7; with 4 alone, the click counts as a ground click.
  const bool other_than_target =
      pick.kind == PickKind::Unit && std::any_of(units.begin(), units.end(), [&](Index i) { return i != pick.index; });
  if (other_than_target) {
    const Unit& t = sim.units[pick.index];
    add_marker(sim, t.x, t.z, kMarkAttack);
    // The target may be part of the selection and must not be ordered to attack itself. The test
    // above ensures that the list keeps at least one unit.
    std::erase(units, pick.index);
    input.pending.push_back(cmd::Attack{units, pick.index});
  } else if (const auto g = input.cursor_ground) {
    // The last field is 1 here and 0 in the plain moves of the other orders; it is all that sets
    // this command apart from them.
    input.pending.push_back(cmd::Move{units, g->x, g->y, 1});
    add_marker(sim, g->x, g->y, kMarkAttack);
  }
  if (!shift) input.attack_move_armed = false;
}

void right_click(Sim& sim, InputState& input, const View& view, glm::vec2 cursor) {
  // One right click does one thing: it cancels a placement or the armed modes and returns, so no
  // order goes out by accident. A second click is needed for that.
  if (input.build_kind != kNoPlacement) {
    input.build_kind = kNoPlacement;
    return;
  }
  if (input.attack_move_armed || input.patrol_armed) {
    input.attack_move_armed = false;
    input.patrol_armed = false;
    return;
  }
  smart_order(sim, input, pick_unit(sim, view, cursor, true), input.cursor_ground);
}

void disarm(const Sim& sim, InputState& input) {
  const UnitList units = selected_units(sim);
  if ((input.attack_move_armed || input.patrol_armed) && units.empty()) {
    input.attack_move_armed = false;
    input.patrol_armed = false;
  }
  if (input.build_kind == kNoPlacement) return;
  // The player is validated first because the short-circuit guards the index into players. An
  // invalid local player counts as not broke.
  const bool broke = sim.valid_player(sim.local_player) &&
                     sim.players[sim.local_player].gold <
                         gold_cost(sim.players[sim.local_player].faction, input.build_kind);
  // Gold is tested against a single building, and reaching the cost exactly keeps the placement.
  if (!any_worker(sim, units) || broke) input.build_kind = kNoPlacement;
}

}  // namespace brunvalder::input
