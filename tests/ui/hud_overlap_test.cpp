// Panels of the in-game HUD that must not cover each other, as rectangles of
// the laid-out interface on a 1600 × 900 window: the message line and the top
// left corner (mission goal, player list), the pause banner and the help
// panel, and what the map editor's preview leaves out of the match HUD.
#include <gtest/gtest.h>

#include "ui/menu_display.h"
#include "ui/players_overlay.h"
#include "ui/viewport.h"
#include "ui_fixture.h"

namespace brunvalder::ui {
namespace {

namespace eui = engine::ui;

// Only the kind is compared, not the idx, so this suits texts that occur once; among several the
// last one visited wins. With no match the default entity comes back, and callers that dereference
// its component rely on the kind being there.
ecs::Entity text_entity(UiWorld& u, uint64_t kind) {
  ecs::Entity found;
  u.w.each<UiText>([&](ecs::Entity e, UiText& t) {
    if (t.kind == kind) found = e;
  });
  return found;
}

// Reads the first panel of the kind without a check, so the kind must exist in the tree. The box
// is a copy and keeps the values of the layout that ran before the call.
eui::ComputedNode panel_box(UiWorld& u, uint8_t kind) { return *u.w.get<eui::ComputedNode>(u.panels(kind).front()); }

// A match of eight players on the HUD; the goal box shown when `goal` is set.
void start_match(UiWorld& u, const std::string& name) {
  u.res<Phase>() = Phase::Playing;
  u.sim().menu_battle = 0;
  u.sim().players.resize(8);
  u.sim().player_names.assign(8, name);
  // Player 0 stays the one human; 1 to 7 are computer players.
  for (size_t i = 0; i < 8; ++i) u.sim().players[i].computer = i > 0;
}

// Two frames, so that what reads the last layout has seen one.
void frames(UiWorld& u, const std::string& goal, const std::string& notice) {
  for (int i = 0; i < 2; ++i) {
    // A timer at zero makes ui_update rewrite the HUD texts in this frame instead of waiting out
    // the throttle. The notice and its four seconds are set again as well, so the second frame
    // starts like the first.
    u.ui().hud_timer = 0.0f;
    u.ui().notice = notice;
    u.ui().notice_timer = 4.0f;
    ui_update(u.w);
    update_player_list(u.w, u.sim(), false);
    // The match has no mission, so the goal box and its text are set by hand. This comes after
    // ui_update, whose refresh writes the mission's own goal text, and before update_layout, which
    // has to measure the result.
    for (ecs::Entity e : u.panels(pane::GoalBox)) set_display(*u.w.get<eui::Node>(e), !goal.empty());
    u.w.get<eui::Text>(text_entity(u, txt::MissionGoal))->value = goal;
    eui::update_layout(u.w);
  }
}

TEST(HudOverlap, TheMessageLineStaysClearOfTheGoalAndThePlayerList) {
  const std::string long_notice =
      "Welle 3 naht: Orks aus dem Norden und Elfen aus dem Osten greifen gleichzeitig die Burg an – "
      "verteidige das Hauptgebäude, bis die Verstärkung eintrifft!";
  const std::string long_goal =
      "Ziel: Halte das Hauptgebäude zehn Minuten lang und zerstöre danach beide Lager der Angreifer.";
  struct Case {
    std::string name, goal, notice;
  };
  const Case cases[] = {
      {"Anna", "", "Nicht genug Gold"},
      {"Anna", "", long_notice},
      {"Hildegard von Bingen-Mühlbach", "", long_notice},
      {"Anna", long_goal, long_notice},
      {"Hildegard von Bingen-Mühlbach", long_goal, "Kurz"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + " / " + c.goal + " / " + c.notice);
    UiWorld u;
    start_match(u, c.name);
    frames(u, c.goal, c.notice);
    const ecs::Entity message = text_entity(u, txt::Message);
    // Makes sure the notice under test is the one that was laid out; a blank or hidden line would
    // pass the overlap checks without proving anything.
    ASSERT_EQ(u.w.get<eui::Text>(message)->value, c.notice);
    const auto line = *u.w.get<eui::ComputedNode>(message);
    ASSERT_TRUE(line.visible);
    const auto list = panel_box(u, pane::PlayerPanel);
    ASSERT_TRUE(list.visible);
    EXPECT_FALSE(overlap(rect(line), rect(list)))
        << "message " << line.x << ".." << line.x + line.w << " list to " << list.x + list.w;
    if (!c.goal.empty()) {
      const auto goal = panel_box(u, pane::GoalBox);
      ASSERT_TRUE(goal.visible);
      EXPECT_FALSE(overlap(rect(line), rect(goal)))
          << "message " << line.x << ".." << line.x + line.w << " goal to " << goal.x + goal.w;
    }
    // The side panel takes kSidePanelWidth off the right edge, so the middle of the view is half
    // of what remains, not 800. One pixel of tolerance allows for rounding.
    EXPECT_NEAR(line.x + line.w / 2.0f, (1600.0f - kSidePanelWidth) / 2.0f, 1.0f) << "centred over the 3D view";
  }
}

TEST(HudOverlap, ThePauseBannerIsCentredOverTheViewBesideTheHelp) {
  UiWorld u;
  start_match(u, "Anna");
  u.res<Paused>().value = true;
  u.ui().help_open = true;
  frames(u, "", "");
  ecs::Entity pause;
  // The size of 48 is part of the match because the HUD also has a PAUSE button. The box measured
  // below is that of the text itself, not of pane::PauseBanner.
  u.w.each<eui::Text>([&](ecs::Entity e, eui::Text& t) {
    if (t.value == "PAUSE" && t.style.size == 48.0f) pause = e;
  });
  const auto banner = *u.w.get<eui::ComputedNode>(pause);
  const auto help = panel_box(u, pane::HelpPanel);
  ASSERT_TRUE(banner.visible && help.visible);
  EXPECT_NEAR(banner.x + banner.w / 2.0f, (1600.0f - kSidePanelWidth) / 2.0f, 1.0f);
  EXPECT_FALSE(overlap(rect(banner), rect(help)))
      << "banner " << banner.x << ".." << banner.x + banner.w << " help from " << help.x;
}

TEST(HudOverlap, TheEditorPreviewShowsNoMatchParts) {
  // The match run shows that each part is visible under this same setup, so its absence in the
  // editor run can only come from editor_preview.
  for (bool editing : {false, true}) {
    SCOPED_TRACE(editing ? "editor" : "match");
    UiWorld u;
    start_match(u, "Anna");
    u.sim().editor_preview = editing;
    // Paused in both runs, otherwise the banner would be hidden in the editor for the wrong
    // reason.
    u.res<Paused>().value = true;
    frames(u, "", "");
    EXPECT_EQ(panel_box(u, pane::PlayerPanel).visible, !editing) << "the player list";
    EXPECT_EQ(panel_box(u, pane::PauseBanner).visible, !editing) << "the pause banner";
    EXPECT_EQ(u.w.get<eui::ComputedNode>(text_entity(u, txt::Gold))->visible, !editing) << "the gold";
    EXPECT_EQ(u.w.get<eui::ComputedNode>(text_entity(u, txt::Clock))->visible, !editing) << "the clock";
    EXPECT_EQ(u.w.get<eui::ComputedNode>(u.button({act::Pause}))->visible, !editing) << "the PAUSE button";
    EXPECT_TRUE(u.w.get<eui::ComputedNode>(u.button({act::Menu}))->visible) << "MENÜ leads out of the editor";
  }
}

}  // namespace
}  // namespace brunvalder::ui
