// The army's make-up and the hero: hero training, the hero's abilities, and
// what every Yard and Dock trains.
#include <cmath>
#include <iterator>
#include <optional>

#include "ai/ai.h"
#include "ai/rules.h"
#include "sim/abilities.h"
#include "sim/tables.h"

namespace brunvalder::ai {

namespace {

struct Share {
  UnitKind kind;
  float target;  // share of the army the Yard aims for
};
// The Yard's composition, in order of preference on equal deficits.
constexpr Share kComposition[] = {
    {kind::Fighter, 0.28f},
    {kind::Heavy,   0.22f},
    {kind::Frigate, 0.16f},
    {kind::Torpedo, 0.12f},
    {kind::Bomber,  0.12f},
    {kind::Scout,   0.05f},
};
static_assert(std::size(kComposition) == 6);

// Ability radius by hero faction and ability.
constexpr float kAbilityRadius[][2] = {
    {16.0f, 18.0f},
    {12.0f, 18.0f},
    {14.0f, 14.0f},
};
static_assert(std::size(kAbilityRadius) == faction::Count);

bool locked(const Player& p, UnitKind k) { return k < 32 && (p.locked_kinds >> k & 1u); }

// Units around the hero within d of their edge: buildings and docked
// Drones left out.
struct Around {
  uint32_t friendly = 0;
  uint32_t enemies = 0;
  uint32_t ground_enemies = 0;
  float wounds = 0.0f;  // hit points the friendly units have lost
};

Around around(const Sim& sim, const Unit& hero, float d) {
  Around a;
  for (const Unit& u : sim.units) {
    if (!u.alive || u.docked || u.is_building()) continue;
    const float dx = u.x - hero.x, dz = u.z - hero.z;
    if (!(std::sqrt(dx * dx + dz * dz) <= u.radius + d)) continue;
    if (sim.allied(hero.owner, u.owner)) {
      ++a.friendly;
      a.wounds += u.hp_max - u.hp;
    } else {
      ++a.enemies;
      if (!u.is_flyer()) ++a.ground_enemies;
    }
  }
  return a;
}

}  // namespace

bool hero_ability_wanted(const Sim& sim, Index h, uint8_t ability) {
  const Unit& hero = sim.units[h];
  const Faction f = hero.faction < faction::Count ? hero.faction : faction::Menschen;
  const float r0 = kAbilityRadius[f][0], r1 = kAbilityRadius[f][1];
  // Calls for the battle cries: a few friends with enemies closing in.
  auto rally_cry = [&] {
    return around(sim, hero, r1).friendly >= 3 && around(sim, hero, r1 + 12.0f).enemies >= 3;
  };
  switch (f) {
    case faction::Menschen:
      return ability == 0 ? around(sim, hero, r0).wounds >= 300.0f : rally_cry();
    case faction::Orks:
      return ability == 0 ? around(sim, hero, 0.9f * r0).ground_enemies >= 3 : rally_cry();
    default:
      return ability == 0 ? around(sim, hero, 0.9f * r0).enemies >= 3
                          : around(sim, hero, 0.9f * r1).ground_enemies >= 3;
  }
}

UnitKind yard_choice(const ArmyCounts& c, const Player& p) {
  std::optional<UnitKind> best;
  float best_deficit = 0.0f;
  const float size = static_cast<float>(c.units + 1);
  for (const Share& e : kComposition) {
    if (locked(p, e.kind)) continue;
    if (e.kind == kind::Bomber && !p.has_upgrade(research::Siegecraft)) continue;
    const float deficit = static_cast<float>(c.of_kind[e.kind]) / size - e.target;
    if (!best || deficit < best_deficit) {
      best = e.kind;
      best_deficit = deficit;
    }
  }
  return best.value_or(kind::Fighter);
}

UnitKind dock_choice(const ArmyCounts& c, const Player& p, float t) {
  const uint32_t a = c.units;
  const uint32_t carriers = c.of_kind[kind::Carrier], cruisers = c.of_kind[kind::Cruiser];
  // The limits grow with game time: one more Cruiser every 300 s after
  // 420 s, one more Capital every 400 s after 600 s.
  const bool cruiser_wanted = carriers >= 1 && carriers >= cruisers &&
                              static_cast<float>(cruisers) < (t - 420.0f) / 300.0f + 1.0f;
  const bool capital_wanted =
      carriers >= 1 &&
      static_cast<float>(c.of_kind[kind::Capital]) < (t - 600.0f) / 400.0f + 1.0f;
  auto heavy = [&] {
    return p.has_upgrade(research::CallOfTheSkies) && !locked(p, kind::Capital) && capital_wanted
               ? kind::Capital
               : kind::Carrier;
  };
  if (a >= 8 && c.of_kind[kind::Support] < a / 8) return kind::Support;
  if (a >= 10 && c.of_kind[kind::Escort] < a / 10 && !locked(p, kind::Escort)) return kind::Escort;
  if (t > 420.0f && !locked(p, kind::Cruiser) && cruiser_wanted) return kind::Cruiser;
  return t <= 600.0f ? kind::Carrier : heavy();
}

void train_hero(Step& s) {
  Sim& sim = s.sim;
  if (!(sim.time > 240.0f)) return;
  bool yard = false, hero = false;
  for (const Unit& u : sim.units) {
    if (!u.alive || u.owner != s.player) continue;
    if (u.kind == kind::Yard && u.complete) yard = true;
    if (u.kind == kind::Hero) hero = true;
  }
  if (!yard || locked(s.me(), kind::Hero) || hero) return;
  for (Index m : s.lists.mains)
    for (const QueueEntry& e : sim.units[m].queue)
      if (e.kind == kind::Hero) return;
  const Unit& base = s.base();
  if (base.kind == kind::Hq && base.complete)  // the hero is trained at the base only
    ai_try_train(sim, s.player, *s.lists.base, kind::Hero);
}

void use_hero_abilities(Step& s) {
  Sim& sim = s.sim;
  std::optional<Index> hero;
  for (Index i = 0; i < sim.units.size() && !hero; ++i) {
    const Unit& u = sim.units[i];
    if (u.alive && u.owner == s.player && u.kind == kind::Hero) hero = i;
  }
  if (!hero) return;
  for (uint8_t a = 0; a < 2; ++a) {
    if (sim.units[*hero].ability_cooldown[a] > 0.0f) continue;
    if (hero_ability_wanted(sim, *hero, a)) use_hero_ability(sim, *hero, a);
  }
}

void train_army(Step& s) {
  Sim& sim = s.sim;
  if (!(s.counts.supply < s.cfg.army_max)) return;
  const UnitKind at_yard = yard_choice(s.counts, s.me());
  const UnitKind at_dock = dock_choice(s.counts, s.me(), sim.time);
  for (Index b : s.lists.buildings) {
    const Unit& u = sim.units[b];
    if (!u.complete) continue;
    if (u.kind == kind::Yard && u.queue.size() < 2)
      ai_try_train(sim, s.player, b, at_yard);
    else if (u.kind == kind::Dock && u.queue.empty())
      ai_try_train(sim, s.player, b, at_dock);
  }
}

}  // namespace brunvalder::ai
