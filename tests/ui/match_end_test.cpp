// The end of a match: the screen switches once, and a won campaign mission
// goes into the progress file.
#include <gtest/gtest.h>

#include <filesystem>

#include "campaign/campaign.h"
#include "ui/match_end.h"
#include "ui_fixture.h"

namespace brunvalder::ui {
namespace {

// A running mission match: the local player 0 on team 0 against player 1.
void mission_match(UiWorld& u, const std::string& key, uint64_t winner) {
  // Set again for each match because phase_system moves the phase on to Over. A test that needs
  // another phase has to set it after this call.
  u.res<Phase>() = Phase::Playing;
  Sim& sim = u.sim();
  // A fresh Sim drops the winner, the mission and the notices of the match before. The Net
  // resource is not touched, so a network mode set by a test outlasts this call.
  sim = Sim{};
  sim.players.resize(2);
  sim.players[1].team = 1;
  sim.mission = MissionState{};
  sim.mission->key = key;
  // The winner is a team number, not a player number. Here the two coincide: 0 is a win for the
  // local player and 1 a loss.
  sim.winner = winner;
}

// The file is compared byte for byte, so the dash in its UTF-8 form and the closing line break are
// part of the expected format.
constexpr std::string_view kHeader = "# Brunvalder – abgeschlossene Kampagnenmissionen\n";

TEST(MatchEnd, AWonMissionIsRecordedOnce) {
  UiWorld u(false);
  mission_match(u, "menschen-1", 0);
  phase_system(u.w);
  EXPECT_EQ(u.res<Phase>(), Phase::Over);
  EXPECT_EQ(bvtest::read_bytes(u.progress_file()), std::string(kHeader) + "menschen-1\n");

  // Keys in byte order; a key already there leaves the file as it is.
  mission_match(u, "orks-1", 0);
  phase_system(u.w);
  // Won last but sorted first, so a file that merely grew at its end would fail the comparison
  // below.
  mission_match(u, "elfen-2", 0);
  phase_system(u.w);
  const std::string three = std::string(kHeader) + "elfen-2\nmenschen-1\norks-1\n";
  EXPECT_EQ(bvtest::read_bytes(u.progress_file()), three);
  // Equal bytes would also result from writing the same content again. The unchanged time stamp is
  // what shows that the second win of orks-1 caused no write.
  const auto written = std::filesystem::last_write_time(u.progress_file());
  mission_match(u, "orks-1", 0);
  phase_system(u.w);
  EXPECT_EQ(bvtest::read_bytes(u.progress_file()), three);
  EXPECT_EQ(std::filesystem::last_write_time(u.progress_file()), written);
}

TEST(MatchEnd, NothingIsRecordedForALossANetworkMatchOrTheMenuBattle) {
  UiWorld u(false);
  mission_match(u, "menschen-1", 1);
  phase_system(u.w);
  EXPECT_EQ(u.res<Phase>(), Phase::Over) << "a lost mission ends the match too";
  EXPECT_FALSE(std::filesystem::exists(u.progress_file()));

  mission_match(u, "menschen-1", 0);
  // The match itself is won, so the network mode is the only thing that can keep it out of the
  // file.
  u.res<net::Net>().mode = net_mode::ClientGame;
  phase_system(u.w);
  EXPECT_FALSE(std::filesystem::exists(u.progress_file()));
  // Put back by hand, or the following steps would pass merely because the match still counts as a
  // network one.
  u.res<net::Net>().mode = net_mode::Offline;

  mission_match(u, "menschen-1", 0);
  u.res<Phase>() = Phase::Menu;
  phase_system(u.w);
  EXPECT_EQ(u.res<Phase>(), Phase::Menu) << "a decided battle behind the menu switches nothing";

  u.res<Phase>() = Phase::Playing;
  // The mission from the step before is still in place; only the decision is taken away, so the
  // match has to go on.
  u.sim().winner.reset();
  phase_system(u.w);
  EXPECT_EQ(u.res<Phase>(), Phase::Playing);
  EXPECT_FALSE(std::filesystem::exists(u.progress_file()));
}

TEST(MatchEnd, AnUnreadableProgressFileIsNeverOverwritten) {
  UiWorld u(false);
  // Reading and replacing the path both fail for a folder, while the path itself does exist, so
  // this is not the case of a first win without a file.
  std::filesystem::create_directories(u.progress_file());  // a folder where the file should be
  mission_match(u, "menschen-1", 0);
  phase_system(u.w);
  EXPECT_EQ(u.res<Phase>(), Phase::Over);
  EXPECT_TRUE(std::filesystem::is_directory(u.progress_file()));
  // ASSERT is needed because back() on an empty list is undefined.
  ASSERT_FALSE(u.sim().notices.empty()) << "the failure is shown to the player";
  EXPECT_EQ(u.sim().notices.back().player, 0u);
}

TEST(MatchEnd, WonKeyNeedsTheLocalPlayersTeam) {
  Sim sim;
  sim.players.resize(3);
  // Team 4 differs from the player's index 1, so code that compared the winner with the player
  // number would be caught.
  sim.players[1].team = 4;
  sim.local_player = 1;
  sim.mission = MissionState{};
  sim.mission->key = "elfen-3";
  EXPECT_FALSE(won_mission_key(sim)) << "undecided";
  sim.winner = 4;
  EXPECT_EQ(won_mission_key(sim), "elfen-3");
  // Team 0 is the team of the other two players, so the match is decided but lost.
  sim.winner = 0;
  EXPECT_FALSE(won_mission_key(sim));
  // The winning team is restored before each remaining check, so the result can only come from the
  // one thing changed: here an index of 9 with three players, after that a missing mission.
  sim.winner = 4;
  sim.local_player = 9;
  EXPECT_FALSE(won_mission_key(sim)) << "no local player";
  sim.local_player = 1;
  sim.mission.reset();
  EXPECT_FALSE(won_mission_key(sim));
}

}  // namespace
}  // namespace brunvalder::ui
