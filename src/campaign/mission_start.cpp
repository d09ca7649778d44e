// Turning a campaign mission into a ready match: map, players and their
// start points, computer-player settings, locks, stocks, start units, supply
// houses, pre-placed buildings and the mission state.
#include <cmath>

#include "campaign/campaign.h"
#include "campaign/placement.h"
#include "maps/maps.h"
#include "nav/segment.h"
#include "sim/new_game.h"
#include "sim/spawn.h"
#include "sim/tables.h"

namespace brunvalder::campaign {

namespace detail {

// Unit vector from s to the map origin, so (-215, -215) gives about (0.707, 0.707). For a start
// point at the origin it returns zero, and offsets built from it then collapse onto the start
// point.
Vec2 toward_centre(Vec2 s) {
  const float len = std::sqrt(s.x * s.x + s.z * s.z);
  if (!(len > 0.0f)) return {0.0f, 0.0f};
  return {-s.x / len, -s.z / len};
}

// Moves p away from each barrier it is too close to, up to the barrier's width plus margin. One
// push can bring p near another barrier, hence up to three passes, ending early once a pass moves
// nothing.
Vec2 push_out(const Sim& sim, Vec2 p, float margin) {
  for (int pass = 0; pass < 3; ++pass) {
    bool moved = false;
    for (const Segment& s : sim.barriers) {
      float qx, qz;
      segment_nearest(s, p.x, p.z, qx, qz);
      const float ex = p.x - qx, ez = p.z - qz;
      const float e = std::sqrt(ex * ex + ez * ez);
      const float reach = s.width + margin;
      if (!(e < reach)) continue;
      // A point on the segment itself has no direction to be pushed in and would divide by almost
      // zero, so it goes out along +x.
      if (e <= 0.0001f)
        p = {qx + reach, qz};
      else
        p = {qx + ex / e * reach, qz + ez / e * reach};
      moved = true;
    }
    if (!moved) break;
  }
  return p;
}

}  // namespace detail

namespace {

using detail::push_out;
using detail::toward_centre;

// Where new_game puts the first player of a map without start points.
constexpr maps::StartPoint kNoStartFallback = {-215.0f, -215.0f};

std::optional<maps::MapDef> mission_map(const Mission& m) {
  for (maps::MapDef& map : maps::builtin_maps()) {
    if (map.name != m.map) continue;
    if (m.map_half_size > 1.0f) return maps::scale_map(map, m.map_half_size);
    return std::move(map);
  }
  return std::nullopt;
}

// One start point per player in player order: the slot's map start point, or
// one derived from the first start point when the map has too few.
std::vector<maps::StartPoint> mission_starts(const Mission& m, const maps::MapDef& map) {
  const size_t players = m.computer_players.size() + 1;
  const float h = map.effective_half_size();
  const maps::StartPoint first = map.starts.empty() ? kNoStartFallback : map.starts.front();
  std::vector<maps::StartPoint> out;
  for (size_t i = 0; i < players; ++i) {
    // A player without an entry in start_slots uses its own index as slot.
    const Index s = i < m.start_slots.size() ? m.start_slots[i] : i;
    out.push_back(s < map.starts.size() ? map.starts[s] : maps::start_slot(first.x, first.z, s, h));
  }
  return out;
}

void place_start_units(Sim& sim, const Mission& m) {
  const Vec2 s = sim.starts[0];
  const Vec2 d = toward_centre(s);
  const Faction f = sim.players[0].faction;
  uint64_t g = 0;
  for (const UnitCount& entry : m.start_units) {
    // Skipped entries do not advance g, so they leave no gap in the spiral.
    if (is_building(entry.kind) || entry.kind >= kind::Count) continue;
    // g runs on across entries: after 4 Fighter the first Frigate has g = 4 and radius 3.5 * 2 =
    // 7, instead of landing on the first Fighter.
    for (uint64_t c = 0; c < entry.count; ++c, ++g) {
      // Golden-angle spiral in front of the main building.
      const float fg = static_cast<float>(g);
      const float a = 2.399f * fg;
      const float r = 3.5f * std::sqrt(fg);
      Vec2 p = {s.x + 28.0f * d.x + r * std::cos(a), s.z + 28.0f * d.z + r * std::sin(a)};
      p = push_out(sim, p, 3.0f);
      spawn_unit(sim, 0, f, entry.kind, p.x, p.z);
    }
  }
}

// Must run after place_start_units, because it counts the supply of units already spawned. It adds
// Depot buildings until 6 supply are spare, at most six. With one Hq (10) and 12 used, one Depot
// gives 18 and is enough.
void place_supply_houses(Sim& sim) {
  int64_t used = 0, given = 0;
  for (const Unit& u : sim.units) {
    if (!u.alive || u.owner != 0) continue;
    if (!is_building(u.kind))
      used += kind_stats(u.kind).supply;
    else if (u.kind == kind::Hq)
      given += 10;
    else if (u.kind == kind::Depot)
      given += 8;
  }
  const Vec2 s = sim.starts[0];
  const Vec2 d = toward_centre(s);
  const Faction f = sim.players[0].faction;
  // A row across, 26 behind the start point.
  for (int j = 0; given < used + 6 && j < 6; ++j) {
    // The row is off centre: sides run -16, 0, 16, 32 and so on.
    const float side = static_cast<float>(j - 1) * 16.0f;
    Vec2 b = {s.x - 26.0f * d.x + side * -d.z, s.z - 26.0f * d.z + side * d.x};
    b = push_out(sim, b, 9.0f);
    spawn_building(sim, 0, f, kind::Depot, b.x, b.z, true);
    given += 8;
  }
}

void place_objects(Sim& sim, const Mission& m) {
  for (const MissionObject& o : m.objects) {
    if (o.owner >= sim.starts.size() || o.owner >= sim.players.size() || !is_building(o.kind)) continue;
    const Vec2 s = sim.starts[o.owner];
    const Vec2 d = toward_centre(s);
    // x points towards the centre and z across it. For a start at (-100, 0), the offset (45, 32)
    // lands at (-55, 32).
    Vec2 p = {s.x + o.x * d.x + o.z * -d.z, s.z + o.x * d.z + o.z * d.x};
    p = push_out(sim, p, kind_stats(o.kind).radius + 4.0f);
    spawn_building(sim, o.owner, sim.players[o.owner].faction, o.kind, p.x, p.z, true);
  }
}

MissionState mission_state(const Campaign& c, const Mission& m) {
  MissionState st;
  st.key = mission_id(c.key, m.number);
  st.title = mission_title(c, m);
  for (const MissionMessage& msg : m.messages) st.messages.push_back({std::string(msg.text), msg.time, 0});
  for (const MissionWave& w : m.waves) {
    // The qualifier is needed, since plain MissionWave here means the campaign table's type.
    brunvalder::MissionWave wave;
    for (const UnitCount& u : w.units) wave.units.emplace_back(u.kind, u.count);
    wave.attacker = w.owner;
    wave.time = w.time;
    wave.fired = 0;
    st.waves.push_back(std::move(wave));
  }
  st.goal = m.goal;
  return st;
}

}  // namespace

// A set bit means locked: all bits start set and each allowed kind clears its own. The shift needs
// kind::Count to stay below 32.
uint32_t locked_kind_bits(uint8_t n) {
  uint32_t bits = (1u << kind::Count) - 1;
  for (UnitKind k : mission_kinds(n)) bits &= ~(1u << k);
  return bits;
}

uint32_t locked_research_bits(uint8_t n) {
  uint32_t bits = (1u << research::Count) - 1;
  for (ResearchKind r : mission_research(n)) bits &= ~(1u << r);
  return bits;
}

// Levels above 2 use the last row and aggression is capped at 3.
AiSettings mission_ai_settings(uint8_t level, uint8_t aggression) {
  struct LevelRow {
    uint64_t reaction;
    uint32_t first_attack, income, army_max;
    uint8_t expand;
  };
  // clang-format off
  static constexpr LevelRow kLevels[] = {
      // reaction first attack income army  expand
      {1,        15,          70,    40,   0},
      {2,         5,         100,   200,   1},
      {3,         3,         135,   200,   1},
  };
  // clang-format on
  const LevelRow& row = kLevels[level < 2 ? level : 2];
  AiSettings s;
  s.reaction = row.reaction;
  s.first_attack = row.first_attack;
  s.income = row.income;
  s.army_max = row.army_max;
  s.aggression = aggression < 3 ? aggression : 3;
  s.expand = row.expand;
  s.defend = 1;
  return s;
}

std::string mission_title(const Campaign& c, const Mission& m) {
  return std::string(faction_name(c.faction)) + " " + std::to_string(m.number) + " · " + std::string(m.title);
}

// index is the 0-based list position. An index past the end or an unknown map name gives nullopt
// before a match is created.
std::optional<Sim> start_mission(const Campaign& c, uint64_t index, std::string_view player_name, uint64_t seed) {
  if (index >= c.missions.size()) return std::nullopt;
  const Mission& m = c.missions[index];
  std::optional<maps::MapDef> map = mission_map(m);
  if (!map) return std::nullopt;
  // Has to happen before new_game receives the map, so that start point i belongs to player i.
  map->starts = mission_starts(m, *map);

  std::vector<GameSlot> slots;
  // The human must come first: locks, stocks, start units and supply houses all go to player 0.
  slots.push_back({std::string(player_name), 0, c.faction, 0});
  for (const ComputerPlayer& p : m.computer_players) slots.push_back({std::string(p.name), 1, p.faction, p.team});

  Sim sim = new_game(slots, mission_ai_settings(m.computer_level, m.computer_aggression), seed, *map);
  Player& me = sim.players[0];
  me.locked_kinds = locked_kind_bits(m.number);
  me.locked_research = locked_research_bits(m.number);
  me.gold = m.start_gold;
  me.oil = m.start_oil;

  place_start_units(sim, m);
  place_supply_houses(sim);
  place_objects(sim, m);
  sim.mission = mission_state(c, m);
  return sim;
}

}  // namespace brunvalder::campaign
