// The user interface's start-up state.
#include <gtest/gtest.h>

#include "ui/ui_state.h"

namespace brunvalder::ui {
namespace {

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

}  // namespace
}  // namespace brunvalder::ui
