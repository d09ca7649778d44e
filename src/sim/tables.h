// The compiled-in game data: names, base stats, faction factors, costs and
// attack classes, with their lookups. Nothing changes these at run time.
#pragma once

#include <string_view>

#include "sim/types.h"

namespace brunvalder {

struct FactionFactors {
  float hp;
  float shield_share;
  float speed;
  float damage;
  float range;
  float gold_units;
  float gold_buildings;
  float oil;
  float build_time;
};

// Base stats; a kind above 20 gets all zeros (attack interval 1).
const KindStats& kind_stats(UnitKind k);
// Factors of a faction; a faction above 2 uses the "Menschen" row.
const FactionFactors& faction_factors(Faction f);
// Close-combat reach of kind k for classes 0/1 and class 2.
float reach_class01(UnitKind k);
float reach_class2(UnitKind k);
// Build time of an "Elfen" building (kinds 10..16), which has its own row.
float elfen_building_time(UnitKind k);
// Base "Ketchup-Öl" cost before the faction factor; 0 for kinds that cost none.
float base_oil_cost(UnitKind k);

float gold_cost(Faction f, UnitKind k);
float oil_cost(Faction f, UnitKind k);
float attack_range(Faction f, UnitKind k);
uint8_t kind_class(Faction f, UnitKind k);

// Display name per faction ("Tagelöhner"); "?" for kinds or factions out of range.
std::string_view unit_name(Faction f, UnitKind k);
// Research name per faction; any research kind outside 0..12 names "Blutrausch".
std::string_view research_name(Faction f, ResearchKind r);
// Debug name ("Worker"); "?" out of range.
std::string_view unit_kind_name(UnitKind k);
// German role name ("Arbeiter"); "?" out of range.
std::string_view class_name(UnitKind k);
// "Menschen", "Orks", "Elfen"; "?" out of range.
std::string_view faction_name(Faction f);

// Base build time of a kind for a faction: the "Elfen" building row, else
// base time × the faction's build-time factor.
float build_time(Faction f, UnitKind k);

}  // namespace brunvalder
