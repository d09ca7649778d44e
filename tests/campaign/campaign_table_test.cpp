/*
 * Checks the campaign table as plain data, without running a match. General rules are tested over
 * every mission first: the map exists, start slots and owners fit the number of players, and waves
 * are in order. Later tests pin single missions to exact values, so a change to the table has to
 * be repeated here. The last test covers the unit and research kinds that each mission number
 * unlocks. Most tests keep the list from campaigns() in a local variable, because mission_of
 * returns a reference into it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "campaign/campaign.h"
#include "maps/maps.h"

using namespace brunvalder;
using namespace brunvalder::campaign;

namespace {

// Finds the campaign by key; number counts from 1, so mission 3 is index 2. A number out of range
// throws through at(), and an unknown key throws the same exception type, so a mistyped row fails
// its test instead of reading a wrong mission. The reference is valid only as long as the list
// passed in.
const Mission& mission_of(const std::vector<Campaign>& all, std::string_view key, int number) {
  for (const Campaign& c : all)
    if (c.key == key) return c.missions.at(static_cast<size_t>(number - 1));
  throw std::out_of_range("no campaign");
}

}  // namespace

TEST(Campaigns, ThreeCampaignsOfFiveNumberedMissions) {
  const auto all = campaigns();
  ASSERT_EQ(all.size(), 3u);
  const std::string_view keys[] = {"menschen", "orks", "elfen"};
  const std::string_view titles[] = {"Die Grenzmark", "Der Ruf der Trommeln", "Das Erwachen des Hains"};
  for (size_t c = 0; c < 3; ++c) {
    SCOPED_TRACE(keys[c]);
    EXPECT_EQ(all[c].key, keys[c]);
    EXPECT_EQ(all[c].title, titles[c]);
    // A campaign's place in the list is also its faction number, so the order of the three
    // matters.
    EXPECT_EQ(all[c].faction, c);
    EXPECT_FALSE(all[c].intro.empty());
    ASSERT_EQ(all[c].missions.size(), 5u);
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(all[c].missions[i].number, i + 1);
  }
}

TEST(Campaigns, EveryMissionIsConsistentWithItsMapAndPlayers) {
  std::set<std::string> builtin;
  for (const maps::MapDef& m : maps::builtin_maps()) builtin.insert(m.name);
  for (const Campaign& c : campaigns()) {
    for (const Mission& m : c.missions) {
      SCOPED_TRACE(mission_id(c.key, m.number));
      EXPECT_TRUE(builtin.contains(std::string(m.map))) << m.map;
      // The human is player 0 and is not listed, hence the 1 added to the computer players.
      const size_t players = m.computer_players.size() + 1;
      EXPECT_EQ(m.start_slots.size(), players);
      // Distinct slots, each a real start point of the map.
      EXPECT_EQ(std::set<Index>(m.start_slots.begin(), m.start_slots.end()).size(), players);
      for (Index s : m.start_slots) EXPECT_LT(s, maps::kMaxStarts);
      for (const ComputerPlayer& p : m.computer_players) {
        EXPECT_FALSE(p.name.empty());
        EXPECT_LT(p.faction, 3);
      }
      // Waves and objects belong to computer players; waves are in time order.
      for (const campaign::MissionWave& w : m.waves) {
        // Owner 0 would be the human, so the owners of waves start at 1.
        EXPECT_GE(w.owner, 1u);
        EXPECT_LT(w.owner, players);
        EXPECT_FALSE(w.units.empty());
      }
      // Two waves at the same time would pass, since the comparison is strict.
      EXPECT_TRUE(std::is_sorted(m.waves.begin(), m.waves.end(),
                                 [](const auto& a, const auto& b) { return a.time < b.time; }));
      for (const MissionObject& o : m.objects) {
        EXPECT_LT(o.owner, players);
        EXPECT_TRUE(is_building(o.kind));
      }
      EXPECT_FALSE(m.messages.empty());
      EXPECT_FALSE(m.title.empty());
      EXPECT_FALSE(m.briefing.empty());
      EXPECT_LE(m.goal.kind, 4);
      EXPECT_LE(m.computer_level, 2);
      EXPECT_LE(m.computer_aggression, 3);
    }
  }
}

TEST(Campaigns, GoalsOfEveryMission) {
  struct Row {
    std::string_view key;
    int number;
    MissionGoal goal;
  };
  // One row for each of the 15 missions, so a new mission or a changed goal needs its row here.
  const Row rows[] = {
      {"menschen", 1, goal_victory()},         {"menschen", 2, goal_hold(480.0f)},
      {"menschen", 3, goal_destroy(kind::Dock)}, {"menschen", 4, goal_victory()},
      {"menschen", 5, goal_victory()},         {"orks", 1, goal_victory()},
      {"orks", 2, goal_build(kind::Turret, 4)}, {"orks", 3, goal_destroy(kind::Hq)},
      {"orks", 4, goal_victory()},             {"orks", 5, goal_victory()},
      {"elfen", 1, goal_gold(1500.0f)},        {"elfen", 2, goal_destroy(kind::Refinery)},
      {"elfen", 3, goal_hold(600.0f)},         {"elfen", 4, goal_victory()},
      {"elfen", 5, goal_victory()},
  };
  const auto all = campaigns();
  for (const Row& r : rows) {
    SCOPED_TRACE(mission_id(r.key, r.number));
    const MissionGoal& g = mission_of(all, r.key, r.number).goal;
    // All four fields are compared, so those that a goal does not use must hold the same values as
    // in a goal built by the matching goal function.
    EXPECT_EQ(g.kind, r.goal.kind);
    EXPECT_EQ(g.unit_kind, r.goal.unit_kind);
    EXPECT_EQ(g.value, r.goal.value);
    EXPECT_EQ(g.count, r.goal.count);
  }
}

TEST(Campaigns, FirstMissionOfTheHumanCampaign) {
  // Takes a copy, so m does not depend on how long the list returned by campaigns() lives.
  const Mission m = campaigns()[0].missions[0];
  EXPECT_EQ(m.title, "Am Waldrand");
  EXPECT_EQ(m.map, "Mühlbach");
  ASSERT_EQ(m.computer_players.size(), 1u);
  EXPECT_EQ(m.computer_players[0], (ComputerPlayer{"Wachposten Silberblatt", 1, faction::Elfen}));
  EXPECT_EQ(m.start_units, (std::vector<UnitCount>{{kind::Fighter, 4}}));
  EXPECT_TRUE(m.waves.empty());
  EXPECT_TRUE(m.objects.empty());
  ASSERT_EQ(m.messages.size(), 3u);
  EXPECT_EQ(m.messages[0].time, 2.0f);
  EXPECT_EQ(m.messages[2].time, 45.0f);
  // The text must match byte for byte, including the umlauts and the dash, so this source and the
  // table need the same encoding.
  EXPECT_EQ(m.messages[2].text,
            "Tipp: F + Klick schickt deine Truppen im Angriffsmodus los – sie greifen alles auf dem Weg an.");
  EXPECT_EQ(m.start_gold, 300.0f);
  EXPECT_EQ(m.start_oil, 0.0f);
  EXPECT_LE(m.map_half_size, 1.0f);
}

TEST(Campaigns, WavesComeFromTheNamedComputerPlayers) {
  const auto all = campaigns();
  // Two knight armies take turns in "Die Feuerprobe".
  const Mission& fire = mission_of(all, "elfen", 3);
  std::vector<Index> owners;
  for (const campaign::MissionWave& w : fire.waves) owners.push_back(w.owner);
  EXPECT_EQ(owners, (std::vector<Index>{1, 2, 1, 2, 1, 2}));
  // The last wave comes 40 seconds before the end of this mission, whose goal is to hold for 600.
  EXPECT_EQ(fire.waves.back().time, 560.0f);
  EXPECT_EQ(fire.waves.back().units,
            (std::vector<UnitCount>{{kind::Fighter, 10}, {kind::Heavy, 4}, {kind::Carrier, 1}}));

  const Mission& oil = mission_of(all, "menschen", 2);
  ASSERT_EQ(oil.waves.size(), 5u);
  EXPECT_EQ(oil.waves[0].time, 90.0f);
  EXPECT_EQ(oil.waves[0].units, (std::vector<UnitCount>{{kind::Fighter, 5}}));
  EXPECT_EQ(oil.waves[3].units,
            (std::vector<UnitCount>{{kind::Fighter, 8}, {kind::Frigate, 4}, {kind::Heavy, 3}}));
}

TEST(Campaigns, PrePlacedBuildings) {
  const auto all = campaigns();
  EXPECT_EQ(mission_of(all, "orks", 3).objects, (std::vector<MissionObject>{{1, 140.0f, 70.0f, kind::Hq}}));
  // The order of the slots counts: {1, 0} is not the same as {0, 1}.
  EXPECT_EQ(mission_of(all, "orks", 3).start_slots, (std::vector<Index>{1, 0}));
  EXPECT_EQ(mission_of(all, "elfen", 2).objects,
            (std::vector<MissionObject>{{1, 55.0f, 40.0f, kind::Refinery},
                                        {1, 55.0f, -40.0f, kind::Refinery},
                                        {1, -20.0f, 55.0f, kind::Refinery}}));
  EXPECT_EQ(mission_of(all, "menschen", 4).start_slots, (std::vector<Index>{0, 2, 1, 3}));
}

TEST(Campaigns, MissionIds) {
  const auto all = campaigns();
  // The id joins the key and the mission number with a dash. The number counts from 1, so index 2
  // gives orks-3.
  EXPECT_EQ(mission_id(all[1].key, all[1].missions[2].number), "orks-3");
  EXPECT_EQ(mission_id(all[2].key, all[2].missions[0].number), "elfen-1");
}

TEST(MissionKinds, GrowWithTheMissionNumber) {
  struct Row {
    uint8_t n;
    size_t kinds, research;
  };
  // Numbers outside 1 to 5 act like the nearest end: 0 gives the lists of mission 1, while 6 and
  // 255 give those of mission 5.
  const Row rows[] = {{0, 7, 0}, {1, 7, 0}, {2, 10, 0}, {3, 15, 3}, {4, 20, 7}, {5, 21, 13}, {6, 21, 13}, {255, 21, 13}};
  for (const Row& r : rows) {
    SCOPED_TRACE(static_cast<int>(r.n));
    EXPECT_EQ(mission_kinds(r.n).size(), r.kinds);
    const auto research = mission_research(r.n);
    EXPECT_EQ(research.size(), r.research);
    for (ResearchKind k : research) EXPECT_LT(k, 13);
  }
  EXPECT_EQ(mission_kinds(1), (std::vector<UnitKind>{0, 1, 2, 9, 10, 11, 12}));
  // Later missions append to the earlier list and do not sort it: the first seven kinds are those
  // of mission 1.
  EXPECT_EQ(mission_kinds(3), (std::vector<UnitKind>{0, 1, 2, 9, 10, 11, 12, 3, 14, 16, 4, 6, 15, 17, 20}));
  EXPECT_EQ(mission_research(4), (std::vector<ResearchKind>{0, 3, 6, 1, 4, 7, 9}));
  // Mission 5 allows everything, each kind once.
  auto all5 = mission_kinds(5);
  std::sort(all5.begin(), all5.end());
  // The sizes 21 and 13 were checked above. If the sorted list then holds k at position k, no kind
  // is missing and none appears twice.
  for (int k = 0; k < 21; ++k) EXPECT_EQ(all5[static_cast<size_t>(k)], k);
  auto r5 = mission_research(5);
  std::sort(r5.begin(), r5.end());
  for (int k = 0; k < 13; ++k) EXPECT_EQ(r5[static_cast<size_t>(k)], k);
}
