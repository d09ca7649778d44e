// The scenes' tables and rules.
#include "devshot/rules.h"

#include <charconv>

#include "nav/nav.h"
#include "sim/tables.h"
#include "util/utf8.h"

namespace brunvalder::devshot {

namespace {

// The order in which computer_slots hands out factions, starting over after the third.
constexpr std::array<Faction, 3> kSlotFactions = {faction::Menschen, faction::Elfen, faction::Orks};
// Appended to CLOSEUP_KINDS for each faction in catalogue_list; a change in length must be matched
// in kCatalogueSize.
constexpr std::array<UnitKind, 7> kCatalogueBuildings = {kind::Hq,   kind::Depot,  kind::Refinery, kind::Yard,
                                                         kind::Dock, kind::Turret, kind::Lab};
constexpr float kPressureRadius = 40.0f;

// Leaves out the square root, so results may be compared with each other or with a squared radius,
// never with a plain distance.
float ground_distance_sq(float ax, float az, float bx, float bz) {
  const float dx = ax - bx, dz = az - bz;
  return dx * dx + dz * dz;
}

// The node of a type nearest to the point; `active_only` skips exhausted nodes.
std::optional<Index> nearest_node(const std::vector<ResourceNode>& nodes, uint8_t type, bool active_only, float x,
                                  float z) {
  std::optional<Index> best;
  float best_d = 0.0f;
  for (Index i = 0; i < nodes.size(); ++i) {
    const ResourceNode& n = nodes[i];
    if (n.type != type || (active_only && !n.active)) continue;
    const float d = ground_distance_sq(n.x, n.z, x, z);
    // The empty optional marks the first match, so the starting 0 in best_d is never compared. The
    // strict comparison keeps the lowest index when two nodes are equally far.
    if (!best || d < best_d) best = i, best_d = d;
  }
  return best;
}

bool ascii_equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // Folds A to Z alone; bytes of other UTF-8 letters must be identical, so "SPÄHER" does not match
  // "Späher".
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
  for (size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

bool live_fighter(const Unit& u) { return u.alive && !u.is_building(); }

// A whole unsigned decimal number; a leading "+" only where `plus` allows it.
template <class T>
std::optional<T> read_unsigned(std::string_view text, bool plus) {
  // One sign is removed at most: "+5" is read as 5, while "++5" and a lone "+" fail the next
  // check.
  if (plus && !text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  T value = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
  // Rejects numbers too large for T as well as trailing characters, so "12x" gives nothing rather
  // than 12.
  if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

// Returns the position in CLOSEUP_KINDS. An unknown kind gives 0, the same as the first entry, so
// the result cannot tell the two apart.
uint8_t closeup_number(UnitKind k) {
  for (size_t i = 0; i < CLOSEUP_KINDS.size(); ++i)
    if (CLOSEUP_KINDS[i] == k) return static_cast<uint8_t>(i);
  return 0;
}

std::vector<GameSlot> computer_slots(uint64_t n) {
  std::vector<GameSlot> slots;
  // Each slot gets its own number as its team, so no two share one for counts up to 256. Slot 4
  // gets faction 4 % 3 = 1, Elfen.
  for (uint64_t i = 0; i < n; ++i) slots.push_back({"", 1, kSlotFactions[i % 3], static_cast<uint8_t>(i)});
  return slots;
}

std::vector<GameSlot> team_slots(const std::array<Faction, 5>& factions, const std::array<uint8_t, 5>& teams,
                                 uint64_t first, uint64_t last) {
  std::vector<GameSlot> slots;
  // The range excludes `last` and is cut at five slots: first 1 and last 9 give slots 1 to 4. The
  // second field is 0 for slot 0 and 1 for the others.
  for (uint64_t i = first; i < last && i < factions.size(); ++i)
    slots.push_back({"", static_cast<uint8_t>(i != 0), factions[i], teams[i]});
  return slots;
}

std::vector<GameSlot> computer_slots_of(uint64_t first, uint64_t last, std::span<const Faction> factions) {
  std::vector<GameSlot> slots;
  for (uint64_t i = first; i < last && i < factions.size(); ++i)
    slots.push_back({"", 1, factions[i], static_cast<uint8_t>(i)});
  return slots;
}

std::optional<Index> nearest_oil_source(const std::vector<ResourceNode>& nodes, float x, float z) {
  return nearest_node(nodes, node_type::Oil, true, x, z);
}

std::optional<Index> nearest_gold_node(const std::vector<ResourceNode>& nodes, float x, float z) {
  // Exhausted gold nodes count too, whereas the oil search above skips them.
  return nearest_node(nodes, node_type::Gold, false, x, z);
}

std::optional<Index> first_mining_worker(const Sim& sim) {
  for (Index i = 0; i < sim.units.size(); ++i) {
    const Unit& u = sim.units[i];
    // Null for any other order, so the state is read only from a gather order.
    const auto* gather = std::get_if<OrderGather>(&u.order);
    if (u.alive && u.owner == 0 && gather && gather->state == 1) return i;
  }
  return std::nullopt;
}

std::optional<Index> own_first_worker(const Sim& sim) {
  for (Index i = 0; i < sim.units.size(); ++i)
    if (sim.units[i].owner == 0 && sim.units[i].kind == kind::Worker) return i;
  return std::nullopt;
}

std::vector<Index> hero_indices(const Sim& sim) {
  std::vector<Index> out;
  for (Index i = 0; i < sim.units.size(); ++i)
    if (sim.units[i].alive && sim.units[i].kind == kind::Hero) out.push_back(i);
  return out;
}

// Without a filter every kind passes. Otherwise either of a kind's two names may match, and the
// order of the input is kept; an unknown word gives an empty list.
std::vector<UnitKind> kinds_matching(std::span<const UnitKind> kinds, const std::optional<std::string_view>& filter) {
  std::vector<UnitKind> out;
  for (UnitKind k : kinds)
    if (!filter || ascii_equal_ignoring_case(*filter, class_name(k)) ||
        ascii_equal_ignoring_case(*filter, unit_kind_name(k)))
      out.push_back(k);
  return out;
}

// The index must be valid, as it is used unchecked. The radius is exclusive: an enemy 24 away in x
// and 32 in z has a squared distance of exactly 1600 and is not counted.
uint64_t enemy_pressure(const Sim& sim, Index unit) {
  const Unit& me = sim.units[unit];
  const uint8_t my_team = sim.team_of(me.owner);
  uint64_t n = 0;
  for (const Unit& o : sim.units)
    if (live_fighter(o) && o.owner != me.owner && sim.team_of(o.owner) != my_team &&
        ground_distance_sq(o.x, o.z, me.x, me.z) < kPressureRadius * kPressureRadius)
      ++n;
  return n;
}

std::optional<Index> busiest_unit(const Sim& sim) {
  std::optional<Index> best;
  uint64_t best_n = 0;
  for (Index i = 0; i < sim.units.size(); ++i) {
    if (!live_fighter(sim.units[i])) continue;
    const uint64_t n = enemy_pressure(sim, i);
    // With >= the last of several equal units wins: pressures 3, 5, 5 give the third. A living
    // unit is also returned when nobody is under pressure.
    if (!best || n >= best_n) best = i, best_n = n;
  }
  return best;
}

std::optional<Index> first_hq(const Sim& sim, Index player) {
  for (Index i = 0; i < sim.units.size(); ++i) {
    const Unit& u = sim.units[i];
    if (u.alive && u.owner == player && u.kind == kind::Hq) return i;
  }
  return std::nullopt;
}

std::optional<maps::MapDef> map_named(const std::vector<maps::MapDef>& maps, std::string_view name) {
  for (const auto& m : maps)
    if (m.name == name) return m;
  return std::nullopt;
}

// Reads two numbers split by a comma and limits them to 2 and 4. "1, 3" gives (1, 3), "7,9" gives
// (2, 4), and an unreadable or absent number becomes 0. Text after a second comma is ignored.
std::pair<uint64_t, uint64_t> mission_choice(std::string_view text) {
  uint64_t numbers[2] = {0, 0};
  for (size_t piece = 0; piece < 2; ++piece) {
    const size_t comma = text.find(',');
    const std::string_view part = text.substr(0, comma);
    numbers[piece] = read_unsigned<uint64_t>(utf8::trim(part), false).value_or(0);
    // Without a comma there is no second piece, so its number stays 0.
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return {std::min<uint64_t>(numbers[0], 2), std::min<uint64_t>(numbers[1], 4)};
}

uint32_t promo_steps(const std::optional<std::string_view>& minutes) {
  const auto m = minutes ? read_unsigned<uint32_t>(*minutes, true) : std::nullopt;
  // At 1200 steps a minute "3" gives 3600. Missing or unreadable text gives 10800, the same as
  // nine minutes, while "0" is a valid number and gives 0.
  return m ? static_cast<uint32_t>(1200u * *m) : 10800u;
}

// The words must match exactly, in lower case; anything else, including no text, gives Menschen.
Faction command_card_faction(const std::optional<std::string_view>& text) {
  if (text == "orks") return faction::Orks;
  if (text == "elfen") return faction::Elfen;
  return faction::Menschen;
}

std::array<CatalogueEntry, kCatalogueSize> catalogue_list() {
  // The list is filled faction by faction through one running index, so kCatalogueSize must equal
  // the faction count times the lengths of both kind lists together.
  std::array<CatalogueEntry, kCatalogueSize> list{};
  size_t i = 0;
  for (Faction f = 0; f < faction::Count; ++f) {
    for (UnitKind k : CLOSEUP_KINDS) list[i++] = {f, k};
    for (UnitKind k : kCatalogueBuildings) list[i++] = {f, k};
  }
  return list;
}

maps::MapDef catalogue_map(Faction f) {
  constexpr std::array<maps::Backdrop, 3> kBackdrops = {maps::Backdrop::Grassland, maps::Backdrop::Desert,
                                                        maps::Backdrop::Volcanic};
  maps::MapDef map;
  map.name = "Katalog";
  map.half_size = 220.0f;
  // A faction beyond the table takes the first backdrop instead of reading past the end.
  map.backdrop = kBackdrops[f < kBackdrops.size() ? f : 0];
  return map;
}

Sim catalogue_game(Faction f) {
  Sim sim;
  sim.showcase = 1;  // everything revealed, no swamp damage, no elimination
  sim.ai_enabled = 0;
  // Statistics, names and players each get a single entry, so index 0 means the same player in all
  // three.
  sim.stats = {PlayerStats{}};
  sim.player_names = {"Katalog"};
  Player p;  // the record's defaults, without the starting gold
  p.gold = 0.0f;
  p.faction = f;
  sim.players = {p};
  build_terrain(sim, catalogue_map(f));
  return sim;
}

}  // namespace brunvalder::devshot
