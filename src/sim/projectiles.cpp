// Projectile flight, the application of queued hits, and death.
#include <cmath>
#include <string>

#include "sim/combat.h"
#include "sim/geometry.h"
#include "sim/orders.h"
#include "sim/tables.h"
#include "sim/tick_phases.h"

namespace brunvalder {

namespace {

// Flies homing projectiles and settles damage and death. fly_projectiles turns each arrival into
// an impact event and an entry in sim.pending_hits, then apply_hits drains that queue, along with
// whatever it already held. A unit whose hp runs out goes to kill_unit, which takes its drones
// with it. Dead units keep their slot in sim.units, so a stored index must be checked for alive
// before use.
struct Impact {
  Index target, attacker;
  float damage, x, y, z, size;
  uint8_t faction, style;
};

// A yes or no answer, so several Escorts do not stack. An Escort also covers itself, since its own
// owner counts as allied.
bool escort_aura(const Sim& sim, const Unit& t) {
  for (const Unit& e : sim.units) {
    if (!e.alive || e.docked || e.kind != kind::Escort) continue;
    if (!sim.allied(e.owner, t.owner)) continue;
    if (dist2(e, t) < 256.0f) return true;
  }
  return false;
}

}  // namespace

void fly_projectiles(Sim& sim, float dt) {
  std::vector<Impact> impacts;
  for (Projectile& p : sim.projectiles) {
    if (p.target >= sim.units.size() || !sim.units[p.target].alive) {
      p.done = 1;
      continue;
    }
    const Unit& t = sim.units[p.target];
    const float ax = t.x, ay = aim_height(t, sim.time), az = t.z;
    const float dx = ax - p.x, dy = ay - p.y, dz = az - p.z;
    const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
    // Tested before moving, so a fast projectile cannot overshoot: at speed 40 and dt 0.05 it
    // lands from about 2.8 away. This also catches d = 0 before the divisions below.
    if (p.speed * dt + 0.8f >= d) {
      p.done = 1;
      // p.dx, p.dy and p.dz still hold the previous direction here; the impact is drawn 0.6 back
      // along it.
      impacts.push_back({p.target, p.attacker, p.damage, ax - 0.6f * p.dx, ay - 0.6f * p.dy,
                         az - 0.6f * p.dz, p.size, p.faction, p.style});
      continue;
    }
    p.dx = dx / d;
    p.dy = dy / d;
    p.dz = dz / d;
    const float step = p.speed * dt;
    p.x += step * p.dx;
    p.y += step * p.dy;
    p.z += step * p.dz;
  }
  std::erase_if(sim.projectiles, [](const Projectile& p) { return p.done != 0; });
  for (const Impact& im : impacts) {
    sim.events.push_back(SimEvent::impact(im.style, im.faction, im.x, im.y, im.z, im.size));
    sim.pending_hits.push_back({im.target, im.damage, im.attacker});
  }
  apply_hits(sim);
}

void apply_hits(Sim& sim) {
  while (!sim.pending_hits.empty()) {
    // Copied, because pop_back would leave a reference dangling. The newest hit is applied first,
    // and further hits on a unit it kills are skipped.
    const PendingHit hit = sim.pending_hits.back();
    sim.pending_hits.pop_back();
    if (hit.target >= sim.units.size() || !sim.units[hit.target].alive) continue;
    // The attacker may have died since; its hit still lands.
    const bool known_attacker = hit.attacker < sim.units.size();
    const bool attacker_alive = known_attacker && sim.units[hit.attacker].alive;
    const Index attacker_owner = known_attacker ? sim.units[hit.attacker].owner : 0;

    Unit& t = sim.units[hit.target];
    float dmg = hit.damage;
    if (!t.is_building() && escort_aura(sim, t)) dmg *= 0.7f;
    t.last_hit_time = sim.time;
    if (t.shield > 0.0f) {
      // With 50 damage, the aura and 20 shield, dmg is 35, the shield absorbs 20 and hp loses 15.
      const float absorbed = std::fmin(t.shield, dmg);
      t.shield -= absorbed;
      t.shield_flash = 0.3f;
      dmg -= absorbed;
    }
    t.hp -= dmg;

    if (known_attacker && attacker_owner != t.owner && !sim.allied(attacker_owner, t.owner)) {
      const size_t o = t.order.index();
      // Only an idle or holding unit without a target strikes back, so other orders are not
      // interrupted. Carrier is named because its table damage is 0.
      if (!t.is_building() && attacker_alive && !t.target &&
          (t.damage > 0.0f || t.kind == kind::Carrier) && (o == order::Idle || o == order::Hold))
        t.target = hit.attacker;
      if (t.owner < sim.players.size()) {
        Player& p = sim.players[t.owner];
        if (sim.time - p.alert_time > 12.0f) {
          p.alert_time = sim.time;
          sim.notify_str(t.owner, t.is_building() ? "Unsere Basis wird angegriffen!"
                                                  : "Unsere Einheiten werden angegriffen!");
        }
      }
    }
    if (t.hp <= 0.0f) {
      if (known_attacker && attacker_owner != t.owner && attacker_owner < sim.stats.size())
        ++sim.stats[attacker_owner].kills;
      kill_unit(sim, hit.target, false);
    }
  }
}

void kill_unit(Sim& sim, Index n, bool quiet) {
  if (n >= sim.units.size() || !sim.units[n].alive) return;
  // Cleared first, so a repeated call for the same unit returns at the check above and its loss is
  // counted once.
  sim.units[n].alive = 0;
  sim.units[n].selected = 0;
  const Unit u = sim.units[n];

  if (u.kind == kind::Hero)
    sim.notify(u.owner,
               std::string(unit_name(u.faction, kind::Hero)) +
                   " ist gefallen! Im Hauptgebäude kann ein neuer Held ausgebildet werden.");
  if (!quiet) {
    const auto c = faction_colour(u.faction);
    if (u.is_building()) {
      sim.events.push_back(
          SimEvent::explosion(u.x, -4.0f, u.z, 0.12f * u.radius + 2.6f, c[0], c[1], c[2]));
      sim.events.push_back(SimEvent::explosion(u.x + 0.4f * u.radius, -2.0f, u.z - 0.3f * u.radius,
                                               1.6f, 1.0f, 0.67f, 0.33f));
    } else {
      sim.events.push_back(SimEvent::explosion(
          u.x, aim_height(u, sim.time), u.z, std::fmax(0.45f * u.radius, 0.55f), c[0], c[1], c[2]));
    }
  }
  // Drones die with their owner unit and explode even when quiet is set; they do not count as lost
  // units.
  for (Index d : u.drones) kill_unit(sim, d, false);
  if (u.kind != kind::Drone) {
    if (u.owner < sim.stats.size()) ++sim.stats[u.owner].units_lost;
    if (u.is_building())
      sim.notify(u.owner, std::string(unit_name(u.faction, u.kind)) + " zerstört!");
  }
  refund_build_order(sim, u);
  std::erase(sim.selection, n);
}

}  // namespace brunvalder
