// Research data (costs, times, prerequisites) and the effect of finished research.
#pragma once

#include <optional>

#include "sim/sim.h"

namespace brunvalder {

struct ResearchCost {
  float gold;
  float oil;
};
// Cost of a research kind 0..12 (not scaled by faction); zero beyond.
ResearchCost research_cost(ResearchKind r);
// Seconds a research takes; kinds beyond 12 take 50.
float research_time(ResearchKind r);
// The research that must be done first, if any; kinds beyond 12 need 9.
std::optional<ResearchKind> research_prerequisite(ResearchKind r);

// Stat multipliers of a unit of faction f and kind k under upgrade bits F.
struct StatMultipliers {
  float hp, shield, speed, damage, range;
};
StatMultipliers stat_multipliers(Faction f, UnitKind k, uint32_t upgrades);

// Sets the research bit of player p, rescales p's living units and tells the
// player. Nothing when the research was already done or p is no player.
void complete_research(Sim& sim, Index p, ResearchKind k);

}  // namespace brunvalder
