// New game set-up and map loading.
#include "sim/new_game.h"

#include <cmath>
#include <numbers>

#include "nav/nav.h"
#include "sim/economy.h"
#include "sim/formation.h"
#include "sim/rng.h"
#include "sim/spawn.h"
#include "sim/tables.h"

namespace brunvalder {

namespace {

// Builds the opening state of a match. new_game seeds the generator, fills the per-player lists,
// lets load_map add terrain and resource nodes, then settles the start points and spawns a base
// for each slot. The order matters: the vein layout consumes random draws, so seeding comes first,
// and new workers look up their nearest gold node, so the nodes must already exist. quick_start
// only wraps two slots around new_game.
constexpr float kTwoPi = 6.2831855f;
// Fields with absurd vein counts are laid out with this many veins at most.
constexpr uint64_t kMaxVeins = 256;

// The threshold falls as aggression rises. Level 0 gets the largest 32-bit value, and every level
// from 3 upward shares 7.
uint32_t first_wave_supply(uint8_t aggression) {
  switch (aggression) {
    case 0:
      return 4294967295u;
    case 1:
      return 22;
    case 2:
      return 10;
    default:
      return 7;
  }
}

}  // namespace

void load_map(Sim& sim, const maps::MapDef& map) {
  build_terrain(sim, map);
  for (const maps::GoldField& field : map.gold_fields) {
    const uint64_t veins = std::min(field.veins, kMaxVeins);
    // At least two veins are laid, even for a count of 0 or 1, because the arc formula below
    // divides by c - 1.
    const uint64_t c = veins < 3 ? 2 : veins;
    const float len = std::sqrt(field.x * field.x + field.z * field.z);
    // Direction from the map origin to the field, so an arc bends around the side facing away from
    // the centre. Within 1 of the origin there is no usable direction, and a fixed quarter turn is
    // taken.
    const float theta =
        len < 1.0f ? std::atan2(1.0f, 0.0f) : std::atan2(field.x / len, field.z / len);
    GoldField gf;
    gf.cx = field.x;
    gf.cz = field.z;
    for (uint64_t i = 0; i < c; ++i) {
      const float fi = static_cast<float>(i);
      // A circular field spreads its veins over the full turn without repeating the first angle.
      // An arc spans 1.9 radians centred on theta: with c = 5 the offsets are -0.95, -0.475, 0,
      // 0.475 and 0.95.
      const float alpha = field.circular ? fi / static_cast<float>(c) * kTwoPi
                                         : (fi / static_cast<float>(c - 1) - 0.5f) * 1.9f + theta;
      // Four draws per vein, in this order. Adding, dropping or swapping one shifts all later
      // draws and changes the map a seed produces.
      const float r1 = rng_draw();
      const float r2 = rng_draw();
      const float r3 = rng_draw();
      const float r4 = rng_draw();
      // Odd veins sit 5 farther out, giving a staggered double row. With r1 = 0.5 an arc's even
      // veins lie at 26 and its odd ones at 31.
      const float d = 2.0f * r1 + (i % 2 == 1 ? 5.0f : 0.0f) + (field.circular ? 26.0f : 25.0f);
      ResourceNode n;
      n.x = field.x + std::sin(alpha) * d;
      n.z = field.z + std::cos(alpha) * d;
      // The modulo keeps the variant within 0 to 5 even if the draw were exactly 1.
      n.variant = static_cast<uint64_t>(std::floor(r3 * 6.0f)) % 6;
      n.y_offset = -3.5f;
      n.size = 3.0f + 1.6f * r2;
      n.amount = n.amount_start = field.amount;
      n.tilt = (r4 - 0.5f) * 0.2f;
      n.active = 1;
      n.type = node_type::Gold;
      // Taken before the push, so the size is the index this vein is about to get.
      gf.nodes.push_back(sim.nodes.size());
      sim.nodes.push_back(n);
    }
    sim.gold_fields.push_back(std::move(gf));
  }
  for (const maps::OilSource& src : map.oil_sources) {
    const float r = rng_draw();
    ResourceNode n;
    n.x = src.x;
    n.z = src.z;
    n.variant = static_cast<uint64_t>(std::floor(r * 6.0f)) % 6;
    n.y_offset = -4.0f;
    n.size = 5.0f;
    n.amount = n.amount_start = src.amount;
    n.tilt = 0.0f;
    n.active = 1;
    n.type = node_type::Oil;
    sim.nodes.push_back(n);
  }
}

Sim new_game(const std::vector<GameSlot>& slots, const AiSettings& settings, uint64_t seed,
             const maps::MapDef& map) {
  // Setting the lowest bit keeps the seed from being zero; it also makes seeds 6 and 7 give the
  // same match.
  rng_seed(seed | 1u);
  Sim sim;
  const size_t n = slots.size();
  // Without slots there is still one entry of stats, AI state and start point, though no player.
  const size_t count = std::max<size_t>(n, 1);
  sim.stats.assign(count, PlayerStats{});
  AiState ai;
  ai.wave_supply = first_wave_supply(settings.aggression);
  sim.ai.assign(count, ai);
  sim.ai_settings = settings;
  sim.ai_enabled = 1;

  for (size_t i = 0; i < n; ++i) {
    const GameSlot& s = slots[i];
    Player p;
    p.gold = 100.0f;
    p.oil = 0.0f;
    // The setting is a percentage: 150 gives a computer player a factor of 1.5, while humans stay
    // at 1.
    p.income = s.computer ? static_cast<float>(settings.income) / 100.0f : 1.0f;
    p.team = s.team;
    p.faction = s.faction;
    p.computer = s.computer ? 1 : 0;
    sim.players.push_back(p);
    if (!s.name.empty())
      sim.player_names.push_back(s.name);
    else if (s.computer)
      sim.player_names.push_back("Computer " + std::to_string(i));
    else
      sim.player_names.push_back("Spieler " + std::to_string(i + 1));
  }
  sim.map_name = map.name;
  load_map(sim, map);

  const float h = map.effective_half_size();
  const maps::StartPoint first =
      map.starts.empty() ? maps::StartPoint{-215.0f, -215.0f} : map.starts.front();
  for (size_t j = 0; j < count; ++j) {
    // Slots beyond the map's own list get a place derived from the first start point and the map
    // size.
    const maps::StartPoint e =
        j < map.starts.size() ? map.starts[j] : maps::start_slot(first.x, first.z, j, h);
    sim.starts.push_back({e.x, e.z});
  }

  for (Index k = 0; k < n; ++k) {
    const Vec2 e = sim.starts[k];
    const Faction f = sim.players[k].faction;
    const float len = std::sqrt(e.x * e.x + e.z * e.z);
    // Unit vector from the start towards the map centre. At (-215, -215) it is about (0.71, 0.71),
    // which puts the middle of the worker ring near (-203.7, -203.7). A start exactly on the
    // centre gives zero, so the ring closes around the main building itself.
    const float ux = len > 0.0f ? -e.x / len : 0.0f;
    const float uz = len > 0.0f ? -e.z / len : 0.0f;
    spawn_building(sim, k, f, kind::Hq, e.x, e.z, true);
    for (int i = 0; i < 6; ++i) {
      const float a = static_cast<float>(i) / 6.0f * kTwoPi;
      const Index w = spawn_unit(sim, k, f, kind::Worker, e.x + 16.0f * ux + 4.0f * std::cos(a),
                                 e.z + 16.0f * uz + 4.0f * std::sin(a));
      Unit& u = sim.units[w];
      const float anywhere = std::numeric_limits<float>::infinity();
      // The search has no distance limit. If the map has no gold node to offer, the worker keeps
      // the order it was spawned with.
      if (auto node = nearest_node(sim, node_type::Gold, u.x, u.z, anywhere)) {
        u.order = OrderGather{*node, 0.0f, 0};
        u.target.reset();
      }
    }
    // 26 towards the centre and 8 to the side, which keeps the hero out of the worker ring of
    // radius 4 at distance 16.
    Vec2 hero{e.x + 26.0f * ux - 8.0f * uz, e.z + 26.0f * uz + 8.0f * ux};
    hero = push_clear(sim, hero, 3.0f);
    spawn_unit(sim, k, f, kind::Hero, hero.x, hero.z);
  }

  for (Index l = 0; l < n; ++l)
    if (!slots[l].computer)
      sim.notify(
          l, "Wähle Arbeiter und baue: " + std::string(unit_name(slots[l].faction, kind::Yard)) +
                 " (B) – zerstöre alle feindlichen Gebäude!");
  return sim;
}

Sim quick_start(Faction f0, Faction f1, const AiSettings& settings, uint64_t seed,
                const maps::MapDef& map) {
  return new_game({GameSlot{"", 0, f0, 0}, GameSlot{"", 1, f1, 1}}, settings, seed, map);
}

}  // namespace brunvalder
