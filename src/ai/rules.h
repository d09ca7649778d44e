// The rules of one think step, and the small pure decisions inside them.
// Each rule reads the working lists taken at the start of the step and the
// live match; ai_think runs them in a fixed order.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "sim/sim.h"
#include "util/check.h"

namespace brunvalder::ai {

// The player's units, sorted by role, in unit-list order. Taken once at the
// start of a think step and not updated by the rules that follow.
struct Lists {
  std::vector<Index> own;
  std::vector<Index> buildings;  // kinds 10..16, complete or not
  std::vector<Index> mains;      // buildings of kind Hq
  std::vector<Index> workers;
  std::vector<Index> army;  // kinds 1..8 and 17..20
  std::optional<Index> base;  // the first main building, else the first building
};
Lists working_lists(const Sim& sim, Index player);

// Counts over the army list, taken once per step.
struct ArmyCounts {
  uint32_t units = 0;   // A
  uint32_t supply = 0;  // S
  std::array<uint32_t, kind::Count> of_kind{};
};
ArmyCounts count_army(const Sim& sim, const std::vector<Index>& army);

// One think step under way.
struct Step {
  Sim& sim;
  Index player;
  AiSettings cfg;  // copied once at the start of the step
  Lists lists;
  ArmyCounts counts;

  // ai_think starts a step only for a player it has and with a building.
  Player& me() {
    BV_CHECK(player < sim.players.size(), "computer player without a player record");
    return sim.players[player];
  }
  AiState& state() {
    BV_CHECK(player < sim.ai.size(), "computer player without its state");
    return sim.ai[player];
  }
  const Unit& base() const {
    BV_CHECK(lists.base && *lists.base < sim.units.size(), "computer player's step without a base");
    return sim.units[*lists.base];
  }
};

// ---- Pure decisions ---------------------------------------------------------

// Seconds between think steps; a reaction above 3 acts as 3.
float think_interval(uint64_t reaction);
// Workers wanted (alive plus queued) for a number of main buildings.
size_t worker_target(size_t main_buildings);
// Army supply of the first wave (above 200: never), and the growth after
// each wave that starts.
uint32_t first_wave_supply(uint8_t aggression);
uint32_t wave_growth(uint8_t aggression);
// The point 38 in front of the base, toward the map centre.
Vec2 rally_point(float bx, float bz);
// What a Yard and a Dock train next.
UnitKind yard_choice(const ArmyCounts& c, const Player& p);
UnitKind dock_choice(const ArmyCounts& c, const Player& p, float time);
// Whether the hero should fire ability 0 or 1 where it stands.
bool hero_ability_wanted(const Sim& sim, Index hero, uint8_t ability);

// ---- Rules, in the order of the think step -------------------------------------

void idle_workers_to_gold(Step& s);      // economy
void serve_unattended_sites(Step& s);    // economy
void train_workers(Step& s);             // economy
void train_hero(Step& s);                // army
void use_hero_abilities(Step& s);        // army
void build_depot(Step& s);               // construction
void build_yards(Step& s);               // construction
void build_turrets(Step& s);             // construction
void build_dock(Step& s);                // construction
void build_refineries(Step& s);          // construction
void workers_to_oil(Step& s);            // economy
void build_lab(Step& s);                 // construction
void start_research_at_labs(Step& s);    // economy
void expand(Step& s);                    // construction
void build_third_yard(Step& s);          // construction
void train_army(Step& s);                // army
void set_rally_points(Step& s);          // waves
void command_army(Step& s);              // waves

// Alive units of the player of kind k, plus alive units of the player with a
// prepaid build order for k.
uint32_t count_kind(const Sim& sim, Index player, UnitKind k);

// The free worker (no build or construct order) of the list nearest to
// (x, z), a carried load counting 400 in squared distance.
std::optional<Index> nearest_free_worker(const Sim& sim, const std::vector<Index>& workers, float x,
                                         float z);

}  // namespace brunvalder::ai
