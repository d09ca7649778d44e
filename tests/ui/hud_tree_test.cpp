// The in-game HUD as build_hud spawns it: the player list, the side panel's
// information area, selection card, production row and command card with
// their tags, what starts hidden, and where the side panel's parts are laid
// out on a 1600 × 900 window.
#include <gtest/gtest.h>

#include "ui/menu_display.h"
#include "ui/players_overlay.h"
#include "ui_fixture.h"

namespace brunvalder::ui {
namespace {

namespace eui = engine::ui;

// The one entity with the tag, checked to exist.
template <class Tag, class Match>
ecs::Entity only(UiWorld& u, Match match) {
  // Gathers every match instead of stopping at the first, so that a duplicate tag fails as well as
  // a missing one.
  std::vector<ecs::Entity> found;
  u.w.each<Tag>([&](ecs::Entity e, Tag& t) {
    if (match(t)) found.push_back(e);
  });
  // A fatal assertion cannot be used in a function that returns a value, so the test goes on after
  // a failure, with the first match or a null entity.
  EXPECT_EQ(found.size(), 1u);
  return found.empty() ? ecs::Entity::null() : found[0];
}

// The entity must have a Parent; the component is dereferenced unchecked.
ecs::Entity parent_of(UiWorld& u, ecs::Entity e) { return u.w.get<ecs::Parent>(e)->entity; }

// An entity without a Visibility component counts as not hidden. This is separate from display: a
// node with hidden visibility still takes up its space in the layout.
bool hidden_visibility(UiWorld& u, ecs::Entity e) {
  const auto* v = u.w.get<eui::Visibility>(e);
  return v && *v == eui::Visibility::Hidden;
}

TEST(HudTree, PlayerListRows) {
  UiWorld u;
  EXPECT_EQ(u.panels(pane::PlayerPanel).size(), 1u);
  ASSERT_EQ(u.panels(pane::PlayerRow).size(), 8u);
  // All eight rows exist from the start and are hidden. Swatch, name and info must be children of
  // the row with their own index, or a player's data would appear in another row.
  for (uint64_t i = 0; i < 8; ++i) {
    EXPECT_FALSE(u.shown_panel(pane::PlayerRow, i));
    const ecs::Entity row = only<UiNode>(u, [&](UiNode& n) { return n.kind == pane::PlayerRow && n.idx == i; });
    for (ecs::Entity e : {only<PlayerSwatch>(u, [&](PlayerSwatch& s) { return s.player == i; }),
                          only<PlayerName>(u, [&](PlayerName& s) { return s.player == i; }),
                          only<PlayerInfo>(u, [&](PlayerInfo& s) { return s.player == i; })})
      EXPECT_EQ(parent_of(u, e), row) << i;
  }
  // The loop looks only for the indices 0 to 7; the total catches a swatch tagged with a higher
  // one.
  size_t swatches = 0;
  u.w.each<PlayerSwatch>([&](ecs::Entity, PlayerSwatch&) { ++swatches; });
  EXPECT_EQ(swatches, 8u) << "no ninth row";
}

TEST(HudTree, SelectionCardProductionRowAndCommandCard) {
  UiWorld u;
  // No ui_update has run in this test, so these are the states the tree is spawned with, before
  // any refresh.
  EXPECT_FALSE(u.shown_panel(pane::SelectionGrid));
  EXPECT_TRUE(u.shown_panel(pane::Gauges));
  for (uint64_t i = 0; i < 32; ++i) {
    SCOPED_TRACE(i);
    // The slot is found by its button action and must carry the UiNode tag too: clicks and
    // refreshes address the same entity.
    const ecs::Entity slot = u.button({act::SelectionCard, 0, i});
    ASSERT_FALSE(slot.is_null());
    EXPECT_EQ(u.w.get<UiNode>(slot)->kind, pane::SelectionSlot);
    EXPECT_EQ(u.w.get<UiNode>(slot)->idx, i);
    EXPECT_FALSE(u.displayed(slot));
    const ecs::Entity icon = only<UiImg>(u, [&](UiImg& m) { return m.kind == img::SelectionIcon && m.idx == i; });
    EXPECT_EQ(parent_of(u, icon), slot);
    const ecs::Entity fill = only<UiNode>(u, [&](UiNode& n) { return n.kind == pane::SelectionFill && n.idx == i; });
    // One node stands between the slot and the fill, so the slot is the fill's grandparent.
    EXPECT_EQ(parent_of(u, parent_of(u, fill)), slot);
    EXPECT_EQ(u.w.get<eui::Node>(fill)->width, eui::pct(100));
  }
  EXPECT_TRUE(u.button({act::SelectionCard, 0, 32}).is_null()) << "no 33rd slot";

  for (uint64_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(u.shown_panel(pane::QueueSlot, i));
    const ecs::Entity fill = only<UiNode>(u, [&](UiNode& n) { return n.kind == pane::QueueFill && n.idx == i; });
    // Production bars start empty, while the health bars of the selection slots above start full.
    EXPECT_EQ(u.w.get<eui::Node>(fill)->width, eui::pct(0));
    // The result is dropped on purpose; the call itself checks that exactly one such icon exists.
    only<UiImg>(u, [&](UiImg& m) { return m.kind == img::QueueIcon && m.idx == i; });
  }
  EXPECT_EQ(u.panels(pane::QueueSlot).size(), 5u);

  for (uint64_t i = 0; i < 20; ++i) {
    SCOPED_TRACE(i);
    const ecs::Entity button = u.button({act::CardEntry, 0, i});
    ASSERT_FALSE(button.is_null());
    // Unlike the selection slots, which are taken out of the layout, empty command buttons stay in
    // it. An entry therefore keeps its position whatever the others show.
    EXPECT_TRUE(hidden_visibility(u, button)) << "invisible, keeping its place";
    EXPECT_TRUE(u.displayed(button));
    only<UiImg>(u, [&](UiImg& m) { return m.kind == img::CardIcon && m.idx == i; });
    for (uint64_t kind : {txt::CardLabel, txt::CardKey, txt::CardCost}) EXPECT_EQ(u.text(kind, i), "");
  }
  EXPECT_TRUE(u.button({act::CardEntry, 0, 20}).is_null());
  only<UiImg>(u, [](UiImg& m) { return m.kind == img::Portrait; });
  for (uint64_t kind : {txt::Stats, txt::InfoName, txt::InfoDetail, txt::Tooltip}) EXPECT_EQ(u.text(kind), "");
}

TEST(HudTree, SidePanelGeometry) {
  UiWorld u;
  u.res<Phase>() = Phase::Playing;
  u.sim().players.resize(2);
  ui_update(u.w);
  // Computed boxes are filled in by this call, so it has to follow ui_update and precede each read
  // below.
  eui::update_layout(u.w);
  const auto box = [&](ecs::Entity e) { return *u.w.get<eui::ComputedNode>(e); };
  // The minimap: 307 px left of the right edge (106.5 inside the panel), 50 px down.
  ecs::Entity minimap;
  const eui::ImageHandle map_image = u.res<MinimapImg>().image;
  // The minimap is recognised by the image it draws, compared with the handle in MinimapImg.
  u.w.each<eui::ImageNode>([&](ecs::Entity e, eui::ImageNode& img) {
    if (img.image == map_image) minimap = e;
  });
  // The panel starts at 1600 - 414 = 1186. One pixel further in, 413 px remain, and centring 200
  // px in them leaves 106.5 on each side, so x is 1293.5.
  EXPECT_FLOAT_EQ(box(minimap).x, 1600.0f - 414.0f + 1.0f + 106.5f);
  EXPECT_FLOAT_EQ(box(minimap).y, 50.0f);
  EXPECT_FLOAT_EQ(box(minimap).w, 200.0f);

  // Three command buttons to a row, all inside the panel and the window.
  const auto b0 = box(u.button({act::CardEntry, 0, 0}));
  // Indices 0 and 2 are the ends of the first row and 3 opens the second, straight below 0. Index
  // 19 is the last button, in the seventh row, so if its bottom edge fits the window the rows
  // above fit too.
  const auto b2 = box(u.button({act::CardEntry, 0, 2}));
  const auto b3 = box(u.button({act::CardEntry, 0, 3}));
  const auto b19 = box(u.button({act::CardEntry, 0, 19}));
  EXPECT_FLOAT_EQ(b2.y, b0.y);
  EXPECT_GT(b3.y, b0.y);
  EXPECT_FLOAT_EQ(b3.x, b0.x);
  EXPECT_GE(b0.x, 1600.0f - 414.0f);
  EXPECT_LE(b2.x + b2.w, 1600.0f);
  EXPECT_LE(b19.y + b19.h, 900.0f);
}

TEST(HudTree, TheMissionGoalStandsAboveThePlayerList) {
  UiWorld u;
  u.res<Phase>() = Phase::Playing;
  u.sim().players.resize(2);
  u.sim().menu_battle = 0;
  ui_update(u.w);
  update_player_list(u.w, u.sim(), false);
  // The match has no mission, so the goal box is switched on by hand, after ui_update and before
  // the layout that places the list below it.
  for (ecs::Entity e : u.panels(pane::GoalBox)) set_display(*u.w.get<eui::Node>(e), true);
  eui::update_layout(u.w);
  const auto box = [&](uint8_t kind) { return *u.w.get<eui::ComputedNode>(u.panels(kind).front()); };
  const auto goal = box(pane::GoalBox), list = box(pane::PlayerPanel);
  ASSERT_TRUE(goal.visible && list.visible);
  EXPECT_FLOAT_EQ(goal.x, 10.0f);
  EXPECT_FLOAT_EQ(goal.y, 48.0f);
  EXPECT_FLOAT_EQ(list.x, 10.0f);
  // A lower bound rather than an exact position, because the height of the goal box depends on its
  // content.
  EXPECT_GE(list.y, goal.y + goal.h) << "the list starts below the goal";
}

}  // namespace
}  // namespace brunvalder::ui
