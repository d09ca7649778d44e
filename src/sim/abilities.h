// The heroes' two abilities per faction.
#pragma once

#include <string_view>
#include <vector>

#include "sim/sim.h"

namespace brunvalder {

struct HeroAbilityInfo {
  std::string_view name;
  float radius;
  float cooldown;
};
// Name, radius and cooldown of ability a (0, else 1) of a faction.
const HeroAbilityInfo& hero_ability_info(Faction f, uint8_t a);

// Fires ability a (0, any other value the second) of the hero at index h:
// cooldown, effect on the allies or enemies around it, one ability event.
// Nothing for a dead unit, a unit that is no hero or an ability cooling down.
void use_hero_ability(Sim& sim, Index h, uint8_t a);

// Removes flying units from the list, keeping the order; buildings stay.
void keep_ground_units(const Sim& sim, std::vector<Index>& list);

}  // namespace brunvalder
