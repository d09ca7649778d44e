// The user interface's start-up state.
#include <gtest/gtest.h>

#include "ui/ui_state.h"

namespace brunvalder::ui {
namespace {

// The table holds just the columns that differ between slots: slot 0 is the human on connection 0
// with a fixed faction, slot 1 the computer, the rest open. Name, faction 2 and a team equal to
// the slot's index are the same for all eight.
TEST(UiState, OpensOnTheSinglePlayerPageWithTheDefaultSlotTable) {
  struct Row {
    std::optional<uint32_t> connection;
    bool random_faction;
    uint8_t state;
  };
  const Row rows[8] = {{0, false, kSlotHuman},         {std::nullopt, true, kSlotComputer},
                       {std::nullopt, true, kSlotOpen}, {std::nullopt, true, kSlotOpen},
                       {std::nullopt, true, kSlotOpen}, {std::nullopt, true, kSlotOpen},
                       {std::nullopt, true, kSlotOpen}, {std::nullopt, true, kSlotOpen}};
  const UiState ui = UiState::initial({"ork-1", "ork-2"}, {1, 2});
  // Must stop the test on failure, because the loop reads slots[0] to slots[7].
  ASSERT_EQ(ui.slots.size(), 8u);
  for (size_t i = 0; i < 8; ++i) {
    const LobbySlot& s = ui.slots[i];
    EXPECT_EQ(s.name, "") << i;
    EXPECT_EQ(s.connection, rows[i].connection) << i;
    EXPECT_EQ(s.random_faction, rows[i].random_faction) << i;
    EXPECT_EQ(s.faction, 2) << i;
    EXPECT_EQ(s.state, rows[i].state) << i;
    EXPECT_EQ(s.team, i) << i;
  }
  EXPECT_EQ(ui.menu_page, 1);
  EXPECT_EQ(ui.host_ip, "192.168.");
  EXPECT_EQ(ui.map_index, 0u);
  EXPECT_FALSE(ui.map_size);
  EXPECT_EQ(ui.local_faction, 0);
  EXPECT_EQ(ui.test_opponent, kAutoOpponent);
  EXPECT_TRUE(ui.card.empty());
  EXPECT_EQ(ui.done_missions, (std::set<std::string>{"ork-1", "ork-2"}));
  EXPECT_EQ(ui.campaign, 1u);
  EXPECT_EQ(ui.mission, 2u);
}

// Mission names count from 1, the indices in MissionChoice from 0. With menschen-1 and menschen-2
// done the answer is index 2, the third mission, and orks-1 has no say in campaign 0. With all
// five done it stays at index 4.
TEST(NextCampaignMission, IsTheFirstOpenMissionOrTheLastOne) {
  using Done = std::set<std::string>;
  const Done all_humans = {"menschen-1", "menschen-2", "menschen-3", "menschen-4", "menschen-5"};
  struct Case {
    Done done;
    uint64_t campaign;
    MissionChoice expected;
  };
  const Case cases[] = {
      {{}, 0, {0, 0}},
      {{"menschen-1"}, 0, {0, 1}},
      {{"menschen-1", "menschen-2", "orks-1"}, 0, {0, 2}},
      {{"menschen-2"}, 0, {0, 0}},  // won out of order: mission 1 is still open
      {all_humans, 0, {0, 4}},
      {{"orks-1"}, 1, {1, 1}},
      {{}, 9, {2, 0}},  // clamped to the last campaign
  };
  for (const auto& c : cases) EXPECT_EQ(next_campaign_mission(c.done, c.campaign), c.expected);
}

}  // namespace
}  // namespace brunvalder::ui
