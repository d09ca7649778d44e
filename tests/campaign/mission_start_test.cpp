/*
 * Starts campaign missions through start_mission and compares the resulting Sim with the mission's
 * data and the built-in map it plays on. Expected positions are worked out again from sim.starts
 * and the direction from there to the map centre, so a change to a placement distance has to be
 * made here as well. Several tests alter a copy of a campaign before starting it, which leaves the
 * built-in missions as they are. Near the end the tests turn to a running match, driven by hand
 * with tick, and to push_out on small hand-made barrier lists.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "campaign/campaign.h"
#include "campaign/placement.h"
#include "maps/maps.h"
#include "sim/new_game.h"
#include "sim/spawn.h"
#include "sim/tables.h"
#include "sim/tick.h"

using namespace brunvalder;
using namespace brunvalder::campaign;

namespace {

// Returns a copy, so a test may scale or alter the map freely. An unknown name marks the test as
// failed but does not stop it: the caller goes on with an empty MapDef, which has no starts to
// index.
maps::MapDef builtin(std::string_view name) {
  for (maps::MapDef& m : maps::builtin_maps())
    if (m.name == name) return m;
  ADD_FAILURE() << "no built-in map " << name;
  return {};
}

// Takes the mission number as players see it, counted from 1, while start_mission wants an index
// from 0: number 3 becomes index 2. Failures are reported with ADD_FAILURE because the ASSERT
// macros return without a value and so do not compile in a function that returns a Sim.
Sim started(std::string_view key, int number, std::string_view name = "Feldherr", uint64_t seed = 77) {
  for (const Campaign& c : campaigns()) {
    if (c.key != key) continue;
    std::optional<Sim> sim = start_mission(c, static_cast<uint64_t>(number - 1), name, seed);
    if (!sim) ADD_FAILURE() << "mission did not start";
    return sim ? std::move(*sim) : Sim{};
  }
  ADD_FAILURE() << "no campaign " << key;
  return {};
}

// Counts living units by kind. A kind without a living unit gets no entry at all, so comparing the
// whole map with an expected one also finds kinds that should not be there; an expected map must
// therefore not hold zero counts.
std::map<UnitKind, uint64_t> kinds_of(const Sim& sim, Index owner) {
  std::map<UnitKind, uint64_t> out;
  for (const Unit& u : sim.units)
    if (u.alive && u.owner == owner) ++out[u.kind];
  return out;
}

// The indices come back in ascending order, which is the order of sim.units. Tests rely on this to
// tell the main building of the new game, at the front, from one that the mission placed later, at
// the back.
std::vector<Index> units_of(const Sim& sim, Index owner, UnitKind k) {
  std::vector<Index> out;
  for (Index i = 0; i < sim.units.size(); ++i)
    if (sim.units[i].alive && sim.units[i].owner == owner && sim.units[i].kind == k) out.push_back(i);
  return out;
}

// The map centre is the origin, so the unit vector toward it is -s divided by its length: from (3,
// 4) it is (-0.6, -0.8). The start must not lie on the origin itself, where the length is 0.
Vec2 toward_centre(Vec2 s) {
  const float len = std::sqrt(s.x * s.x + s.z * s.z);
  return {-s.x / len, -s.z / len};
}

float dist(float ax, float az, float bx, float bz) { return std::hypot(ax - bx, az - bz); }

// Distance from a point to a wall or water piece, less its width.
float clearance(const Segment& seg, float x, float z) {
  // Projects the point onto the piece and clamps t to its ends. For a piece from (0, 0) to (10, 0)
  // of width 2 and the point (15, 0), t is 150 / 100 = 1.5, clamped to 1; the nearest point is
  // (10, 0) and the result 5 - 2 = 3. Inside the piece the result is negative.
  const float dx = seg.x1 - seg.x0, dz = seg.z1 - seg.z0;
  const float l = dx * dx + dz * dz;
  // A piece whose two ends coincide is a round one. Its squared length is 0, so t is set to 0
  // instead of dividing by it.
  float t = l < 1e-6f ? 0.0f : ((x - seg.x0) * dx + (z - seg.z0) * dz) / l;
  t = std::clamp(t, 0.0f, 1.0f);
  return dist(x, z, seg.x0 + t * dx, seg.z0 + t * dz) - seg.width;
}

}  // namespace

// The size checks are ASSERTs because the loops after them index both sides. A failed one leaves
// the whole test, so later missions are then not looked at; the trace names the mission at fault.
TEST(StartMission, EveryMissionGivesItsMatch) {
  for (const Campaign& c : campaigns()) {
    for (uint64_t i = 0; i < c.missions.size(); ++i) {
      const Mission& m = c.missions[i];
      SCOPED_TRACE(mission_id(c.key, m.number));
      const std::optional<Sim> r = start_mission(c, i, "Feldherr", 1234);
      ASSERT_TRUE(r);
      const Sim& sim = *r;
      const size_t players = m.computer_players.size() + 1;

      // The map at the mission's size, each player on its slot.
      maps::MapDef map = builtin(m.map);
      // A half size of 1 or less in the mission means that the map keeps its own size.
      if (m.map_half_size > 1.0f) map = maps::scale_map(map, m.map_half_size);
      EXPECT_EQ(sim.map_name, m.map);
      EXPECT_EQ(sim.half_size, map.effective_half_size());
      ASSERT_EQ(sim.starts.size(), players);
      for (size_t p = 0; p < players; ++p) {
        // Indexes start_slots and the map's starts directly, so a built-in mission has to name a
        // slot that exists on its map for each of its players. Missing slots and slots beyond the
        // map have tests of their own below.
        const maps::StartPoint& s = map.starts[m.start_slots[p]];
        EXPECT_EQ(sim.starts[p], (Vec2{s.x, s.z})) << "player " << p;
      }

      // Players: the local human first, then the computer players as listed.
      ASSERT_EQ(sim.players.size(), players);
      EXPECT_EQ(sim.player_names[0], "Feldherr");
      EXPECT_EQ(sim.players[0].faction, c.faction);
      EXPECT_EQ(sim.players[0].team, 0);
      EXPECT_EQ(sim.players[0].computer, 0);
      for (size_t p = 1; p < players; ++p) {
        // Player 0 is the human and has no entry in computer_players, hence the shift by one.
        const ComputerPlayer& cp = m.computer_players[p - 1];
        EXPECT_EQ(sim.player_names[p], cp.name);
        EXPECT_EQ(sim.players[p].faction, cp.faction);
        EXPECT_EQ(sim.players[p].team, cp.team);
        EXPECT_EQ(sim.players[p].computer, 1);
        EXPECT_EQ(sim.players[p].locked_kinds, 0u);
      }
      EXPECT_EQ(sim.ai_settings, mission_ai_settings(m.computer_level, m.computer_aggression));

      // Locks and stocks of the local player.
      EXPECT_EQ(sim.players[0].locked_kinds, locked_kind_bits(m.number));
      EXPECT_EQ(sim.players[0].locked_research, locked_research_bits(m.number));
      EXPECT_EQ(sim.players[0].gold, m.start_gold);
      EXPECT_EQ(sim.players[0].oil, m.start_oil);

      // The local player's forces: the new-game set, the start units and
      // enough supply houses.
      std::map<UnitKind, uint64_t> want = {{kind::Hq, 1}, {kind::Worker, 6}, {kind::Hero, 1}};
      // The six workers use 6 supply. Main building and hero are not counted in.
      int64_t used = 6;
      for (const UnitCount& u : m.start_units) {
        want[u.kind] += u.count;
        used += static_cast<int64_t>(kind_stats(u.kind).supply * u.count);
      }
      // Repeats the rule for supply houses: add one while the supply given is below the supply
      // used + 6, up to six. With 10 used, 10 < 16 asks for one house and 18 < 16 is false, so it
      // stays at one. Since 6 used already gives 10 < 12, a mission without start units gets a
      // house too.
      int64_t depots = 0;
      while (10 + 8 * depots < used + 6 && depots < 6) ++depots;
      if (depots > 0) want[kind::Depot] = static_cast<uint64_t>(depots);
      EXPECT_EQ(kinds_of(sim, 0), want);

      // Pre-placed buildings stand for their owners.
      for (size_t p = 1; p < players; ++p) {
        // Objects are added up for the computer players alone. The set expected for player 0 above
        // has none, so a built-in mission that gives the local player an object would fail there.
        std::map<UnitKind, uint64_t> theirs = {{kind::Hq, 1}, {kind::Worker, 6}, {kind::Hero, 1}};
        for (const MissionObject& o : m.objects)
          if (o.owner == p) ++theirs[o.kind];
        EXPECT_EQ(kinds_of(sim, p), theirs) << "player " << p;
      }

      // The mission state, nothing shown or fired yet.
      ASSERT_TRUE(sim.mission);
      // The Sim carries its own state of the mission: texts, times, waves and goal have to match
      // the mission, while the marks for shown and fired start at 0.
      const MissionState& st = *sim.mission;
      EXPECT_EQ(st.key, mission_id(c.key, m.number));
      EXPECT_EQ(st.title, mission_title(c, m));
      ASSERT_EQ(st.messages.size(), m.messages.size());
      for (size_t k = 0; k < st.messages.size(); ++k) {
        EXPECT_EQ(st.messages[k].text, m.messages[k].text);
        EXPECT_EQ(st.messages[k].time, m.messages[k].time);
        EXPECT_EQ(st.messages[k].shown, 0);
      }
      ASSERT_EQ(st.waves.size(), m.waves.size());
      for (size_t k = 0; k < st.waves.size(); ++k) {
        EXPECT_EQ(st.waves[k].attacker, m.waves[k].owner);
        EXPECT_EQ(st.waves[k].time, m.waves[k].time);
        EXPECT_EQ(st.waves[k].fired, 0);
        ASSERT_EQ(st.waves[k].units.size(), m.waves[k].units.size());
        for (size_t u = 0; u < st.waves[k].units.size(); ++u) {
          EXPECT_EQ(st.waves[k].units[u].first, m.waves[k].units[u].kind);
          EXPECT_EQ(st.waves[k].units[u].second, m.waves[k].units[u].count);
        }
      }
      EXPECT_EQ(st.goal.kind, m.goal.kind);
      EXPECT_EQ(st.goal.unit_kind, m.goal.unit_kind);
      EXPECT_EQ(st.goal.value, m.goal.value);
      EXPECT_EQ(st.goal.count, m.goal.count);
      EXPECT_EQ(sim.editor_preview, 0);
      EXPECT_EQ(sim.ai_enabled, 1);
    }
  }
}

// A title is put together from the campaign's name, the mission number and the mission's own
// title, with a middle dot between the last two. The key joins the campaign key and the number
// with a hyphen.
TEST(StartMission, TitlesOfTheFirstMissions) {
  EXPECT_EQ(started("menschen", 1).mission->title, "Menschen 1 · Am Waldrand");
  EXPECT_EQ(started("orks", 1).mission->title, "Orks 1 · Das erste Lager");
  EXPECT_EQ(started("elfen", 1).mission->title, "Elfen 1 · Der erste Samen");
  EXPECT_EQ(started("elfen", 1).mission->key, "elfen-1");
  EXPECT_EQ(started("orks", 3).mission->title, "Orks 3 · Die Burgen am Pass");
}

TEST(StartMission, FirstMissionsAllowOnlyTheBasicsAndTheLastAllowsAll) {
  // Allowed in mission 1: kinds 0, 1, 2, 9, 10, 11, 12; no research.
  const uint32_t basics = (1u << 0) | (1u << 1) | (1u << 2) | (1u << 9) | (1u << 10) | (1u << 11) | (1u << 12);
  for (std::string_view key : {"menschen", "orks", "elfen"}) {
    SCOPED_TRACE(key);
    const Sim first = started(key, 1);
    // A set bit locks the kind of that number, and 0x1FFFFF covers kinds 0 to 20. The basics make
    // up 0x1E07, which leaves 0x1FE1F8 locked.
    EXPECT_EQ(first.players[0].locked_kinds, 0x1FFFFFu & ~basics);
    EXPECT_EQ(first.players[0].locked_research, 0x1FFFu);
    const Sim last = started(key, 5);
    EXPECT_EQ(last.players[0].locked_kinds, 0u);
    EXPECT_EQ(last.players[0].locked_research, 0u);
  }
  // Research kind 13 is never locked.
  for (uint8_t n = 0; n < 8; ++n) EXPECT_EQ(locked_research_bits(n) >> 13, 0u);
  // Mission 2 keeps the basics open and adds kinds 3, 14 and 16.
  EXPECT_EQ(locked_kind_bits(2), 0x1FFFFFu & ~(basics | (1u << 3) | (1u << 14) | (1u << 16)));
}

TEST(StartMission, ComputerSettingsFollowTheLevel) {
  struct Row {
    uint8_t level, aggression;
    AiSettings want;
  };
  const Row rows[] = {
      {0, 0, {1, 15, 70, 40, 0, 0, 1}},
      {1, 2, {2, 5, 100, 200, 2, 1, 1}},
      {2, 3, {3, 3, 135, 200, 3, 1, 1}},
      {9, 1, {3, 3, 135, 200, 1, 1, 1}},
  };
  // The fifth value of each expected row is the aggression passed in; the others follow from the
  // level. Level 9 gets the values of level 2, so levels above the highest are treated like it.
  // The level is cast to int because a uint8_t would be printed as a character.
  for (const Row& r : rows) EXPECT_EQ(mission_ai_settings(r.level, r.aggression), r.want) << int(r.level);
  EXPECT_EQ(started("orks", 5).ai_settings, (AiSettings{3, 3, 135, 200, 3, 1, 1}));
  EXPECT_EQ(started("menschen", 1).ai_settings, (AiSettings{1, 15, 70, 40, 0, 0, 1}));
}

// Unit g stands at distance 3.5 * sqrt(g) and angle 2.399 * g around the first one, which itself
// stands 28 from the start toward the centre. The root makes the rings grow slowly as units are
// added: unit 1 is 3.5 away, unit 4 would be 7.
TEST(StartMission, StartUnitsStandOnAGoldenAngleSpiralInFrontOfTheMainBuilding) {
  const Sim sim = started("menschen", 1);
  const Vec2 s = sim.starts[0];
  const Vec2 d = toward_centre(s);
  const std::vector<Index> fighters = units_of(sim, 0, kind::Fighter);
  ASSERT_EQ(fighters.size(), 4u);
  const Unit& first = sim.units[fighters[0]];
  EXPECT_NEAR(dist(first.x, first.z, s.x, s.z), 28.0f, 1e-3f);
  EXPECT_NEAR(first.x, s.x + 28.0f * d.x, 1e-3f);
  EXPECT_NEAR(first.z, s.z + 28.0f * d.z, 1e-3f);
  for (size_t g = 1; g < fighters.size(); ++g) {
    const Unit& u = sim.units[fighters[g]];
    const float fg = static_cast<float>(g);
    EXPECT_NEAR(dist(u.x, u.z, first.x, first.z), 3.5f * std::sqrt(fg), 1e-3f) << g;
    // atan2 answers between -pi and pi, so the expected angle is brought into that range. For g =
    // 2 it is 4.798, which becomes about -1.485.
    EXPECT_NEAR(std::atan2(u.z - first.z, u.x - first.x), std::remainder(2.399f * fg, 6.2831855f), 1e-3f) << g;
  }
  // The start units come after the new-game units and the Elfen's base.
  EXPECT_GT(fighters[0], units_of(sim, 1, kind::Hero)[0]);
}

TEST(StartMission, SupplyHousesStandInARowBehindTheStart) {
  const Sim sim = started("menschen", 1);  // 10 used, 10 given: one house
  const std::vector<Index> houses = units_of(sim, 0, kind::Depot);
  ASSERT_EQ(houses.size(), 1u);
  const Vec2 s = sim.starts[0];
  const Vec2 d = toward_centre(s);
  const Unit& h = sim.units[houses[0]];
  EXPECT_TRUE(h.complete);
  // The house stands 26 behind the start and 16 to the side along (d.z, -d.x), which is at right
  // angles to d. With d = (1, 0) the offset is (-26, -16). Walls or water near this spot would
  // push the house away and break the exact numbers.
  EXPECT_NEAR(h.x, s.x - 26.0f * d.x + 16.0f * d.z, 1e-3f);
  EXPECT_NEAR(h.z, s.z - 26.0f * d.z - 16.0f * d.x, 1e-3f);
}

TEST(StartMission, SupplyHousesStopAtSixOrWhenThereIsRoom) {
  // Six workers use 6; the main building gives 10 and every house 8. Houses
  // are added while the given supply is below the used supply + 6.
  struct Case {
    std::vector<UnitCount> units;
    size_t houses;
  };
  // Rows two and three mark the border: supply equal to the need is enough, and one more scout
  // calls for a second house. The last row would need 38 houses to cover 312, as 10 + 8 * 38 =
  // 314, so it shows the limit at work.
  const Case cases[] = {
      {{}, 1},                     // 6 used: 18 >= 12
      {{{kind::Scout, 6}}, 1},     // 12 used: 18 >= 18
      {{{kind::Scout, 7}}, 2},     // 13 used: 18 < 19
      {{{kind::Carrier, 4}}, 4},   // 30 used: 34 < 36 <= 42
      {{{kind::Capital, 30}}, 6},  // 306 used: six houses only
  };
  for (const Case& c : cases) {
    // A copy, so the changed start units do not reach the next case or other tests.
    Campaign camp = campaigns()[0];
    camp.missions[0].start_units = c.units;
    const std::optional<Sim> sim = start_mission(camp, 0, "", 5);
    ASSERT_TRUE(sim);
    EXPECT_EQ(units_of(*sim, 0, kind::Depot).size(), c.houses) << c.units.size();
  }
}

TEST(StartMission, ScaledMapsScaleEveryPosition) {
  // "Das erste Lager" plays "Eisseen" (half size 420) at 220.
  const maps::MapDef own = builtin("Eisseen");
  // If the map's own size were ever 220, the comparisons below would hold even without any
  // scaling.
  ASSERT_EQ(own.half_size, 420.0f);
  const maps::MapDef scaled = maps::scale_map(own, 220.0f);
  const Sim sim = started("orks", 1);
  EXPECT_EQ(sim.half_size, 220.0f);
  EXPECT_EQ(sim.starts[0], (Vec2{scaled.starts[0].x, scaled.starts[0].z}));
  EXPECT_EQ(sim.starts[1], (Vec2{scaled.starts[1].x, scaled.starts[1].z}));
  ASSERT_EQ(sim.gold_fields.size(), scaled.gold_fields.size());
  for (size_t i = 0; i < scaled.gold_fields.size(); ++i) {
    EXPECT_EQ(sim.gold_fields[i].cx, scaled.gold_fields[i].x);
    EXPECT_EQ(sim.gold_fields[i].cz, scaled.gold_fields[i].z);
  }
  // Barriers hold the walls first and the water after them, both in map order. That is why index i
  // of the walls is also index i of the barriers below.
  ASSERT_EQ(sim.barriers.size(), scaled.walls.size() + scaled.water.size());
  for (size_t i = 0; i < scaled.walls.size(); ++i) {
    EXPECT_EQ(sim.barriers[i].x0, scaled.walls[i].x0);
    EXPECT_EQ(sim.barriers[i].z1, scaled.walls[i].z1);
  }
  for (const Unit& u : sim.units) {
    EXPECT_LE(std::fabs(u.x), 220.0f);
    EXPECT_LE(std::fabs(u.z), 220.0f);
  }
}

TEST(StartMission, StartSlotsChooseTheMapStartPoints) {
  const maps::MapDef nordmark = builtin("Nordmark");
  const Sim pass = started("orks", 3);  // slots 1, 0
  // The expected points come from the unscaled map, so this also relies on the mission playing the
  // map at its own size.
  EXPECT_EQ(pass.starts[0], (Vec2{nordmark.starts[1].x, nordmark.starts[1].z}));
  EXPECT_EQ(pass.starts[1], (Vec2{nordmark.starts[0].x, nordmark.starts[0].z}));
  // The local main building stands on the second map start.
  const Unit& hq = pass.units[units_of(pass, 0, kind::Hq)[0]];
  EXPECT_EQ((Vec2{hq.x, hq.z}), pass.starts[0]);

  const maps::MapDef kessel = builtin("Lavakessel");
  const Sim fronts = started("menschen", 4);  // slots 0, 2, 1, 3
  EXPECT_EQ(fronts.player_names[1], "Burg Kesselfels");
  // Slot numbers belong to the map and player numbers to the match: with slots 0, 2, 1, 3 player 1
  // stands on map start 2 and player 2 on map start 1.
  EXPECT_EQ(fronts.starts[1], (Vec2{kessel.starts[2].x, kessel.starts[2].z}));
  EXPECT_EQ(fronts.starts[2], (Vec2{kessel.starts[1].x, kessel.starts[1].z}));
  EXPECT_EQ(fronts.starts[3], (Vec2{kessel.starts[3].x, kessel.starts[3].z}));
  // This computer player shares the human's team, so it is an ally.
  EXPECT_EQ(fronts.players[1].team, fronts.players[0].team);
}

TEST(StartMission, PrePlacedBuildingsStandTowardTheCentreAndToTheSide) {
  const Sim pass = started("orks", 3);
  const std::vector<Index> castles = units_of(pass, 1, kind::Hq);
  ASSERT_EQ(castles.size(), 2u);
  const Vec2 s = pass.starts[1];
  const Vec2 d = toward_centre(s);
  // The main building of the new game comes first in sim.units, so the second one found is the
  // mission's.
  const Unit& placed = pass.units[castles[1]];
  EXPECT_TRUE(placed.complete);
  EXPECT_EQ(placed.faction, faction::Menschen);
  // An object's offset is measured from its owner's start: 140 along d and 70 along (-d.z, d.x).
  // That is the opposite side from the supply houses. With d = (1, 0) the building stands at the
  // start + (140, 70).
  EXPECT_NEAR(placed.x, s.x + 140.0f * d.x - 70.0f * d.z, 1e-3f);
  EXPECT_NEAR(placed.z, s.z + 140.0f * d.z + 70.0f * d.x, 1e-3f);

  const Sim mills = started("elfen", 2);
  EXPECT_EQ(units_of(mills, 1, kind::Refinery).size(), 3u);
  EXPECT_EQ(units_of(mills, 0, kind::Refinery).size(), 0u);
}

TEST(StartMission, PlacedThingsKeepClearOfWallsAndWater) {
  for (const Campaign& c : campaigns()) {
    for (uint64_t i = 0; i < c.missions.size(); ++i) {
      SCOPED_TRACE(mission_id(c.key, i + 1));
      const Sim sim = *start_mission(c, i, "", 3);
      // New games give each player 8 units; everything after them was
      // placed by the mission start.
      for (size_t k = 8 * sim.players.size(); k < sim.units.size(); ++k) {
        const Unit& u = sim.units[k];
        // Three margins apply: 3 for units, 9 for supply houses, and the radius + 4 for other
        // buildings. The supply house is asked about first so that it keeps its fixed 9 and does
        // not fall under the radius rule.
        float margin = 3.0f;
        if (u.kind == kind::Depot) margin = 9.0f;
        else if (is_building(u.kind)) margin = kind_stats(u.kind).radius + 4.0f;
        for (const Segment& seg : sim.barriers)
          EXPECT_GE(clearance(seg, u.x, u.z), margin - 1e-3f) << "kind " << int(u.kind) << " of player " << u.owner;
      }
    }
  }
}

TEST(StartMission, SameSeedSameMatch) {
  const Sim a = started("elfen", 3, "A", 99);
  const Sim b = started("elfen", 3, "A", 99);
  ASSERT_EQ(a.units.size(), b.units.size());
  // Compared exactly, without a tolerance: the same seed has to give the same bits, not merely
  // nearby positions.
  for (size_t i = 0; i < a.units.size(); ++i) {
    EXPECT_EQ(a.units[i].x, b.units[i].x);
    EXPECT_EQ(a.units[i].facing, b.units[i].facing);
  }
  ASSERT_EQ(a.nodes.size(), b.nodes.size());
  for (size_t i = 0; i < a.nodes.size(); ++i) EXPECT_EQ(a.nodes[i].x, b.nodes[i].x);
}

TEST(StartMission, RefusesWhatItCannotStart) {
  const Campaign c = campaigns()[2];
  EXPECT_FALSE(start_mission(c, 5, "x", 1));
  // The largest index there is. A bounds check that adds 1 to the index would wrap around to 0 and
  // let it through.
  EXPECT_FALSE(start_mission(c, ~uint64_t{0}, "x", 1));
  Campaign odd = c;
  odd.missions[0].map = "Atlantis";
  EXPECT_FALSE(start_mission(odd, 0, "x", 1));
  // An empty campaign has no mission 0, so even the first index is out of range.
  EXPECT_FALSE(start_mission(Campaign{}, 0, "x", 1));
}

TEST(StartMission, MissingSlotsUseThePlayerNumberAndEmptyNamesTheDefault) {
  Campaign c = campaigns()[0];
  Mission& m = c.missions[0];
  // Just player 0 has a slot now. Players 1 and 2 fall back to their own numbers and stand on map
  // starts 1 and 2.
  m.start_slots = {3};
  m.computer_players.push_back({"", 1, faction::Orks});
  // Both objects have to be dropped while the mission still starts. The match has players 0 to 2,
  // so owner 7 does not exist, and the worker must not raise player 2's count above six.
  m.objects = {{7, 0, 0, kind::Hq}, {2, 0, 0, kind::Worker}};  // no such owner; not a building
  const std::optional<Sim> r = start_mission(c, 0, "", 8);
  ASSERT_TRUE(r);
  const maps::MapDef map = builtin(m.map);
  EXPECT_EQ(r->starts[0], (Vec2{map.starts[3].x, map.starts[3].z}));
  EXPECT_EQ(r->starts[1], (Vec2{map.starts[1].x, map.starts[1].z}));
  EXPECT_EQ(r->starts[2], (Vec2{map.starts[2].x, map.starts[2].z}));
  EXPECT_EQ(r->player_names[0], "Spieler 1");
  EXPECT_EQ(r->player_names[2], "Computer 2");
  EXPECT_EQ(kinds_of(*r, 2).at(kind::Worker), 6u);
  EXPECT_EQ(kinds_of(*r, 2).at(kind::Hq), 1u);
}

TEST(StartMission, SlotsBeyondTheMapDeriveFromItsFirstStart) {
  Campaign c = campaigns()[0];
  // Slot 9 lies beyond the map's own starts. The expected place is computed from the first start,
  // the slot number and the half size, rather than read from the list.
  c.missions[0].start_slots = {0, 9};
  const std::optional<Sim> r = start_mission(c, 0, "", 8);
  ASSERT_TRUE(r);
  const maps::MapDef map = builtin(c.missions[0].map);
  const maps::StartPoint want = maps::start_slot(map.starts[0].x, map.starts[0].z, 9, map.effective_half_size());
  EXPECT_EQ(r->starts[1], (Vec2{want.x, want.z}));
}

// The match runs: messages appear, and a destroy goal waits for the last
// enemy building of the kind, also one that was not pre-placed.
TEST(StartMission, DestroyGoalCountsEveryEnemyBuildingOfTheKind) {
  Sim sim = started("elfen", 2);
  // Switches the computer player off, so that its own play does not interfere with the refineries
  // counted here.
  sim.ai_enabled = 0;
  const std::vector<Index> mills = units_of(sim, 1, kind::Refinery);
  ASSERT_EQ(mills.size(), 3u);
  const Vec2 far = sim.starts[1];
  const Index site = spawn_building(sim, 1, faction::Menschen, kind::Refinery, far.x + 20.0f, far.z, false);
  // The list of mills was taken before the new site was spawned, so the site is not in it and
  // remains as the last enemy refinery. Indices are used because adding a unit can move the
  // elements of sim.units and leave references dangling.
  for (Index i : mills) sim.units[i].alive = 0;

  for (int i = 0; i < 50; ++i) tick(sim, 0.05f);  // 2.5 s
  EXPECT_FALSE(sim.winner);
  bool shown = false;
  for (const Notice& n : sim.notices) shown |= n.text == "Drei Siedereien saugen unsere Quellen leer. Zerstöre sie.";
  EXPECT_TRUE(shown);
  EXPECT_TRUE(sim.mission->messages[0].shown);
  EXPECT_FALSE(sim.mission->messages[1].shown);

  sim.units[site].alive = 0;
  // Allows up to 30 ticks, 1.5 s, for the goal to be noticed, so the win need not come in the very
  // tick after the loss. The loop ends early once there is a winner.
  for (int i = 0; i < 30 && !sim.winner; ++i) tick(sim, 0.05f);
  ASSERT_TRUE(sim.winner);
  EXPECT_EQ(*sim.winner, 0u);
}

TEST(PushOut, MovesPointsOutOfWallsAndWater) {
  using detail::push_out;
  Sim sim;
  // The reach is the width plus the margin passed in, here 5 + 3 = 8. A point closer than that to
  // the centre line is moved to exactly 8: (10, 2) goes to (10, 8).
  sim.barriers = {{-50, 0, 50, 0, 5}};  // a wall along x, 5 thick
  // Straight out, sideways from the nearest point.
  const Vec2 up = push_out(sim, {10, 2}, 3);
  EXPECT_NEAR(up.x, 10.0f, 1e-4f);
  EXPECT_EQ(up.z, 8.0f);
  EXPECT_EQ(push_out(sim, {10, -7.9f}, 3).z, -8.0f);
  // Past the end: away from the end point.
  const Vec2 p = push_out(sim, {53, 1}, 3);
  // From the end point (50, 0) the point lies at (3, 1), a distance of about 3.162. Stretched to
  // the reach of 8 this is (7.59, 2.53), so p is about (57.59, 2.53).
  const float e = std::sqrt(3.0f * 3.0f + 1.0f * 1.0f);
  EXPECT_NEAR(p.x, 50 + 3.0f / e * 8.0f, 1e-5f);
  EXPECT_NEAR(p.z, 0 + 1.0f / e * 8.0f, 1e-5f);
  // Far enough already, or exactly at the reach: unchanged.
  EXPECT_EQ(push_out(sim, {0, 8}, 3), (Vec2{0, 8}));
  EXPECT_EQ(push_out(sim, {0, 30}, 3), (Vec2{0, 30}));
  // On the centre line each pass steps along +x from the nearest point; along
  // this wall that stays on the line, so all three passes run.
  EXPECT_EQ(push_out(sim, {10, 0}, 3), (Vec2{34, 0}));

  Sim lake;
  // Both ends are the same, so this is a round lake with a reach of 12 + 9 = 21. Its middle gives
  // no direction to push in, and +x is taken.
  lake.barriers = {{20, 30, 20, 30, 12}};
  EXPECT_EQ(push_out(lake, {20, 30}, 9), (Vec2{41, 30}));
  // So close to the middle the tiny offset is not used as a direction: the point goes along +x as
  // before, not along +z.
  EXPECT_EQ(push_out(lake, {20, 30.00005f}, 9), (Vec2{41, 30}));
}

TEST(PushOut, MakesAtMostThreePasses) {
  using detail::push_out;
  // Two walls too close for the point to fit. Pass 1: out of the first to
  // z 8, which is the second's centre line, so along +x to (8, 8). Passes 2
  // and 3 step along that line again, and then it stops.
  Sim tight;
  tight.barriers = {{-50, 0, 50, 0, 5}, {-50, 8, 50, 8, 5}};
  EXPECT_EQ(push_out(tight, {0, 4}, 3), (Vec2{24, 8}));

  // A second pass runs only when the first moved the point.
  Sim lake;
  lake.barriers = {{0, 0, 0, 0, 10}, {100, 0, 100, 0, 10}};
  // The first pass moves the point from 5 to the reach of 12. The second finds it exactly at that
  // reach, and 88 from the other lake, so nothing more happens.
  EXPECT_EQ(push_out(lake, {5, 0}, 2), (Vec2{12, 0}));

  // A non-finite point is left alone rather than spread.
  Sim wall;
  wall.barriers = {{-50, 0, 50, 0, 5}};
  const Vec2 n = push_out(wall, {std::nanf(""), 0}, 3);
  EXPECT_TRUE(std::isnan(n.x));
}

// Buildings pre-placed on a river are pushed clear of it by their radius + 4.
TEST(StartMission, ObjectsOnARiverArePushedClear) {
  Campaign c = campaigns()[2];  // "Die Feuerprobe" on "Flusstal"
  Mission& m = c.missions[2];
  const Sim plain = *start_mission(c, 2, "", 1);
  const Vec2 s = plain.starts[0];
  // Uses the direction that belongs to the campaign code, because the offsets below have to undo
  // the turn made when objects are placed.
  const Vec2 d = detail::toward_centre(s);
  int checked = 0;
  for (UnitKind k : {kind::Lab, kind::Hq}) {
    const float margin = kind_stats(k).radius + 4.0f;
    for (const Segment& w : plain.barriers) {
      // Round pieces are left out; the test wants the middle of a stretch.
      if (w.x0 == w.x1 && w.z0 == w.z1) continue;
      const float mx = 0.5f * (w.x0 + w.x1), mz = 0.5f * (w.z0 + w.z1);
      bool crowded = false;  // only pieces that one push settles
      // A push of w.width + margin takes the building off this piece. If another piece is at least
      // w.width + 2 * margin away from the middle, margin is still left to it afterwards, so it
      // does not push back.
      for (const Segment& o : plain.barriers) crowded |= &o != &w && clearance(o, mx, mz) < w.width + 2.0f * margin;
      if (crowded) continue;
      const float ox = mx - s.x, oz = mz - s.z;
      // Turns the offset from the start into the object's own axes: the first number is the part
      // along d, the second the part along (-d.z, d.x). With d = (0, 1) and the offset (30, 40)
      // they are 40 and -30, which placing turns back into (30, 40). The building is thus aimed at
      // the middle of the river piece.
      m.objects = {{0, ox * d.x + oz * d.z, ox * -d.z + oz * d.x, k}};
      const Sim sim = *start_mission(c, 2, "", 1);
      const Unit& b = sim.units[units_of(sim, 0, k).back()];  // after the main building
      EXPECT_NEAR(clearance(w, b.x, b.z), margin, 1e-3f);
      ++checked;
    }
  }
  // If every piece were skipped, the loops would pass without having checked anything.
  EXPECT_GT(checked, 0);
}
