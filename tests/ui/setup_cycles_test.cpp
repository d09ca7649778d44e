// The seeds of new games and the set-up buttons' cycles.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "settings/settings.h"
#include "ui/actions.h"

namespace brunvalder::ui {
namespace {

// The game seeds count microseconds and the menu seed milliseconds, each XORed with its own
// constant; 1.5 seconds become 1500000 and 1500. Converting a double outside the integer's range
// is undefined in C++, so negative time and NaN have to become 0 and infinity the largest value
// before the XOR.
TEST(Seeds, ScaleTheElapsedTimeSaturateAndMixAConstant) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double elapsed;
    uint64_t single, campaign, menu;
  };
  const Case cases[] = {
      {0.0, 0xA5A51234, 0xCA3B, 0x5A17},
      {1.5, 1500000 ^ 0xA5A51234ULL, 1500000 ^ 0xCA3BULL, 1500 ^ 0x5A17ULL},
      {-3.0, 0xA5A51234, 0xCA3B, 0x5A17},  // negative gives 0
      {inf, ~0ULL ^ 0xA5A51234ULL, ~0ULL ^ 0xCA3BULL, ~0ULL ^ 0x5A17ULL},
      {std::nan(""), 0xA5A51234, 0xCA3B, 0x5A17},
      {2.0000004, 2000000 ^ 0xA5A51234ULL, 2000000 ^ 0xCA3BULL, 2000 ^ 0x5A17ULL},  // truncated
  };
  for (const auto& c : cases) {
    EXPECT_EQ(single_game_seed(c.elapsed), c.single) << c.elapsed;
    EXPECT_EQ(campaign_seed(c.elapsed), c.campaign) << c.elapsed;
    EXPECT_EQ(menu_seed(c.elapsed), c.menu) << c.elapsed;
  }
}

// A preset is recognised only if the settings equal it completely. The second preset without
// defence is no longer that preset, so the next step leads to the first one and not to the third.
TEST(AiPreset, StepsThroughThePresetsAndTurnsAnythingElseIntoLeicht) {
  const auto& p = settings::AI_PRESETS;
  EXPECT_EQ(next_ai_preset(p[0]), p[1]);
  EXPECT_EQ(next_ai_preset(p[1]), p[2]);
  EXPECT_EQ(next_ai_preset(p[2]), p[0]);
  AiSettings almost = p[0];
  almost.reaction = 2;  // 15, 70, 40, passive, no expansion, defence on, reaction 2
  EXPECT_EQ(next_ai_preset(almost), p[0]);
  AiSettings no_defence = p[1];
  no_defence.defend = 0;
  EXPECT_EQ(next_ai_preset(no_defence), p[0]);
}

// No value means the map's own size, which is both the start and the end of the cycle. Sizes are
// matched with a small tolerance: 299.6 counts as 300 and 419.5 as 420, but 221 is too far from
// 220 and falls back to the map's own size, as does NaN.
TEST(MapSize, CyclesThroughTheSizesAndBackToTheMapsOwn) {
  struct Case {
    std::optional<float> from, to;
  };
  const Case cases[] = {
      {std::nullopt, 220.0f}, {220.0f, 300.0f}, {300.0f, 420.0f}, {420.0f, 560.0f},
      {560.0f, std::nullopt}, {221.0f, std::nullopt}, {299.6f, 420.0f}, {419.5f, 560.0f},
      {std::numeric_limits<float>::quiet_NaN(), std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(next_map_size(c.from), c.to) << (c.from ? *c.from : -1.0f);
}

TEST(SlotCycles, StateFactionAndFreeingTheLobby) {
  struct StateCase {
    uint8_t from;
    bool hosting;
    uint8_t to;
  };
  // Closed slots come up in the cycle only while hosting. A slot held by a human is not changed by
  // the button in either mode.
  const StateCase states[] = {
      {kSlotOpen, false, kSlotComputer},   {kSlotComputer, false, kSlotOpen},
      {kSlotComputer, true, kSlotClosed},  {kSlotClosed, true, kSlotOpen},
      {kSlotHuman, false, kSlotHuman},     {kSlotHuman, true, kSlotHuman},
  };
  for (const auto& c : states) EXPECT_EQ(next_slot_state(c.from, c.hosting), c.to) << int(c.from) << c.hosting;

  EXPECT_EQ(next_faction(0), 1);
  EXPECT_EQ(next_faction(2), 0);

  LobbySlot s;
  s.state = kSlotComputer;
  s.random_faction = true;
  std::vector<std::pair<bool, Faction>> seen;
  for (int i = 0; i < 4; ++i) {
    cycle_computer_faction(s);
    seen.emplace_back(s.random_faction, s.faction);
  }
  // Random leads to faction 0, then 1 and 2, then back to random. The last step sets the flag and
  // leaves the faction at 2, so the faction value means nothing while the flag is set.
  const std::vector<std::pair<bool, Faction>> want = {{false, 0}, {false, 1}, {false, 2}, {true, 2}};
  EXPECT_EQ(seen, want);

  // Freeing opens the guest's slot and the closed one and removes the guest's name and connection.
  // The computer keeps its slot and its team.
  auto slots = default_lobby_slots();
  slots[1].state = kSlotHuman;
  slots[1].name = "Bert";
  slots[1].connection = 3;
  slots[2].state = kSlotClosed;
  slots[3].state = kSlotComputer;
  slots[3].team = 6;
  free_lobby(slots);
  EXPECT_EQ(slots[0], default_lobby_slots()[0]) << "the local player stays";
  EXPECT_EQ(slots[1].state, kSlotOpen);
  EXPECT_EQ(slots[1].name, "");
  EXPECT_FALSE(slots[1].connection);
  EXPECT_EQ(slots[2].state, kSlotOpen);
  EXPECT_EQ(slots[3].state, kSlotComputer);
  EXPECT_EQ(slots[3].team, 6);
}

}  // namespace
}  // namespace brunvalder::ui
