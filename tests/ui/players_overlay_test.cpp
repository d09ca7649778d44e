// The player list at the top left of the HUD.
#include <gtest/gtest.h>

#include "ui/palette.h"
#include "ui/players_overlay.h"
#include "ui_fixture.h"

namespace brunvalder::ui {
namespace {

namespace eui = engine::ui;

// Finds the text that carries the given tag for this player. The pointer is dereferenced
// unchecked, so the player must have such a row; rows exist for players beyond the match too, as
// the check of player 5 uses.
template <class Tag>
eui::Text& row_text(UiWorld& u, uint64_t player) {
  eui::Text* out = nullptr;
  u.w.each<Tag, eui::Text>([&](ecs::Entity, Tag& t, eui::Text& text) {
    if (t.player == player) out = &text;
  });
  return *out;
}

// Returns a default Color if no swatch belongs to the player.
Color swatch(UiWorld& u, uint64_t player) {
  Color out;
  u.w.each<PlayerSwatch, eui::BackgroundColor>([&](ecs::Entity, PlayerSwatch& s, eui::BackgroundColor& bg) {
    if (s.player == player) out = bg.color;
  });
  return out;
}

// A match: the local player 0 (Menschen, team 0), an orc computer enemy that
// is beaten, an elf ally, and a fourth player without a stored name.
Sim four_players() {
  Sim sim;
  sim.players.resize(4);
  sim.players[0] = {.team = 0, .faction = 0};
  sim.players[1] = {.team = 1, .faction = 1, .computer = 1, .defeated = 1};
  sim.players[2] = {.team = 0, .faction = 2};
  sim.players[3] = {.team = 2, .faction = 1};
  // The list is one name shorter than the players, so player 3 gets the fallback "Spieler 4",
  // which counts from 1.
  sim.player_names = {"Anna", "Computer 1", "Bert"};
  return sim;
}

// The info line joins faction, relation to the local player, then "Computer" and "besiegt" where
// they apply. The local player's name takes the player colour, the others a light grey, and a
// beaten player's texts are darker.
TEST(PlayerList, RowsNamesAndInfoLines) {
  UiWorld u;
  const Sim sim = four_players();
  update_player_list(u.w, sim, false);
  EXPECT_TRUE(u.shown_panel(pane::PlayerPanel));
  // There are eight rows, and those past the number of players stay hidden.
  for (uint64_t i = 0; i < 8; ++i) EXPECT_EQ(u.shown_panel(pane::PlayerRow, i), i < 4) << i;

  const struct {
    uint64_t player;
    const char* name;
    const char* info;
    Color name_colour, info_colour;
    float swatch_alpha;
  } rows[] = {
      {0, "Anna", "Menschen · du", player_colour(0), Color::srgba(0.62f, 0.6f, 0.56f), 1.0f},
      {1, "Computer 1", "Orks · Gegner · Computer · besiegt", Color::srgba(0.45f, 0.44f, 0.42f),
       Color::srgba(0.4f, 0.39f, 0.37f), 0.3f},
      {2, "Bert", "Elfen · verbündet", Color::srgba(0.92f, 0.9f, 0.86f), Color::srgba(0.62f, 0.6f, 0.56f), 1.0f},
      {3, "Spieler 4", "Orks · Gegner", Color::srgba(0.92f, 0.9f, 0.86f), Color::srgba(0.62f, 0.6f, 0.56f), 1.0f},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.player);
    EXPECT_EQ(row_text<PlayerName>(u, r.player).value, r.name);
    EXPECT_EQ(row_text<PlayerName>(u, r.player).style.color, r.name_colour);
    EXPECT_EQ(row_text<PlayerInfo>(u, r.player).value, r.info);
    EXPECT_EQ(row_text<PlayerInfo>(u, r.player).style.color, r.info_colour);
    // A beaten player's swatch keeps its colour and fades to alpha 0.3.
    EXPECT_EQ(swatch(u, r.player), player_colour(r.player).with_alpha(r.swatch_alpha));
  }
  EXPECT_EQ(row_text<PlayerName>(u, 5).value, "") << "rows of absent players are not written";
}

// The function returns how many texts it replaced: four rows with a name and an info line give 8
// at first. Defeat adds a word to the info line but leaves the name as it was, so one text is
// replaced.
TEST(PlayerList, TextsAreReplacedOnlyWhenTheyChange) {
  UiWorld u;
  Sim sim = four_players();
  EXPECT_EQ(update_player_list(u.w, sim, false), 8u);
  EXPECT_EQ(update_player_list(u.w, sim, false), 0u) << "nothing changed";
  sim.players[3].defeated = 1;
  EXPECT_EQ(update_player_list(u.w, sim, false), 1u) << "only the info line";
  EXPECT_EQ(row_text<PlayerInfo>(u, 3).value, "Orks · Gegner · besiegt");
}

// Each case changes one condition of a match whose list would otherwise show, so each is proved to
// hide the list by itself.
TEST(PlayerList, WhenTheListIsHidden) {
  const struct {
    const char* what;
    size_t players;
    bool showcase, menu_battle, no_hud;
  } cases[] = {
      {"one player", 1, false, false, false},
      {"no player at all", 0, false, false, false},
      {"the model show", 4, true, false, false},
      {"the menu battle", 4, false, true, false},
      {"BRUNVALDER_NOHUD", 4, false, false, true},
  };
  for (const auto& c : cases) {
    UiWorld u;
    Sim sim = four_players();
    update_player_list(u.w, sim, false);  // shown first, so hiding is seen
    // Cutting the players down after the first update leaves filled rows behind, which the second
    // call has to hide.
    sim.players.resize(c.players);
    sim.showcase = c.showcase;
    sim.menu_battle = c.menu_battle;
    EXPECT_EQ(update_player_list(u.w, sim, c.no_hud), 0u) << c.what;
    EXPECT_FALSE(u.shown_panel(pane::PlayerPanel)) << c.what;
    // The rows are hidden themselves, not merely covered by the hidden panel.
    for (uint64_t i = 0; i < 8; ++i) EXPECT_FALSE(u.shown_panel(pane::PlayerRow, i)) << c.what;
  }
}

TEST(PlayerList, TheSystemReadsTheEnvironment) {
  UiWorld u;
  u.sim() = four_players();
  {
    // The inner scope ends this setting before the second half. The system must look at the
    // variable on each call, as a value remembered from the first would keep the list hidden.
    bvtest::EnvVar no_hud("BRUNVALDER_NOHUD", "");
    players_overlay_system(u.w);
    EXPECT_FALSE(u.shown_panel(pane::PlayerPanel));
  }
  // Set explicitly so that the result does not depend on the environment the tests are run in.
  bvtest::EnvVar no_hud("BRUNVALDER_NOHUD", std::nullopt);
  players_overlay_system(u.w);
  EXPECT_TRUE(u.shown_panel(pane::PlayerPanel));
}

}  // namespace
}  // namespace brunvalder::ui
