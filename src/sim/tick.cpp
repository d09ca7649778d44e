// The tick's phase order, the per-unit loop frame, the construction showcase
// and the removal of used-up builders.
#include "sim/tick.h"

#include <cmath>
#include <optional>

#include "ai/ai.h"
#include "sim/combat.h"
#include "sim/fog.h"
#include "sim/tick_phases.h"

namespace brunvalder {

namespace {

// From this many units on, target searches go through the position index.
constexpr size_t kTargetIndexFrom = 64;

void showcase_site(Sim& sim, Index i, float phase) {
  Unit& b = sim.units[i];
  b.build_progress = std::fmin(std::fmod(sim.time + phase, 17.0f) / 14.0f, 0.999f);
  b.hp = b.hp_max;
  b.complete = 0;
}

// One unit that is not a building, on the loop's copy.
void mobile_step(Sim& sim, Unit& u, Index i, float dt, const TargetIndex* index,
                 const DropSites* drops) {
  unit_upkeep(sim, u, dt);
  if (u.kind == kind::Support) {
    healing_step(sim, u, i, dt);
    return;
  }
  if (u.kind == kind::Drone) {
    drone_step(sim, u, i, dt);
    return;
  }
  if (u.kind == kind::Carrier) carrier_step(sim, u, i, dt);
  MoveIntent mv;
  combat_step(sim, u, i, dt, mv, index);
  if (!mv.engaged) {
    basic_order_step(u, mv);
    economy_order_step(sim, u, i, dt, mv, drops);
  }
  movement_step(sim, u, mv, dt, true);
}

// One building on the loop's copy; false when the step already wrote the
// building back (a research finished).
bool building_step(Sim& sim, Unit& b, Index i, float dt, const TargetIndex* index) {
  b.shield_flash = std::fmax(b.shield_flash - dt, 0.0f);
  if (!b.complete) {
    construction_step(sim, b, i, dt);
    return true;
  }
  building_upkeep(sim, b, dt);
  if (research_step(sim, b, i, dt)) return false;
  production_step(sim, b, dt);
  if (b.kind == kind::Turret) turret_step(sim, b, i, dt, index);
  return true;
}

void unit_loop(Sim& sim, float dt, SearchMode mode) {
  const size_t n = sim.units.size();
  // Phase of each showcase building, looked up by index (first entry wins).
  std::vector<float> showcase;
  std::vector<uint8_t> in_showcase;
  if (!sim.showcase_sites.empty()) {
    showcase.assign(n, 0.0f);
    in_showcase.assign(n, 0);
    for (const ShowcaseSite& s : sim.showcase_sites)
      if (s.unit < n && !in_showcase[s.unit]) {
        in_showcase[s.unit] = 1;
        showcase[s.unit] = s.phase;
      }
  }
  // Small matches search by plain scans; the index gives the same answers.
  std::optional<TargetIndex> index;
  if (mode == SearchMode::Auto && n >= kTargetIndexFrom) index.emplace(sim);
  const TargetIndex* near = index ? &*index : nullptr;
  std::optional<DropSites> drops;
  if (mode == SearchMode::Auto && n >= kTargetIndexFrom) drops.emplace(sim);
  for (Index i = 0; i < n; ++i) {
    if (!sim.units[i].alive) continue;
    const bool building = sim.units[i].is_building();
    if (building && !in_showcase.empty() && in_showcase[i]) {
      showcase_site(sim, i, showcase[i]);
      continue;
    }
    // Work on a copy: steps may append units, which moves the list.
    const size_t before = sim.units.size();
    Unit u = sim.units[i];
    bool write_back = true;
    if (building)
      write_back = building_step(sim, u, i, dt, near);
    else
      mobile_step(sim, u, i, dt, near, drops ? &*drops : nullptr);
    if (write_back) sim.units[i] = std::move(u);
    // Later searches of this tick see the unit where it is now, and new units.
    if (index) {
      index->update(i, sim.units[i]);
      for (Index j = before; j < sim.units.size(); ++j) index->update(j, sim.units[j]);
    }
  }
}

void process_removals(Sim& sim) {
  std::vector<Index> removals;
  removals.swap(sim.removals);
  for (Index i : removals) {
    if (i >= sim.units.size() || !sim.units[i].alive) continue;
    sim.units[i].alive = 0;
    sim.units[i].selected = 0;
    std::erase(sim.selection, i);
  }
}

void computer_players(Sim& sim, float dt) {
  if (!sim.ai_enabled) return;
  if (sim.ai.size() < sim.players.size()) sim.ai.resize(sim.players.size(), AiState{});
  for (Index p = 0; p < sim.players.size(); ++p)
    if (sim.players[p].computer && !sim.players[p].defeated) ai_think(sim, p, dt);
}

}  // namespace

void tick(Sim& sim, float dt) { tick_with(sim, dt, SearchMode::Auto); }

void tick_with(Sim& sim, float dt, SearchMode mode) {
  sim.time += dt;
  recount_supply(sim);
  stuck_nudge(sim, dt);
  lookahead_avoidance(sim, mode);
  unit_loop(sim, dt, mode);
  process_removals(sim);
  apply_hits(sim);
  swamp_damage(sim, dt);
  separate_units(sim, mode);
  push_out_of_walls(sim);
  fly_projectiles(sim, dt);
  computer_players(sim, dt);
  sim.fog_timer -= dt;
  if (sim.fog_timer <= 0.0f) {
    sim.fog_timer = 0.15f;
    update_fog(sim);
  }
  elimination_phase(sim, dt);
}

}  // namespace brunvalder
