// Support units heal the wounded units and buildings of their own owner.
#include <cmath>

#include "sim/geometry.h"
#include "sim/tick_phases.h"

namespace brunvalder {

namespace {

float heal_rate(Faction f) {
  switch (f) {
    case faction::Orks:
      return 17.5f;
    case faction::Elfen:
      return 15.4f;
    default:
      return 14.0f;
  }
}

// The half point of slack keeps a patient that is practically full from being picked or held on
// to.
bool wounded_patient(const Unit& p, const Unit& healer) {
  return p.alive && p.owner == healer.owner && !p.docked && p.hp < p.hp_max - 0.5f;
}

// Picks by share of health left, not by distance or missing points: 50 of 100 beats 300 of 400.
// Equal shares go to the lower index.
std::optional<Index> find_patient(const Sim& sim, const Unit& h, Index self) {
  std::optional<Index> best;
  float best_ratio = 1.0f;
  for (Index j = 0; j < sim.units.size(); ++j) {
    if (j == self) continue;
    const Unit& p = sim.units[j];
    if (!wounded_patient(p, h) || std::sqrt(dist2(h, p)) > h.sight) continue;
    const float ratio = p.hp / p.hp_max;
    if (ratio < best_ratio) {
      best = j;
      best_ratio = ratio;
    }
  }
  return best;
}

}  // namespace

void healing_step(Sim& sim, Unit& u, Index i, float dt) {
  // 1. Keep or search a patient.
  bool keep = false;
  if (u.target && *u.target != i && *u.target < sim.units.size()) {
    const Unit& p = sim.units[*u.target];
    // A patient is found within sight but kept up to 1.3 times that, so one moving along the edge
    // of sight is not dropped and found again in turn.
    const float far = 1.3f * u.sight;
    keep = wounded_patient(p, u) && std::sqrt(dist2(u, p)) <= far;
  }
  // The timer runs down even while a patient is kept, so once that one is healed or lost a new
  // search can start in the same step. Fruitless searches, which scan all units, are 0.4 apart.
  u.search_timer -= dt;
  if (!keep) {
    u.target.reset();
    if (u.search_timer <= 0.0f) {
      u.search_timer = 0.4f;
      u.target = find_patient(sim, u, i);
    }
  }
  // 2. Orders: a healer does not attack, gather or build.
  switch (u.order.index()) {
    case order::AttackUnit:
    case order::Gather:
    case order::Build:
    case order::Construct:
      u.order = OrderIdle{};
      break;
    default:
      break;
  }
  MoveIntent mv;
  basic_order_step(u, mv);
  const size_t o = u.order.index();
  // Only an idle or holding healer turns to its patient, and only an idle one walks to it. Under
  // other orders it still heals whoever is in range without leaving its course.
  const bool attending = o == order::Idle || o == order::Hold;
  // 3. Heal and 4. approach.
  if (u.target) {
    const Index pi = *u.target;
    Unit& p = sim.units[pi];
    // Measured to the patient's edge, so a large building is in range well before its centre is.
    const float gap = std::sqrt(dist2(u, p)) - p.radius;
    if (gap <= u.range) {
      // Healing flows with dt on every step in range, 1.4 points for dt = 0.1 at the default rate.
      // The cooldown below only spaces out the beams.
      p.hp = std::fmin(p.hp + heal_rate(u.faction) * dt, p.hp_max);
      if (attending) mv.face = Vec2{p.x, p.z};
      if (u.attack_cooldown <= 0.0f) {
        u.attack_cooldown = u.attack_interval;
        u.last_attack_time = std::fmax(sim.time, 0.001f);
        sim.events.push_back(SimEvent::beam(u.x, u.height, u.z, p.x, aim_height(p, sim.time), p.z,
                                            0.25f, 0.4f, 1.0f, 0.6f));
      }
    } else if (attending && o != order::Hold) {
      mv.goal = Vec2{p.x, p.z};
      mv.arrive = 0.0f;
    }
  }
  // 5. Move, without the temporary speed changes.
  movement_step(sim, u, mv, dt, false);
}

}  // namespace brunvalder
