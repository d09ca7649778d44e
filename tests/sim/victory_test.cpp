/*
 * Builds small matches by hand and steps them to pin down how swamps hurt units and how players
 * and teams drop out. The elimination tests set the timer to zero so that the next tick runs the
 * check, which puts out players without a building, kills their remaining units and may then set
 * winner. winner holds a team number, stays empty while the match is open and is 255 when it ends
 * without a winning team. Units and buildings share one list, so an Index from either helper goes
 * into s.units.
 */
#include <gtest/gtest.h>

#include "sim/tick_phases.h"
#include "sim_fixture.h"

using namespace brunvalder;
using namespace brunvalder::test;

TEST(Swamps, DamageWithAFloorAndNoticesEvery25Seconds) {
  Sim s = scene({{}, {faction::Orks, 1}});
  s.notice_players = {1};
  s.swamps.push_back({0, 0, 50});
  // At full strength a second costs the larger of 1.5 hp and 0.8 % of hp_max: small would lose 0.8
  // and so loses 1.5, big loses 8. big stands 5 from the centre, where 1 − 5/50 = 0.9 still counts
  // as full strength.
  const Index small = unit(s, 0, kind::Fighter, 0, 0);
  const Index big = unit(s, 1, kind::Fighter, 5, 0);
  const Index rim = unit(s, 0, kind::Fighter, 40, 0);  // 1 − 40/50 = 0.2 → intensity 0.5
  s.units[small].hp = s.units[small].hp_max = 100.0f;
  s.units[big].hp = s.units[big].hp_max = 1000.0f;
  s.units[rim].hp = s.units[rim].hp_max = 100.0f;
  const Index b = building(s, 0, kind::Depot, 20, 20);
  const Index docked = unit(s, 0, kind::Drone, 0, 5);
  s.units[docked].docked = 1;
  s.time = 30.0f;
  swamp_damage(s, 1.0f);
  EXPECT_FLOAT_EQ(s.units[small].hp, 98.5f);
  EXPECT_FLOAT_EQ(s.units[big].hp, 992.0f);
  EXPECT_FLOAT_EQ(s.units[rim].hp, 100.0f - 0.5f * 1.5f);
  EXPECT_EQ(s.units[b].hp, s.units[b].hp_max);
  EXPECT_EQ(s.units[docked].hp, s.units[docked].hp_max);
  // Three units were hurt, but the notice comes once for each player.
  EXPECT_EQ(notice_texts(s), (std::vector<std::string>{"Der Giftsumpf schadet unseren Truppen!",
                                                       "Der Giftsumpf schadet unseren Truppen!"}));
  // Exactly 25 s after the notices at 30.0 is still too soon; the gap must be longer, as at 55.1.
  s.time = 55.0f;
  swamp_damage(s, 1.0f);
  EXPECT_EQ(s.notices.size(), 2u);
  s.time = 55.1f;
  swamp_damage(s, 1.0f);
  EXPECT_EQ(s.notices.size(), 4u);
  // Dying in a swamp is a death with its effects.
  s.units[small].hp = 1.0f;
  s.events.clear();
  swamp_damage(s, 1.0f);
  EXPECT_FALSE(s.units[small].alive);
  EXPECT_EQ(s.events.size(), 1u);
  EXPECT_EQ(s.stats[0].units_lost, 1u);
}

TEST(Swamps, HarmlessInDisplayAndPreviewMatches) {
  for (int flag = 0; flag < 2; ++flag) {
    Sim s = scene({{}});
    (flag ? s.editor_preview : s.showcase) = 1;
    s.swamps.push_back({0, 0, 50});
    const Index u = unit(s, 0, kind::Fighter, 0, 0);
    // A check is due at once and the player has no building, so it is the flag that keeps the
    // match open.
    s.elimination_timer = 0.0f;
    run(s, 30.0f);
    EXPECT_EQ(s.units[u].hp, s.units[u].hp_max);
    EXPECT_FALSE(s.players[0].defeated);  // no buildings, yet never eliminated
    EXPECT_FALSE(s.winner);
  }
}

TEST(Elimination, TwoPlayersNoNoticeAndTheSurvivorWins) {
  Sim s = scene({{}, {faction::Orks, 1}});
  s.notice_players = {1};
  building(s, 0, kind::Yard, 0, 0, false);  // a site keeps a player in the match
  const Index u = unit(s, 1, kind::Fighter, 50, 0);
  s.elimination_timer = 0.0f;
  tick(s, 0.05f);
  EXPECT_TRUE(s.players[1].defeated);
  EXPECT_FALSE(s.players[0].defeated);
  EXPECT_FALSE(s.units[u].alive);
  EXPECT_EQ(s.winner, 0u);
  EXPECT_TRUE(s.notices.empty());
  EXPECT_EQ(s.stats[1].units_lost, 1u);
}

TEST(Elimination, ThreePlayersGetTheDefeatNotice) {
  Sim s = scene({{}, {faction::Orks, 1}, {faction::Elfen, 2}});
  s.notice_players = {2};
  s.player_names = {"Anna", "Bert"};  // none for player 2
  building(s, 0, kind::Hq, 0, 0);
  building(s, 1, kind::Hq, 100, 0);
  s.elimination_timer = 0.0f;
  tick(s, 0.05f);
  EXPECT_TRUE(s.players[2].defeated);
  EXPECT_FALSE(s.winner);
  // Player 1 is not in notice_players and gets nothing; player 2 is told of its own defeat.
  ASSERT_EQ(s.notices.size(), 2u);
  EXPECT_EQ(s.notices[0].player, 0u);
  // The name list ends before index 2, so the text falls back to the number counted from one.
  EXPECT_EQ(s.notices[0].text, "Spieler 3 wurde besiegt.");
  EXPECT_EQ(s.notices[1].player, 2u);
  // Once a second: Bert loses his building, and goes out at the next check.
  s.units[1].alive = 0;
  // The first tick's check started a new second: after 0.9 s none is due, after 1.05 s one has
  // run.
  run(s, 0.9f);
  EXPECT_FALSE(s.players[1].defeated);
  run(s, 0.15f);
  EXPECT_TRUE(s.players[1].defeated);
  EXPECT_EQ(s.notices[2].text, "Bert wurde besiegt.");
  EXPECT_EQ(s.winner, 0u);
  // Decided: no more checks.
  s.units[0].alive = 0;
  run(s, 3.0f);
  EXPECT_FALSE(s.players[0].defeated);
  EXPECT_EQ(s.winner, 0u);
}

TEST(Elimination, TwoTeamsLostInOneCheckLeaveNoWinner) {
  Sim s = scene({{}, {faction::Orks, 1}, {faction::Orks, 1}});
  unit(s, 0, kind::Fighter, 0, 0);
  unit(s, 2, kind::Fighter, 10, 0);
  s.elimination_timer = 0.0f;
  tick(s, 0.05f);
  // Everyone is put out before a winner is sought; otherwise team 1 would win as soon as player 0
  // fell.
  EXPECT_TRUE(s.players[0].defeated && s.players[1].defeated && s.players[2].defeated);
  EXPECT_EQ(s.winner, 255u);
}

TEST(Elimination, OneTeamLeftWinsAtOnceAndNoPlayersMeansNoWinner) {
  Sim s = scene({{faction::Menschen, 3}, {faction::Orks, 3}});
  building(s, 0, kind::Hq, 0, 0);
  building(s, 1, kind::Hq, 100, 0);
  s.elimination_timer = 0.0f;
  tick(s, 0.05f);
  EXPECT_EQ(s.winner, 3u);
  Sim empty;
  tick(empty, 0.05f);
  EXPECT_EQ(empty.winner, 255u);
}

TEST(Elimination, TheTimerWaitsWhileTheMatchIsDecided) {
  Sim s = scene({{}, {faction::Orks, 1}});
  building(s, 0, kind::Hq, 0, 0);
  s.winner = 0;
  // Player 1 has no building and would fall at the first check.
  s.elimination_timer = 0.0f;
  run(s, 2.0f);
  EXPECT_LT(s.elimination_timer, -1.9f);  // keeps running below zero
  EXPECT_FALSE(s.players[1].defeated);
}
