// Research tables and the completion of a research.
#include "sim/research.h"

#include <array>
#include <string>

#include "sim/spawn.h"
#include "sim/tables.h"

namespace brunvalder {

namespace {

// Holds the cost, time and prerequisite of each research and applies a finished one to the units
// already on the map. Rows are indexed by ResearchKind, and needs names another row.
// complete_research compares stat_multipliers under the old and the new upgrade bits and scales
// living units by the ratio, while units created later get their bonuses in spawn.cpp, so both
// places must agree on the formulas.
struct ResearchRow {
  float gold, oil, time;
  int8_t needs;  // -1: no prerequisite
};

// clang-format off
//                                gold     oil     time  needs
constexpr std::array<ResearchRow, research::Count> kResearch = {{
    /*  0 Waffen I         */ {100.0f,  50.0f, 30.0f, -1},
    /*  1 Waffen II        */ {175.0f, 100.0f, 40.0f,  0},
    /*  2 Waffen III       */ {250.0f, 150.0f, 50.0f,  1},
    /*  3 Rüstung I        */ {100.0f,  50.0f, 30.0f, -1},
    /*  4 Rüstung II       */ {175.0f, 100.0f, 40.0f,  3},
    /*  5 Rüstung III      */ {250.0f, 150.0f, 50.0f,  4},
    /*  6 Gewaltmarsch     */ {150.0f,  75.0f, 35.0f, -1},
    /*  7 Belagerungskunst */ {150.0f,  50.0f, 35.0f, -1},
    /*  8 Ruf der Lüfte    */ {300.0f, 150.0f, 60.0f,  7},
    /*  9 Fraktion A       */ {200.0f, 100.0f, 45.0f, -1},
    /* 10 Fraktion B       */ {225.0f, 150.0f, 50.0f,  9},
    /* 11 Große Meute      */ {200.0f, 125.0f, 45.0f, -1},
    /* 12 Schwerer Schlag  */ {250.0f, 150.0f, 50.0f, -1},
}};
// clang-format on
static_assert(kResearch.back().time == 50.0f, "one row per research kind");

}  // namespace

ResearchCost research_cost(ResearchKind r) {
  if (r >= research::Count) return {0.0f, 0.0f};
  return {kResearch[r].gold, kResearch[r].oil};
}

float research_time(ResearchKind r) { return r < research::Count ? kResearch[r].time : 50.0f; }

std::optional<ResearchKind> research_prerequisite(ResearchKind r) {
  if (r >= research::Count) return research::FactionA;
  if (kResearch[r].needs < 0) return std::nullopt;
  return static_cast<ResearchKind>(kResearch[r].needs);
}

// Buildings keep factor 1 for hp and shield but still gain damage and range. For Orks with
// FactionA the shield factor is armour times 1.35, as in spawn_unit.
StatMultipliers stat_multipliers(Faction f, UnitKind k, uint32_t upgrades) {
  const ResearchMultipliers m = research_multipliers(f, k, upgrades);
  const bool building = is_building(k);
  StatMultipliers s;
  s.hp = building ? 1.0f : m.armour;
  if (building)
    s.shield = 1.0f;
  else if (f == faction::Orks && (upgrades >> research::FactionA & 1u))
    s.shield = m.armour * 1.35f;
  else
    s.shield = m.armour;
  s.speed = m.speed;
  s.damage = m.weapons;
  s.range = m.range;
  return s;
}

void complete_research(Sim& sim, Index p, ResearchKind k) {
  if (p >= sim.players.size()) return;
  Player& pl = sim.players[p];
  const uint32_t old_bits = pl.upgrades;
  // The modulo keeps the shift within the 32 bits of the mask.
  const uint32_t new_bits = old_bits | (1u << (k % 32u));
  if (new_bits == old_bits) return;
  pl.upgrades = new_bits;
  for (Unit& u : sim.units) {
    if (!u.alive || u.owner != p) continue;
    const StatMultipliers o = stat_multipliers(u.faction, u.kind, old_bits);
    const StatMultipliers n = stat_multipliers(u.faction, u.kind, new_bits);
    // Current and maximum values scale alike, so a damaged unit keeps its share of health. When a
    // second weapon level follows the first, damage 10.35 becomes 10.35 * 1.30 / 1.15 = 11.7. The
    // divisors are never below 1.
    u.hp = u.hp * n.hp / o.hp;
    u.hp_max = u.hp_max * n.hp / o.hp;
    u.shield = u.shield * n.shield / o.shield;
    u.shield_max = u.shield_max * n.shield / o.shield;
    u.speed = u.speed * n.speed / o.speed;
    u.damage = u.damage * n.damage / o.damage;
    u.range = u.range * n.range / o.range;
  }
  sim.notify(p, "Forschung abgeschlossen: " + std::string(research_name(pl.faction, k)));
}

}  // namespace brunvalder
