// The HUD's status texts: resources, supply and its warning colour, the
// clock, the end report and the mission goal lines.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "sim/tables.h"
#include "ui/hud_texts.h"
#include "ui/palette.h"

namespace brunvalder::ui {
namespace {

// Fractions are cut off, not rounded: 99.9 reads "99", so the HUD does not show a coin the player
// has yet to earn.
TEST(HudTexts, ResourcesRoundDown) {
  const struct {
    float amount;
    const char* want;
  } cases[] = {{99.9f, "99"}, {0.4f, "0"}, {0.0f, "0"}, {1234.5f, "1234"}, {200.0f, "200"}};
  for (const auto& c : cases) EXPECT_EQ(resource_text(c.amount), c.want) << c.amount;
}

// The warning starts when the used supply reaches the cap: 11 of 12 keeps the faction colour, 12
// of 12 is red, and so is 0 of 0. With 200 used of 240 the text looks full, but 40 are still free
// and the colour stays normal.
TEST(HudTexts, SupplyAndItsWarningColour) {
  const struct {
    int32_t used, cap;
    Faction f;
    const char* text;
    bool warning;
  } cases[] = {
      {11, 12, 0, "11/12", false},
      {12, 12, 0, "12/12", true},
      {13, 12, 1, "13/12", true},
      {150, 240, 2, "150/200", false},  // the shown cap stops at 200 ...
      {200, 240, 2, "200/200", false},  // ... the colour follows the real cap
      {0, 0, 1, "0/0", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(supply_text(c.used, c.cap), c.text);
    EXPECT_EQ(supply_colour(c.used, c.cap, c.f), c.warning ? kWarningRed : faction_colour(c.f)) << c.text;
  }
  EXPECT_EQ(supply_word(0), "Nahrung");
  EXPECT_EQ(supply_word(1), "Fressen");
  EXPECT_EQ(supply_word(2), "Quellkraft");
}

// Seconds are cut to whole ones and minutes are not folded into hours: 3725.8 s is 62 minutes and
// 5 seconds, and 6000 s reads "100:00". Negative times and NaN read as zero.
TEST(HudTexts, Clock) {
  const struct {
    float seconds;
    const char* want;
  } cases[] = {
      {0.0f, "00:00"},          {59.99f, "00:59"}, {62.0f * 60.0f + 5.8f, "62:05"},
      {-3.0f, "00:00"},         {600.0f, "10:00"}, {std::numeric_limits<float>::quiet_NaN(), "00:00"},
      {100.0f * 60.0f, "100:00"},
  };
  for (const auto& c : cases) EXPECT_EQ(clock_text(c.seconds), c.want) << c.seconds;
}

// Two players in two teams; the local player 0 plays the Menschen.
Sim two_players() {
  Sim sim;
  sim.players.resize(2);
  sim.players[0].team = 0;
  sim.players[0].faction = 0;
  sim.players[1].team = 1;
  sim.players[1].faction = 1;
  // One entry per player, since the tests below write and read stats by player index.
  sim.stats.resize(2);
  return sim;
}

Unit unit(Index owner, UnitKind k, Faction f = 1, bool alive = true) {
  Unit u;
  u.owner = owner;
  u.kind = k;
  u.faction = f;
  u.alive = alive;
  return u;
}

TEST(HudTexts, EndReportWithAndWithoutAMission) {
  Sim sim = two_players();
  sim.time = 125.0f;
  // The fields are filled by position: buildings built, losses, enemies destroyed, gold gathered.
  // The report prints them in another order, so 17 stands before 3 in the expected text.
  sim.stats[0] = {4, 3, 17, 640.4f};
  const std::string stats =
      "Spielzeit: 02:05\nAbgebaut: 640 Gold\nGebäude gebaut: 4\nFeinde zerstört: 17   Verluste: 3";
  EXPECT_EQ(stats_text(sim.stats[0], sim.time), stats);

  // Without a winner the report already takes the wording of a defeat, so the end texts mean
  // something only once the match is decided.
  EXPECT_FALSE(is_victory(sim, 0)) << "undecided";
  EXPECT_EQ(end_title(false), "NIEDERLAGE");
  EXPECT_EQ(end_text(sim, 0), stats + "\n\nKopf hoch – auch kalte Pommes sind noch Pommes.");

  // The winner is a team, not a player; here both numbers agree because player 0 is in team 0 and
  // player 1 in team 1.
  sim.winner = 0;
  EXPECT_TRUE(is_victory(sim, 0));
  EXPECT_FALSE(is_victory(sim, 1));
  EXPECT_EQ(end_title(true), "SIEG");
  EXPECT_EQ(end_text(sim, 0), stats + "\n\nZur Feier gibt es Pommes für das ganze Heer.");

  // A mission puts its title and an outcome line in front of the statistics; the closing line
  // stays the same.
  sim.mission = MissionState{};
  sim.mission->title = "Die Brücke";
  EXPECT_EQ(end_text(sim, 0), "Die Brücke\n\nMission abgeschlossen – die nächste Mission ist freigeschaltet.\n\n" +
                                  stats + "\n\nZur Feier gibt es Pommes für das ganze Heer.");
  sim.winner = 1;
  EXPECT_EQ(end_text(sim, 0), "Die Brücke\n\nMission gescheitert – versuche es erneut.\n\n" + stats +
                                  "\n\nKopf hoch – auch kalte Pommes sind noch Pommes.");
}

TEST(HudTexts, MissionGoalLines) {
  struct Case {
    const char* what;
    // Filled by position: the goal's kind, the unit kind it concerns, an amount (seconds to hold
    // out or gold to gather) and a number of buildings. Each goal kind reads just the fields it
    // needs.
    MissionGoal goal;
    float time;
    float gathered;
    std::vector<Unit> units;
    std::string want;
  };
  // Names are taken from unit_name, so the expected lines follow the table if a name changes
  // there.
  const std::string orc_tower(unit_name(1, 14)), human_farm(unit_name(0, 11));
  // In the first case the player's own tower and the dead enemy one drop out, which leaves 2.
  // Holding out has 300 - 61.5 = 238.5 s to go, shown as 03:58. Gathered gold is capped at the
  // goal, so 640 reads 500 / 500.
  const std::vector<Case> cases = {
      {"destroy a kind: counts living enemy ones, named in their faction",
       {1, 14, 0, 0}, 0, 0,
       {unit(0, 14, 0), unit(1, 14, 1, false), unit(1, 14, 1), unit(1, 14, 1)},
       "Zerstöre: " + orc_tower + " (2 übrig)"},
      {"destroy a kind none of which exists: the local faction's name",
       {1, 14, 0, 0}, 0, 0, {}, "Zerstöre: " + std::string(unit_name(0, 14)) + " (0 übrig)"},
      {"hold out", {2, 0, 300.0f, 0}, 61.5f, 0, {}, "Halte durch: noch 03:58"},
      {"hold out past the time shows no negative time", {2, 0, 300.0f, 0}, 900.0f, 0, {}, "Halte durch: noch 00:00"},
      {"gather, more than asked", {3, 0, 500.0f, 0}, 0, 640.0f, {}, "Baue 500 Gold ab (500 / 500)"},
      {"gather, under way", {3, 0, 500.0f, 0}, 0, 123.4f, {}, "Baue 500 Gold ab (123 / 500)"},
  };
  for (const auto& c : cases) {
    Sim sim = two_players();
    sim.mission = MissionState{};
    sim.mission->title = "Titel";
    sim.mission->goal = c.goal;
    sim.time = c.time;
    sim.stats[0].gold_gathered = c.gathered;
    sim.units = c.units;
    EXPECT_EQ(mission_goal_text(sim, 0), "Titel\n" + c.want) << c.what;
  }

  Sim sim = two_players();
  EXPECT_EQ(mission_goal_text(sim, 0), "") << "no running mission";
  sim.mission = MissionState{};
  sim.mission->title = "T";
  sim.mission->goal = {4, 11, 0, 3};
  auto farm = [](bool complete) {
    Unit u = unit(0, 11, 0);
    u.complete = complete;
    return u;
  };
  // Only completed farms count, and the count stops at the goal: five finished ones read 3 / 3. In
  // the next list two of four are finished, hence 2 / 3.
  sim.units = {farm(true), farm(true), farm(true), farm(true), farm(true), farm(false)};
  EXPECT_EQ(mission_goal_text(sim, 0), "T\nErrichte 3× " + human_farm + " (3 / 3)");
  sim.units = {farm(true), farm(false), farm(true), farm(false)};
  EXPECT_EQ(mission_goal_text(sim, 0), "T\nErrichte 3× " + human_farm + " (2 / 3)");

  sim.mission->goal = {7, 0, 0, 0};  // an unknown goal kind reads as "destroy every structure"
  // The enemy's living kinds 10 and 12 are the two that count. Kind 3 is not a structure, the
  // third 10 belongs to the player, and the 14 is dead.
  sim.units = {unit(1, 10), unit(1, 12), unit(1, 3), unit(0, 10, 0), unit(1, 14, 1, false)};
  EXPECT_EQ(mission_goal_text(sim, 0), "T\nZerstöre alle feindlichen Strukturen (2 übrig)");
}

TEST(HudTexts, EnemyNumbersCountEnemiesBeforeTheOwner) {
  // Local player 0 in team 0; players 1 to 3 in team 1; player 4 an ally.
  Sim sim;
  sim.players.resize(5);
  for (Index p = 1; p < 4; ++p) sim.players[p].team = 1;
  // The number is how many enemies have a lower index than the owner: player 3 has players 1 and 2
  // before it, so 2. The local player and the ally are not counted, which is why index 99 gives 3
  // and not 5.
  EXPECT_EQ(enemy_number(sim, 1, 0), 0u);
  EXPECT_EQ(enemy_number(sim, 2, 0), 1u);
  EXPECT_EQ(enemy_number(sim, 3, 0), 2u);
  EXPECT_EQ(enemy_number(sim, 99, 0), 3u) << "an owner past the players counts them all";
  // Five players have the indices 0 to 4, so 9 becomes 4.
  sim.local_player = 9;
  EXPECT_EQ(local_player_of(sim), 4u) << "cut to the last player";
}

}  // namespace
}  // namespace brunvalder::ui
