// The steps the tick is built from, one group per concern. Other modules call
// `tick` (sim/tick.h); these are here for the tick and for tests.
#pragma once

#include <optional>

#include "sim/sim.h"
#include "sim/unit_grid.h"

namespace brunvalder {

// How the quadratic searches of a tick find their candidates: `Auto` looks
// them up by position when there are many units, `Scan` always compares
// against the whole list. Both give the same results; `Scan` is there to
// show that.
enum class SearchMode { Auto, Scan };

// A tick with a chosen search mode; `tick` is `tick_with(sim, dt, Auto)`.
void tick_with(Sim& sim, float dt, SearchMode mode);

// What a unit's combat or order step hands to its movement step.
struct MoveIntent {
  bool engaged = false;      // the combat step chose the goal; the order step is skipped
  std::optional<Vec2> goal;  // none: no goal, the unit slows down and stands
  float arrive = 0.8f;
  std::optional<Vec2> face;  // point to turn to
};

// --- upkeep.cpp: supply, stuck nudge, look-ahead avoidance, regeneration
void recount_supply(Sim& sim);
void stuck_nudge(Sim& sim, float dt);
void lookahead_avoidance(Sim& sim, SearchMode mode = SearchMode::Auto);
void unit_upkeep(Sim& sim, Unit& u, float dt);
void building_upkeep(Sim& sim, Unit& b, float dt);

// --- combat.cpp: the combat step of a mobile unit and the Turret step
// The alive units by position, kept current through the unit loop so that
// target searches look only near the seeker and still find what a scan of
// the whole list finds.
struct TargetIndex {
  explicit TargetIndex(const Sim& sim);
  // A unit that appeared or moved.
  void update(Index i, const Unit& u);
  UnitGrid grid;
  float max_radius = 0.0f;
};
// find_target through the index; the same answer as the plain scan.
std::optional<Index> find_target_near(const Sim& sim, const TargetIndex& index, const Unit& seeker,
                                      float reach);
void combat_step(Sim& sim, Unit& u, Index i, float dt, MoveIntent& mv,
                 const TargetIndex* index = nullptr);
void turret_step(Sim& sim, Unit& u, Index i, float dt, const TargetIndex* index = nullptr);

// --- movement.cpp
// Move, attack-move, patrol, idle and hold when the unit does not fight.
void basic_order_step(Unit& u, MoveIntent& mv);
// Path following, speed modifiers (when `modifiers`) and steering.
void movement_step(Sim& sim, Unit& u, const MoveIntent& mv, float dt, bool modifiers);
// After the unit loop: units pushed apart and out of buildings and nodes.
void separate_units(Sim& sim, SearchMode mode = SearchMode::Auto);
// Then: map bounds, and ground units pushed out of walls and water.
void push_out_of_walls(Sim& sim);

// --- economy.cpp: gathering, build-order arrival, construct order, construction
// Each player's main buildings and Refineries, finished or not, in unit
// order, taken when the unit loop starts: a carrying worker looks for its
// drop building among its owner's and finds what a scan of the whole list
// finds (buildings placed during the loop are sites and cannot take loads).
struct DropSites {
  explicit DropSites(const Sim& sim);
  std::vector<std::vector<Index>> by_owner;
};
void economy_order_step(Sim& sim, Unit& u, Index i, float dt, MoveIntent& mv,
                        const DropSites* drops = nullptr);
void construction_step(Sim& sim, Unit& b, Index i, float dt);

// --- production.cpp: true when a research finished (the building was written
// back and its step ends)
bool research_step(Sim& sim, Unit& b, Index i, float dt);
void production_step(Sim& sim, Unit& b, float dt);

// --- drones.cpp
void carrier_step(Sim& sim, Unit& u, Index i, float dt);
void drone_step(Sim& sim, Unit& u, Index i, float dt);

// --- healing.cpp
void healing_step(Sim& sim, Unit& u, Index i, float dt);

// --- projectiles.cpp
void fly_projectiles(Sim& sim, float dt);

// --- victory.cpp
void swamp_damage(Sim& sim, float dt);
// The once-a-second check: elimination, victory, then the mission checks.
void elimination_phase(Sim& sim, float dt);

// --- missions.cpp
void mission_checks(Sim& sim);

}  // namespace brunvalder
