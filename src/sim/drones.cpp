// Carriers launch Drones that fight for them: the Carrier's Drone upkeep and
// the Drone's own step (docked, launched, circling its target, returning).
#include "sim/drones.h"

#include <cmath>
#include <numbers>

#include "sim/combat.h"
#include "sim/geometry.h"
#include "sim/movement.h"
#include "sim/rng.h"
#include "sim/spawn.h"
#include "sim/tick_phases.h"

namespace brunvalder {

// The bonuses add up: Elfen with both researches reach 9 + 3 + 4 = 16. FactionA counts for Elfen
// alone, and GreatPack for everyone.
uint32_t drone_limit(Faction f, uint32_t upgrades) {
  uint32_t limit = f == faction::Menschen ? 6 : (f == faction::Orks ? 5 : 9);
  if (f == faction::Elfen && (upgrades >> research::FactionA & 1u)) limit += 3;
  if (upgrades >> research::GreatPack & 1u) limit += 4;
  return limit;
}

// Comparing against the limit without upgrades means a research that does not raise this faction's
// limit leaves the interval at 3.5.
float drone_interval(Faction f, uint32_t upgrades) {
  return drone_limit(f, upgrades) > drone_limit(f, 0) ? 1.75f : 3.5f;
}

void carrier_step(Sim& sim, Unit& u, Index i, float dt) {
  // Dead Drones leave the list first, so their places count as free in the limit test below.
  std::erase_if(u.drones, [&](Index d) { return d >= sim.units.size() || !sim.units[d].alive; });
  // The timer keeps falling while the Carrier is full. After a long full spell it is already below
  // zero, so a lost Drone is replaced without a fresh wait.
  u.drone_timer -= dt;
  const bool has_owner = u.owner < sim.players.size();
  const uint32_t up = has_owner ? sim.players[u.owner].upgrades : 0u;
  if (u.drone_timer > 0.0f || u.drones.size() >= drone_limit(u.faction, up)) return;
  u.drone_timer = drone_interval(u.faction, up);
  const Faction f = has_owner ? sim.players[u.owner].faction : u.faction;
  const Index d = spawn_unit(sim, u.owner, f, kind::Drone, u.x, u.z);
  // The link is kept on both sides: the Drone needs carrier_link to stay alive in drone_step, and
  // the Carrier counts its Drones through the list.
  sim.units[d].carrier_link = i;
  sim.units[d].docked = 1;
  u.drones.push_back(d);
}

void drone_step(Sim& sim, Unit& u, Index i, float dt) {
  if (!u.carrier_link || *u.carrier_link >= sim.units.size()) {
    u.alive = 0;
    return;
  }
  const Unit& carrier = sim.units[*u.carrier_link];
  if (!carrier.alive) {
    u.alive = 0;
    const auto c = faction_colour(u.faction);
    sim.events.push_back(
        SimEvent::explosion(u.x, aim_height(u, sim.time), u.z, 0.5f, c[0], c[1], c[2]));
    return;
  }
  std::optional<Index> ct = carrier.target;
  bool engaged = false;
  if (ct && *ct < sim.units.size() && sim.units[*ct].alive) {
    // Drones fight while the Carrier's target is within its range plus 28. A range of 12 gives 40,
    // compared as 1600 against the squared distance.
    const float reach = carrier.range + 28.0f;
    engaged = dist2(carrier, sim.units[*ct]) < reach * reach;
  }
  if (!engaged) {
    u.target.reset();
    if (u.docked) {
      u.x = carrier.x;
      u.z = carrier.z;
      return;
    }
    steer_unit(u, SteerGoal{true, carrier.x, carrier.z, 0.0f}, std::nullopt, dt);
    if (dist2(u, carrier) < 3.0f * 3.0f) u.docked = 1;
    return;
  }
  if (u.docked) {
    u.docked = 0;
    const float r1 = rng_draw();
    const float r2 = rng_draw();
    // The Drone appears behind the Carrier's centre, with a small offset, and faces backwards.
    const float back = 0.8f * carrier.radius;
    u.x = carrier.x - back * std::sin(carrier.facing) + (2.0f * r1 - 1.0f);
    u.z = carrier.z - back * std::cos(carrier.facing) + (2.0f * r2 - 1.0f);
    u.facing = carrier.facing + std::numbers::pi_v<float>;
    if (u.is_flyer()) {
      u.height = carrier.height + 2.0f;
      u.base_height = 9.6f + 3.0f * rng_draw();
    } else {
      u.height = u.base_height = -4.0f;
    }
  }
  bool keep = false;
  if (u.target && *u.target < sim.units.size()) {
    const Unit& own = sim.units[*u.target];
    const float near = 3.0f * u.range;
    // The Drone keeps its own target while that is alive, undocked and either the Carrier's target
    // or within three times the Drone's range. Otherwise it takes the Carrier's, so u.target is
    // set from here on.
    keep = own.alive && !own.docked && (*u.target == *ct || dist2(u, own) < near * near);
  }
  if (!keep) u.target = *ct;
  const Index ti = *u.target;
  const Unit& t = sim.units[ti];
  const float gap = std::sqrt(dist2(u, t)) - t.radius;
  if (gap > u.range) {
    steer_unit(u, SteerGoal{true, t.x, t.z, 0.0f}, std::nullopt, dt);
    return;
  }
  // The angle advances 1.6 radians a second, about 3.9 seconds a lap, and bob_phase shifts Drones
  // apart. The ring stays within range: with target radius 2 and range 10 it is 9, a gap of 7.
  const float a = 1.6f * sim.time + u.bob_phase;
  const float ring = t.radius + 0.7f * u.range;
  const SteerGoal circle{true, t.x + ring * std::cos(a), t.z + ring * std::sin(a), 0.0f};
  if (u.attack_cooldown <= 0.0f) {
    fire_at(sim, u, i, ti);
    steer_unit(u, circle, Vec2{t.x, t.z}, dt);
  } else {
    steer_unit(u, circle, std::nullopt, dt);
  }
}

}  // namespace brunvalder
