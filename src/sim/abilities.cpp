// Hero abilities: heal, battle cry, stomp, war howl, star rain, root grip.
#include "sim/abilities.h"

#include <array>
#include <cmath>

#include "sim/geometry.h"

namespace brunvalder {

namespace {

// clang-format off
constexpr std::array<std::array<HeroAbilityInfo, 2>, faction::Count> kAbilities = {{
    {{{"Heiliges Licht", 16.0f, 30.0f}, {"Schlachtruf",  18.0f, 45.0f}}},
    {{{"Erdstampfer",    12.0f, 30.0f}, {"Kriegsgeheul", 18.0f, 45.0f}}},
    {{{"Sternenregen",   14.0f, 30.0f}, {"Wurzelgriff",  14.0f, 40.0f}}},
}};
// clang-format on

}  // namespace

const HeroAbilityInfo& hero_ability_info(Faction f, uint8_t a) {
  // The table has one row per faction value, so its rows must keep the order of the faction
  // constants. An unknown faction reads row 0, which keeps the returned reference valid for any
  // input.
  return kAbilities[f < faction::Count ? f : 0][a == 0 ? 0 : 1];
}

void keep_ground_units(const Sim& sim, std::vector<Index>& list) {
  // An index past the end of the units is kept, not removed; the size test comes first so that it
  // is never used to read a unit.
  std::erase_if(list, [&](Index i) { return i < sim.units.size() && sim.units[i].is_flyer(); });
}

void use_hero_ability(Sim& sim, Index h, uint8_t ability) {
  if (h >= sim.units.size()) return;
  Unit& hero = sim.units[h];
  if (!hero.alive || hero.kind != kind::Hero) return;
  const int a = ability == 0 ? 0 : 1;
  if (hero.ability_cooldown[a] > 0.0f) return;
  const HeroAbilityInfo& info = hero_ability_info(hero.faction, static_cast<uint8_t>(a));
  // The cooldown starts before anyone is looked for, so firing with nobody in range still costs
  // it.
  hero.ability_cooldown[a] = info.cooldown;

  std::vector<Index> allies, enemies;
  for (Index j = 0; j < sim.units.size(); ++j) {
    const Unit& u = sim.units[j];
    if (!u.alive || u.is_building() || u.docked) continue;
    // Reach runs to the unit's edge: with an ability radius of 18, a unit of radius 2 is caught up
    // to 20 from the hero's centre.
    const float reach = u.radius + info.radius;
    // The distance itself: comparing squares rounds differently at the edge.
    if (std::sqrt(dist2(u, hero)) > reach) continue;
    (sim.allied(u.owner, hero.owner) ? allies : enemies).push_back(j);
  }
  const float now = sim.time;
  const Faction f = hero.faction < faction::Count ? hero.faction : faction::Menschen;
  // Two cases per faction: faction 2 with ability 0 gives 4, with ability 1 it gives 5 and lands
  // in default.
  switch (f * 2 + a) {
    case 0:  // Heiliges Licht
      for (Index j : allies)
        sim.units[j].hp = std::fmin(sim.units[j].hp + 150.0f, sim.units[j].hp_max);
      break;
    case 1:  // Schlachtruf
      // The end time is overwritten, so a second cry restarts the ten seconds and does not add to
      // them.
      for (Index j : allies)
        sim.units[j].damage_boost_until = sim.units[j].speed_boost_until = now + 10.0f;
      break;
    case 2:  // Erdstampfer
      keep_ground_units(sim, enemies);
      // The slowing takes effect here, while the damage is only queued in pending_hits with the
      // hero's index as its source.
      for (Index j : enemies) {
        sim.units[j].slow_until = now + 5.0f;
        sim.pending_hits.push_back({j, 120.0f, h});
      }
      break;
    case 3:  // Kriegsgeheul
      for (Index j : allies) sim.units[j].haste_until = now + 10.0f;
      break;
    case 4:  // Sternenregen
      for (Index j : enemies) sim.pending_hits.push_back({j, 100.0f, h});
      break;
    default:  // Wurzelgriff
      keep_ground_units(sim, enemies);
      for (Index j : enemies) sim.units[j].root_until = now + 5.0f;
      break;
  }
  sim.events.push_back(
      SimEvent::ability(static_cast<uint8_t>(a), hero.faction, hero.x, -3.6f, hero.z, info.radius));
}

}  // namespace brunvalder
