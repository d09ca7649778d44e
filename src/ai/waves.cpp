// Moving the army: rally points in front of the base, defence against
// intruders, attack waves with their growth, recall of strays, and the
// wave's next target.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

#include "ai/rules.h"
#include "sim/geometry.h"
#include "sim/rng.h"

namespace brunvalder::ai {

namespace {

struct WaveSize {
  uint32_t first;   // army supply of the first wave
  uint32_t growth;  // added after each wave that starts
};
// By aggression: "passiv" never attacks.
constexpr WaveSize kWaves[] = {
    {4294967295u, 0},
    {22, 10},
    {10, 7},
    {7, 6},
};
static_assert(std::size(kWaves) == 4);
constexpr uint32_t kWaveSupplyMax = 90;
// A wave size above this is no size: set it from the table when attacks begin.
constexpr uint32_t kNoWaveSize = 200;

constexpr float kRallyDistance = 38.0f;
// An enemy closer than 80 to any own building threatens the base.
constexpr float kThreat2 = 6400.0f;
// Army units farther than 110 from every own building are strays.
constexpr float kHome2 = 12100.0f;
// Think steps between two target choices of a running wave.
constexpr int32_t kRetargetSteps = 6;

const WaveSize& wave_size(uint8_t aggression) { return kWaves[std::min<uint8_t>(aggression, 3)]; }

// Attack-move to a point scattered by less than 7 on each axis, so a group
// does not pile up on one spot.
void send(Sim& sim, Index i, Vec2 p, bool clear_target) {
  const float r1 = rng_draw();
  const float r2 = rng_draw();
  Unit& u = sim.units[i];
  u.order = OrderAttackMove{p.x + (r1 - 0.5f) * 14.0f, p.z + (r2 - 0.5f) * 14.0f, 0};
  if (clear_target) u.target.reset();
}

bool near_any(const Sim& sim, const Unit& u, const std::vector<Index>& buildings, float reach2) {
  for (Index b : buildings)
    if (dist2(u, sim.units[b]) < reach2) return true;
  return false;
}

bool unengaged(const Unit& u) {
  return !u.target && u.order.index() != order::AttackUnit;
}

}  // namespace

uint32_t first_wave_supply(uint8_t aggression) { return wave_size(aggression).first; }
uint32_t wave_growth(uint8_t aggression) { return wave_size(aggression).growth; }

Vec2 rally_point(float bx, float bz) {
  const float a = std::atan2(-bx, -bz);
  return {bx + kRallyDistance * std::sin(a), bz + kRallyDistance * std::cos(a)};
}

void set_rally_points(Step& s) {
  const Vec2 p = rally_point(s.base().x, s.base().z);
  for (Index b : s.lists.buildings) {
    Unit& u = s.sim.units[b];
    if (u.rally_kind == 2 && u.kind != kind::Hq) {
      u.rally_point = p;
      u.rally_kind = 0;
    }
  }
}

void command_army(Step& s) {
  Sim& sim = s.sim;
  AiState& st = s.state();
  const std::vector<Index>& army = s.lists.army;
  const Vec2 rally = rally_point(s.base().x, s.base().z);

  const bool allowed =
      sim.time >= static_cast<float>(s.cfg.first_attack) * 60.0f && s.cfg.aggression != 0;
  if (allowed && st.wave_supply > kNoWaveSize) st.wave_supply = first_wave_supply(s.cfg.aggression);
  if (!allowed && st.attacking) {  // called off
    st.attacking = 0;
    for (Index a : army) send(sim, a, rally, true);
  }

  std::optional<Index> threat;
  for (Index i = 0; i < sim.units.size() && !threat; ++i) {
    const Unit& u = sim.units[i];
    if (!u.alive || u.kind == kind::Drone || u.is_building() || sim.allied(s.player, u.owner))
      continue;
    if (near_any(sim, u, s.lists.buildings, kThreat2)) threat = i;
  }

  const uint32_t launch = std::min(st.wave_supply, std::max<uint32_t>(s.cfg.army_max, 4));
  if (threat && !st.attacking) {
    // Units already fighting a unit keep at it.
    const Vec2 at{sim.units[*threat].x, sim.units[*threat].z};
    for (Index a : army)
      if (unengaged(sim.units[a])) send(sim, a, at, false);
  } else if (allowed && !st.attacking && s.counts.supply >= launch) {
    st.attacking = 1;
    st.retarget_countdown = 0;
    const uint64_t grown = static_cast<uint64_t>(st.wave_supply) + wave_growth(s.cfg.aggression);
    st.wave_supply = static_cast<uint32_t>(std::min<uint64_t>(grown, kWaveSupplyMax));
  } else if (!army.empty() && !threat && !st.attacking) {
    for (Index a : army) {
      const Unit& u = sim.units[a];
      if (!u.target && u.order.index() == order::Idle &&
          !near_any(sim, u, s.lists.buildings, kHome2))
        send(sim, a, rally, false);
    }
  }

  if (!st.attacking) return;
  if (s.counts.units < 3) {  // the wave is spent
    st.attacking = 0;
    return;
  }
  if (--st.retarget_countdown > 0) return;
  st.retarget_countdown = kRetargetSteps;
  const Unit& base = s.base();
  std::optional<Index> goal;
  float best = std::numeric_limits<float>::max();
  for (Index i = 0; i < sim.units.size(); ++i) {
    const Unit& u = sim.units[i];
    if (!u.alive || !u.is_building() || sim.allied(s.player, u.owner)) continue;
    const float d2 = dist2(u, base);
    if (d2 < best) {
      goal = i;
      best = d2;
    }
  }
  if (!goal) return;
  const Vec2 at{sim.units[*goal].x, sim.units[*goal].z};
  for (Index a : army)
    if (unengaged(sim.units[a])) send(sim, a, at, false);
}

}  // namespace brunvalder::ai
