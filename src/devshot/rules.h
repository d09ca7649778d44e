// The scenes' fixed tables and the small rules they decide by: who plays,
// which unit or node the camera looks at, which kinds a filter keeps, how the
// scene variables read. Pure functions of the game state and texts.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "maps/map_def.h"
#include "sim/new_game.h"
#include "sim/sim.h"

namespace brunvalder::devshot {

// The unit kinds in display order (close-ups, line-up, catalogue).
inline constexpr std::array<UnitKind, 14> CLOSEUP_KINDS = {
    kind::Drone,   kind::Worker, kind::Scout,  kind::Fighter, kind::Frigate, kind::Support, kind::Hero,
    kind::Torpedo, kind::Bomber, kind::Escort, kind::Heavy,   kind::Cruiser, kind::Carrier, kind::Capital};
// The two-digit picture number of a kind: its place in CLOSEUP_KINDS (0 for buildings).
uint8_t closeup_number(UnitKind k);

// Computer players 0..n-1: factions 0, 2, 1 by index modulo 3, team = index.
std::vector<GameSlot> computer_slots(uint64_t n);
// One slot per index of [first, last): faction and team from the tables,
// player 0 human, the rest computer players.
std::vector<GameSlot> team_slots(const std::array<Faction, 5>& factions, const std::array<uint8_t, 5>& teams,
                                 uint64_t first, uint64_t last);
// Computer players for each index of [first, last): faction from the table, team = index.
std::vector<GameSlot> computer_slots_of(uint64_t first, uint64_t last, std::span<const Faction> factions);

// The active "Ketchup-Öl" node nearest to the point on the ground (the first
// of equally near ones).
std::optional<Index> nearest_oil_source(const std::vector<ResourceNode>& nodes, float x, float z);
// The gold node, exhausted or not, nearest to the point (the first of equally near ones).
std::optional<Index> nearest_gold_node(const std::vector<ResourceNode>& nodes, float x, float z);
// The first living unit of player 0 that is mining at its node.
std::optional<Index> first_mining_worker(const Sim& sim);
// The first unit of player 0 that is a worker, living or not.
std::optional<Index> own_first_worker(const Sim& sim);
// The living heroes, in index order.
std::vector<Index> hero_indices(const Sim& sim);

// The kinds of the list whose class name ("Arbeiter") or kind name
// ("Worker") equals the filter, ASCII letters without case; all without one.
std::vector<UnitKind> kinds_matching(std::span<const UnitKind> kinds, const std::optional<std::string_view>& filter);

// Living non-building units of another owner and another team nearer than 40.
uint64_t enemy_pressure(const Sim& sim, Index unit);
// The living non-building unit with the most enemies near it (the later one on a tie).
std::optional<Index> busiest_unit(const Sim& sim);
// The first living main building of a player.
std::optional<Index> first_hq(const Sim& sim, Index player);

// The first map of the list with exactly this name.
std::optional<maps::MapDef> map_named(const std::vector<maps::MapDef>& maps, std::string_view name);

// Campaign and mission of "c,m" (blanks around the numbers allowed; missing
// or unreadable pieces are 0), limited to campaign 2 and mission 4.
std::pair<uint64_t, uint64_t> mission_choice(std::string_view text);
// Simulation steps of a minute count: 1200 × the minutes (a leading "+"
// allowed, wrapping in 32 bits); 10800 for anything that is not such a number.
uint32_t promo_steps(const std::optional<std::string_view>& minutes);
// "orks" 1, "elfen" 2, anything else 0.
Faction command_card_faction(const std::optional<std::string_view>& text);

// One object of the catalogue: a faction and a kind.
struct CatalogueEntry {
  Faction faction = 0;
  UnitKind kind = 0;
};
inline constexpr size_t kCatalogueSize = 63;
// Each faction's units in display order, then its buildings.
std::array<CatalogueEntry, kCatalogueSize> catalogue_list();
// The empty map the catalogue shows one faction's objects on.
maps::MapDef catalogue_map(Faction f);
// A game with nothing but one player of faction f on the catalogue map.
Sim catalogue_game(Faction f);

}  // namespace brunvalder::devshot
