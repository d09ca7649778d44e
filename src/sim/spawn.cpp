// Spawning with the stat formulas, building placement, unit positions.
#include "sim/spawn.h"

#include <bit>
#include <cmath>

#include "nav/segment.h"
#include "sim/rng.h"
#include "sim/tables.h"

namespace brunvalder {

// Creates units and buildings from the tables, the faction factors and the owner's research, and
// tests where a building may stand. research_multipliers turns upgrade bits into factors, which
// both spawn functions bake into the stored stats; complete_research rescales them later. Spawning
// appends to sim.units, which can move the array, so references to units must not be kept across a
// call.
ResearchMultipliers research_multipliers(Faction f, UnitKind k, uint32_t u) {
  ResearchMultipliers m;
  // Bits 0 to 2 add 0.15 each and bits 3 to 5 do the same for armour, so all three levels give
  // 1.45.
  m.weapons = 1.0f + 0.15f * static_cast<float>(std::popcount(u & 0x7u));
  m.armour = 1.0f + 0.15f * static_cast<float>(std::popcount(u & 0x38u));
  if (f == faction::Orks && (u >> 10 & 1u) &&
      (k == kind::Heavy || k == kind::Capital || k == kind::Cruiser))
    m.weapons += 0.25f;
  if (f == faction::Menschen && (u >> 10 & 1u)) m.range = 1.2f;
  if (!is_building(k) && (u >> 6 & 1u)) m.speed = 1.15f;
  return m;
}

namespace {

uint32_t upgrades_of(const Sim& sim, Index p) {
  return p < sim.players.size() ? sim.players[p].upgrades : 0u;
}

}  // namespace

Index spawn_unit(Sim& sim, Index p, Faction f, UnitKind k, float x, float z) {
  const KindStats& base = kind_stats(k);
  const FactionFactors& ff = faction_factors(f);
  const uint32_t up = upgrades_of(sim, p);
  const ResearchMultipliers m = research_multipliers(f, k, up);
  const bool b = is_building(k);
  const float d = b ? 1.0f : m.armour;
  const float e = b ? 1.0f : m.speed;
  float v;
  // Only the shield gets the extra 1.35 of bit 9, not hp. An Orks Fighter starts with 0.6 * 90 =
  // 54 shield, and with that bit alone 72.9, rounded to 73.
  if (f == faction::Orks)
    v = b ? 1.0f : ((up >> 9 & 1u) ? 1.35f * d : m.armour);
  else
    v = d;

  Unit u;
  u.hp_max = u.hp = std::round(base.hp * ff.hp * d);
  u.shield_max = u.shield = (k == kind::Drone) ? 0.0f : std::round(ff.shield_share * base.hp * v);
  u.speed = base.speed * ff.speed * e;
  u.damage = base.damage * ff.damage * m.weapons;
  u.range = ff.range * attack_range(f, k) * m.range;
  u.attack_interval = base.attack_interval;
  u.sight = base.sight;
  u.radius = base.radius;
  if (is_flyer(k, f)) {
    // Flyers take one extra draw before the three below. The number and order of draws shape every
    // later random result on this thread.
    const float r0 = rng_draw();
    u.height = u.base_height = 16.0f + 2.0f * r0;
  } else {
    u.height = u.base_height = -4.0f;
  }
  const float r1 = rng_draw();
  const float r2 = rng_draw();
  const float r3 = rng_draw();
  u.facing = r1 * 6.2831855f;
  u.bob_phase = r2 * 10.0f;
  u.attack_cooldown = r3 * 0.5f;
  u.drone_timer = 2.0f;
  u.owner = p;
  u.faction = f;
  u.kind = k;
  u.x = x;
  u.z = z;
  sim.units.push_back(std::move(u));
  return sim.units.size() - 1;
}

// Draws no random numbers, so placing a building leaves the generator's state alone.
Index spawn_building(Sim& sim, Index p, Faction f, UnitKind k, float x, float z, bool finished) {
  const KindStats& base = kind_stats(k);
  const FactionFactors& ff = faction_factors(f);
  const ResearchMultipliers m = research_multipliers(f, k, upgrades_of(sim, p));

  Unit u;
  u.hp_max = std::round(ff.hp * base.hp);
  // Buildings get half the usual shield share and no armour bonus: a Menschen Hq has 0.45 * 2200 *
  // 0.5 = 495.
  u.shield_max = std::round(ff.shield_share * base.hp * 0.5f);
  if (finished) {
    u.hp = u.hp_max;
    u.shield = u.shield_max;
    u.build_progress = 1.0f;
    u.complete = 1;
  } else {
    // A construction site starts with a tenth of its hp, 220 for a Menschen Hq, and no shield.
    u.hp = 0.1f * u.hp_max;
    u.shield = 0.0f;
    u.build_progress = 0.0f;
    u.complete = 0;
  }
  u.damage = base.damage * ff.damage * m.weapons;
  u.range = ff.range * attack_range(f, k) * m.range;
  u.speed = 0.0f;
  u.attack_interval = base.attack_interval;
  u.sight = base.sight;
  u.radius = base.radius;
  u.facing = 0.0f;
  u.height = u.base_height = 0.0f;
  u.bob_phase = 0.0f;
  u.attack_cooldown = 0.0f;
  u.drone_timer = 0.0f;
  u.owner = p;
  u.faction = f;
  u.kind = k;
  u.x = x;
  u.z = z;
  sim.units.push_back(std::move(u));
  return sim.units.size() - 1;
}

Index spawn_building_for_first_player(Sim& sim, UnitKind k, float x, float z) {
  const Faction f = sim.players.empty() ? faction::Menschen : sim.players[0].faction;
  return spawn_building(sim, 0, f, k, x, z, true);
}

PlaceBlock placement_block(const Sim& sim, UnitKind k, float x, float z, std::optional<Index> exempt) {
  const float r = kind_stats(k).radius;
  // With half size 300, an Hq of radius 11 may have its centre at most 287 from the middle on
  // either axis.
  const float h = sim.effective_half_size();
  // Map edge.
  if (std::fabs(x) > h - r - 2.0f || std::fabs(z) > h - r - 2.0f) return PlaceBlock::MapEdge;
  // Walls and water (the barriers hold the walls first).
  if (!sim.barriers.empty()) {
    float best = 3.4028235e38f;
    size_t nearest = 0;
    for (size_t i = 0; i < sim.barriers.size(); ++i) {
      const float c = segment_clearance(sim.barriers[i], x, z);
      // The strict comparison keeps the earlier barrier on a tie, so a wall is reported before
      // water at equal clearance.
      if (c < best) best = c, nearest = i;
    }
    if (best < r + 3.0f) return nearest < sim.wall_count ? PlaceBlock::Wall : PlaceBlock::Water;
  }
  auto dist = [&](float cx, float cz) {
    const float dx = x - cx, dz = z - cz;
    return std::sqrt(dx * dx + dz * dz);
  };
  // Poison swamps, then moors.
  for (const Circle& c : sim.swamps)
    if (c.r + 0.5f * r > dist(c.x, c.z)) return PlaceBlock::Swamp;
  // Only half the radius counts here, so a building may overlap the rim: a Depot of radius 5 needs
  // its centre just 2.5 outside the circle.
  for (const Circle& c : sim.moors)
    if (c.r + 0.5f * r > dist(c.x, c.z)) return PlaceBlock::Moor;
  // Resource nodes.
  for (const ResourceNode& n : sim.nodes)
    if (n.active && n.size + r + 3.0f > dist(n.x, n.z))
      return n.type == node_type::Oil ? PlaceBlock::Oil : PlaceBlock::Gold;
  // Buildings and prepaid build orders.
  for (Index i = 0; i < sim.units.size(); ++i) {
    const Unit& u = sim.units[i];
    if (!u.alive) continue;
    // Unfinished sites block like finished buildings, since only alive is checked.
    if (u.is_building()) {
      if (u.radius + r + 2.0f > dist(u.x, u.z)) return PlaceBlock::Building;
    } else if (const auto* b = std::get_if<OrderBuild>(&u.order)) {
      // Without this, a worker's own prepaid order would refuse the very spot it is about to build
      // on.
      if (exempt && *exempt == i) continue;
      if (kind_stats(b->kind).radius + r + 2.0f > dist(b->x, b->z)) return PlaceBlock::BuildOrder;
    }
  }
  return PlaceBlock::None;
}

Vec3 unit_position(const Unit& u) {
  // Buildings ignore their stored height, which spawn_building sets to 0.
  if (u.is_building()) return {u.x, -4.0f, u.z};
  if (u.is_flyer()) return {u.x, u.height + 0.35f * std::sin(u.bob_phase), u.z};
  return {u.x, u.height, u.z};
}

}  // namespace brunvalder
