// Ids and enumerations of the game data: unit kinds, factions, research kinds,
// and the base stat record of a kind.
#pragma once

#include <cstdint>

namespace brunvalder {

using Index = uint64_t;  // unit, node or player index

// Unit kinds 0..20; 10..16 are buildings, 20 is the hero.
using UnitKind = uint8_t;
namespace kind {
inline constexpr UnitKind Worker = 0, Scout = 1, Fighter = 2, Frigate = 3, Heavy = 4, Bomber = 5,
                          Support = 6, Carrier = 7, Capital = 8, Drone = 9, Hq = 10, Depot = 11,
                          Yard = 12, Dock = 13, Turret = 14, Lab = 15, Refinery = 16, Torpedo = 17,
                          Escort = 18, Cruiser = 19, Hero = 20;
inline constexpr int Count = 21;
}  // namespace kind

using Faction = uint8_t;
namespace faction {
inline constexpr Faction Menschen = 0, Orks = 1, Elfen = 2;
inline constexpr int Count = 3;
}  // namespace faction

// Research kinds 0..12; bit k of a player's upgrades is research k.
using ResearchKind = uint8_t;
namespace research {
inline constexpr ResearchKind Weapons1 = 0, Weapons2 = 1, Weapons3 = 2, Armour1 = 3, Armour2 = 4,
                              Armour3 = 5, ForcedMarch = 6, Siegecraft = 7, CallOfTheSkies = 8,
                              FactionA = 9, FactionB = 10, GreatPack = 11, HeavyBlow = 12;
inline constexpr int Count = 13;
}  // namespace research

struct KindStats {
  float hp;
  float speed;
  float gold;
  float build_time;
  uint32_t supply;
  float damage;
  float range;
  float attack_interval;
  float sight;
  float radius;
  uint32_t supply_given;
};

constexpr bool is_building(UnitKind k) { return k >= kind::Hq && k <= kind::Refinery; }
constexpr bool is_flyer(UnitKind k, Faction f) {
  return k == kind::Capital || (k == kind::Drone && f == faction::Elfen);
}

}  // namespace brunvalder
