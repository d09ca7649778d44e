// The HUD refresh inside the frame update: the 0.12 s throttle, the texts of
// the top bar, the notice line and the end overlay, the selection panel's
// pictures, bars, card and queue row, the command card, that texts are only
// replaced when they change, and bad selections.
#include <gtest/gtest.h>

#include "engine/ui/gl/ui_plugin.h"
#include "engine/window/input.h"
#include "input/selection.h"
#include "sim/tables.h"
#include "net/net.h"
#include "ui/actions.h"
#include "ui/hud.h"
#include "ui/palette.h"
#include "ui/selection_card.h"
#include "ui_fixture.h"
#include "unit_record.h"

namespace brunvalder::ui {
namespace {

namespace eui = engine::ui;

// A running match: the local player 0 (Orks, team 0) against player 1.
struct Match {
  UiWorld u;
  engine::render::Assets<engine::render::Image> store;

  Match() {
    Sim sim;
    sim.players.resize(2);
    sim.players[0].faction = 1;
    sim.players[0].gold = 99.9f;
    sim.players[0].oil = 40.6f;
    sim.players[0].supply_used = 11;
    sim.players[0].supply_cap = 12;
    sim.players[1].team = 1;
    sim.stats.resize(2);
    sim.time = 62 * 60 + 5.8f;
    u.sim() = std::move(sim);
    u.res<Phase>() = Phase::Playing;
    u.res<ecs::Time>().delta = 0.05f;
    icons::Icons set;
    for (const icons::IconKey k : icons::kDrawnIconKeys) set.insert(k, store.add(engine::render::Image{}));
    u.w.insert_resource(std::move(set));
    u.w.insert_resource(engine::window::Keys{});
  }
  Sim& sim() { return u.sim(); }
  Index add(Unit unit) {
    sim().units.push_back(unit);
    return sim().units.size() - 1;
  }
  Color colour(uint64_t kind, uint64_t idx = 0) {
    Color out;
    u.w.each<UiText, eui::Text>([&](ecs::Entity, UiText& t, eui::Text& text) {
      if (t.kind == kind && t.idx == idx) out = text.style.color;
    });
    return out;
  }
  eui::ImageNode image(uint64_t kind, uint64_t idx = 0) {
    eui::ImageNode out;
    u.w.each<UiImg, eui::ImageNode>([&](ecs::Entity, UiImg& t, eui::ImageNode& img) {
      if (t.kind == kind && t.idx == idx) out = img;
    });
    return out;
  }
  uint64_t icon_key(icons::IconKey k) { return u.res<icons::Icons>().find(k)->id(); }
  std::pair<eui::Val, Color> fill(uint8_t kind, uint64_t idx = 0) {
    for (ecs::Entity e : u.panels(kind))
      if (u.w.get<UiNode>(e)->idx == idx)
        return {u.w.get<eui::Node>(e)->width, u.w.get<eui::BackgroundColor>(e)->color};
    return {};
  }
};

Unit unit(Index owner, UnitKind k, Faction f = 1) { return unit_record(owner, k, f); }

TEST(HudRefresh, TopBarAndStatusTexts) {
  Match m;
  ui_update(m.u.w);
  EXPECT_EQ(m.u.text(txt::Gold), "99");
  EXPECT_EQ(m.u.text(txt::GoldLabel), "Gold");
  EXPECT_EQ(m.u.text(txt::Oil), "40");
  EXPECT_EQ(m.u.text(txt::OilLabel), "Ketchup-Öl");
  EXPECT_EQ(m.u.text(txt::Supply), "11/12");
  EXPECT_EQ(m.colour(txt::Supply), faction_colour(1));
  EXPECT_EQ(m.u.text(txt::SupplyLabel), "Fressen");
  EXPECT_EQ(m.u.text(txt::Clock), "62:05");
  EXPECT_EQ(m.u.text(txt::ShowTitle), "");
  EXPECT_EQ(m.u.text(txt::MissionGoal), "");
  EXPECT_EQ(m.u.text(txt::OverTitle), "NIEDERLAGE");
  EXPECT_EQ(m.colour(txt::OverTitle), faction_colour(1));

  m.sim().players[0].supply_used = 12;
  m.sim().showcase = 1;
  m.sim().winner = 0;
  m.u.ui().hud_timer = 0.0f;
  ui_update(m.u.w);
  EXPECT_EQ(m.colour(txt::Supply), kWarningRed);
  EXPECT_EQ(m.u.text(txt::ShowTitle), "MODELLSCHAU – ALLE FRAKTIONEN");
  EXPECT_EQ(m.u.text(txt::OverTitle), "SIEG");
  EXPECT_NE(m.u.text(txt::OverText).find("Zur Feier gibt es Pommes"), std::string::npos);

  // A client whose host was lost: the card names the connection, no defeat.
  m.sim().winner = kNoTeamLeft;
  m.sim().host_lost = 1;
  m.u.ui().hud_timer = 0.0f;
  ui_update(m.u.w);
  EXPECT_EQ(m.u.text(txt::OverTitle), "VERBINDUNG GETRENNT");
  EXPECT_TRUE(m.u.text(txt::OverText).starts_with("Die Verbindung zum Host ist abgerissen.\n\nSpielzeit: "))
      << m.u.text(txt::OverText);
  EXPECT_EQ(m.u.text(txt::OverText).find("Kopf hoch"), std::string::npos);

  // A client whose host left: the card says so, and no line broke.
  m.sim().host_lost = kHostLeft;
  m.u.ui().hud_timer = 0.0f;
  ui_update(m.u.w);
  EXPECT_EQ(m.u.text(txt::OverTitle), "SPIEL BEENDET");
  EXPECT_TRUE(m.u.text(txt::OverText).starts_with("Der Host hat die Verbindung beendet.\n\nSpielzeit: "))
      << m.u.text(txt::OverText);
}

// Leaving a network match: for a client it goes on without it; a host ends
// it for everyone. The dialog says which in the frame it opens.
TEST(HudRefresh, TheLeaveDialogSaysWhatLeavingDoes) {
  struct Case {
    uint8_t mode;
    const char* first_line;
  };
  for (const Case c : {Case{net_mode::HostGame, "Du bist der Host: Die Partie läuft nur bei dir."},
                       Case{net_mode::ClientGame, "Die Partie läuft für die anderen Spieler weiter."}}) {
    Match m;
    m.u.res<net::Net>().mode = c.mode;
    ui_update(m.u.w);
    EXPECT_FALSE(m.u.shown_panel(pane::LeaveDialog));
    menu_button(m.u.w);
    ui_update(m.u.w);
    EXPECT_TRUE(m.u.shown_panel(pane::LeaveDialog));
    EXPECT_TRUE(m.u.text(txt::LeaveMessage).starts_with(c.first_line)) << m.u.text(txt::LeaveMessage);
  }
}

TEST(HudRefresh, TheEndCardIsWrittenInTheFrameItShows) {
  // Between refreshes the match ends: the card must not show the texts of
  // the last refresh (a running match reads as no victory).
  struct Case {
    const char* name;
    uint8_t host_lost;
    const char* title;
  };
  for (const Case c : {Case{"host lost", kHostLineBroke, "VERBINDUNG GETRENNT"},
                       Case{"host left", kHostLeft, "SPIEL BEENDET"}, Case{"won", 0, "SIEG"}}) {
    SCOPED_TRACE(c.name);
    Match m;
    m.u.res<Phase>() = Phase::Playing;
    m.u.ui().hud_timer = 0.0f;
    ui_update(m.u.w);
    EXPECT_EQ(m.u.text(txt::OverTitle), "NIEDERLAGE") << "written while the match runs";
    EXPECT_GT(m.u.ui().hud_timer, 0.0f);
    m.sim().winner = c.host_lost ? kNoTeamLeft : m.sim().players[m.sim().local_player].team;
    m.sim().host_lost = c.host_lost;
    m.u.res<Phase>() = Phase::Over;
    ui_update(m.u.w);
    EXPECT_EQ(m.u.text(txt::OverTitle), c.title);
    EXPECT_TRUE(m.u.shown_panel(pane::GameOver));
  }
}

TEST(HudRefresh, TheThrottleAndTheNoticeLine) {
  Match m;
  m.sim().notices = {{0, "Nicht genug Gold"}};
  ui_update(m.u.w);  // the first frame refreshes at once
  EXPECT_EQ(m.u.text(txt::Message), "Nicht genug Gold");
  EXPECT_FLOAT_EQ(m.u.ui().hud_timer, 0.12f);

  m.sim().players[0].gold = 500;
  ui_update(m.u.w);  // 0.07 s left
  ui_update(m.u.w);  // 0.02 s left
  EXPECT_EQ(m.u.text(txt::Gold), "99") << "between refreshes the HUD keeps its look";
  ui_update(m.u.w);
  EXPECT_EQ(m.u.text(txt::Gold), "500");

  // The notice stays for four seconds.
  for (int i = 0; i < 80; ++i) ui_update(m.u.w);
  EXPECT_EQ(m.u.text(txt::Message), "");

  // A click on the selection card refreshes in the same frame.
  m.sim().players[0].gold = 7;
  m.u.ui().hud_timer = 0.0f;
  ui_update(m.u.w);
  EXPECT_EQ(m.u.text(txt::Gold), "7");
}

TEST(HudRefresh, TextsAreReplacedOnlyWhenTheyChange) {
  Match m;
  m.add(unit(0, 0));
  m.add(unit(0, 2));
  m.sim().selection = {0, 1};
  EXPECT_GT(refresh_hud(m.u.w), 10u);
  EXPECT_EQ(refresh_hud(m.u.w), 0u) << "the same state rewrites nothing";
  m.sim().players[0].gold = 250;
  EXPECT_EQ(refresh_hud(m.u.w), 1u) << "only the gold";
  m.sim().time += 1.0f;
  EXPECT_EQ(refresh_hud(m.u.w), 2u) << "the clock and the end overlay's play time";
  EXPECT_EQ(m.u.text(txt::Clock), "62:06");
}

TEST(HudRefresh, OneSelectedUnit) {
  Match m;
  Unit yard = unit(0, 12);
  yard.hp = 25;
  yard.queue = {{2, 0}, {3, 0}};
  yard.producing = 1;
  yard.progress = 0.4f;
  m.sim().selection = {m.add(yard)};
  ui_update(m.u.w);
  EXPECT_EQ(m.u.text(txt::InfoName), std::string(unit_name(1, 12)));
  EXPECT_EQ(m.colour(txt::InfoName), faction_colour(1));
  EXPECT_EQ(m.u.text(txt::InfoDetail), "Kaserne · Orks");
  EXPECT_NE(m.u.text(txt::Stats).find("In Produktion"), std::string::npos);
  EXPECT_EQ(m.fill(pane::HealthFill), (std::pair{eui::pct(25), kWarningRed}));
  EXPECT_EQ(m.fill(pane::ShieldFill).first, eui::pct(0));
  EXPECT_TRUE(m.u.shown_panel(pane::Gauges));
  EXPECT_FALSE(m.u.shown_panel(pane::SelectionGrid));
  EXPECT_TRUE(m.u.ui().selection_card.empty());

  // The queue row: two entries, the head running with its progress.
  EXPECT_TRUE(m.u.shown_panel(pane::QueueSlot, 0));
  EXPECT_TRUE(m.u.shown_panel(pane::QueueSlot, 1));
  EXPECT_FALSE(m.u.shown_panel(pane::QueueSlot, 2));
  EXPECT_EQ(m.fill(pane::QueueFill, 0), (std::pair{eui::pct(40), faction_colour(1)}));
  EXPECT_EQ(m.fill(pane::QueueFill, 1), (std::pair{eui::pct(0), kWarningRed}));
  EXPECT_EQ(m.image(img::QueueIcon, 0).external, m.icon_key(icons::IconKey::glyph(2)));
  EXPECT_EQ(m.image(img::QueueIcon, 1).tint, faction_colour(1, 0.55f));
  EXPECT_EQ(m.image(img::Portrait).external, m.icon_key(icons::IconKey::glyph(12)));

  // A rendered picture of the queued kind wins, in its own colours.
  const auto thumb = m.store.add(engine::render::Image{});
  m.u.res<icons::Icons>().insert(icons::IconKey::thumbnail(3, 1), thumb);
  m.u.ui().hud_timer = 0.0f;
  ui_update(m.u.w);
  EXPECT_EQ(m.image(img::QueueIcon, 1).external, thumb.id());
  EXPECT_EQ(m.image(img::QueueIcon, 1).tint, white(0.55f));
}

TEST(HudRefresh, SeveralUnitsFillTheSelectionCard) {
  Match m;
  for (int i = 0; i < 40; ++i) m.add(unit(0, i % 2 ? 2 : 10));
  m.sim().units[1].hp = 50;
  for (Index i = 0; i < 40; ++i) m.sim().selection.push_back(i);
  ui_update(m.u.w);
  EXPECT_EQ(m.u.text(txt::InfoName), "40 AUSGEWÄHLT");
  EXPECT_EQ(m.u.text(txt::Stats), "+8 weitere");
  EXPECT_TRUE(m.u.shown_panel(pane::SelectionGrid));
  for (uint64_t i = 0; i < 32; ++i) EXPECT_TRUE(m.u.shown_panel(pane::SelectionSlot, i)) << i;
  ASSERT_EQ(m.u.ui().selection_card.size(), 40u);
  EXPECT_EQ(m.u.ui().selection_card[0], 1u) << "units before buildings";
  EXPECT_EQ(m.fill(pane::SelectionFill, 0), (std::pair{eui::pct(50), Color::srgba(1.0f, 0.82f, 0.3f, 1.0f)}));
  EXPECT_EQ(m.image(img::SelectionIcon, 0).external, m.icon_key(icons::IconKey::glyph(2)));
  EXPECT_EQ(m.image(img::SelectionIcon, 31).external, m.icon_key(icons::IconKey::glyph(10)));

  // Down to three: the other slots hide, keeping their pictures.
  m.sim().selection = {0, 1, 3};
  m.u.ui().hud_timer = 0.0f;
  ui_update(m.u.w);
  EXPECT_TRUE(m.u.shown_panel(pane::SelectionSlot, 2));
  EXPECT_FALSE(m.u.shown_panel(pane::SelectionSlot, 3));
  EXPECT_EQ(m.fill(pane::SelectionFill, 3).first, eui::pct(0));
  EXPECT_EQ(m.image(img::SelectionIcon, 31).external, m.icon_key(icons::IconKey::glyph(10)));
}

TEST(HudRefresh, BadSelectionsAndNoPlayers) {
  Match m;
  m.add(unit(0, 2));
  Unit dead = unit(0, 3);
  dead.alive = 0;
  m.add(dead);
  m.sim().selection = {1, 999, 0, 1u << 30};
  ui_update(m.u.w);
  EXPECT_EQ(m.u.text(txt::InfoName), std::string(unit_name(1, 2))) << "one living unit among bad entries";
  EXPECT_FALSE(m.u.shown_panel(pane::SelectionGrid));

  // Nothing selected: the overview, the bars' row hidden, a full green bar.
  m.sim().selection.clear();
  m.u.ui().hud_timer = 0.0f;
  ui_update(m.u.w);
  EXPECT_EQ(m.u.text(txt::InfoName), "Orks");
  EXPECT_FALSE(m.u.shown_panel(pane::Gauges));
  EXPECT_EQ(m.fill(pane::HealthFill), (std::pair{eui::pct(100), Color::srgba(0.36f, 1.0f, 0.54f, 1.0f)}));

  // Without players the HUD keeps its last state.
  m.sim().players.clear();
  m.u.ui().hud_timer = 0.0f;
  ui_update(m.u.w);
  EXPECT_EQ(m.u.text(txt::InfoName), "Orks");
}

TEST(HudRefresh, TheCommandCardOfAWorker) {
  Match m;
  m.sim().selection = {m.add(unit(0, 0))};
  ui_update(m.u.w);
  ASSERT_EQ(m.u.ui().card.size(), 20u);
  size_t shown = 0;
  for (uint64_t i = 0; i < 20; ++i) {
    const auto& slot = m.u.ui().card[i];
    EXPECT_EQ(m.u.button_visible({act::CardEntry, 0, i}), slot.has_value()) << i;
    EXPECT_EQ(m.u.text(txt::CardLabel, i), slot ? slot->label : "") << i;
    shown += slot.has_value();
  }
  EXPECT_GT(shown, 4u) << "orders, gathering and buildings";
  EXPECT_EQ(m.u.text(txt::CardLabel, 0), "Angriff");
  EXPECT_EQ(m.colour(txt::CardKey, 0), faction_colour(1));
}

TEST(SelectionCardButton, ClicksAndTooltip) {
  Match m;
  for (UnitKind k : {2, 0, 2, 10}) m.add(unit(0, k));
  Unit dead = unit(0, 2);
  dead.alive = 0;
  m.add(dead);
  auto select_all = [&] {
    input::set_selection(m.sim(), {0, 1, 2, 3});
    m.sim().selection.push_back(4);  // a dead unit left in the list
    refresh_hud(m.u.w);
  };
  select_all();
  ASSERT_EQ(m.u.ui().selection_card, (std::vector<Index>{1, 0, 2, 3}));
  EXPECT_EQ(selection_after_card_click(m.sim(), 0, false, false), (std::vector<Index>{0}));
  EXPECT_EQ(selection_after_card_click(m.sim(), 0, false, true), (std::vector<Index>{0, 2}));
  EXPECT_EQ(selection_after_card_click(m.sim(), 0, true, true), (std::vector<Index>{1, 2, 3})) << "Shift wins";
  EXPECT_EQ(selection_after_card_click(m.sim(), 3, false, true), (std::vector<Index>{3}));

  m.u.ui().hud_timer = 0.1f;
  press_selection_card(m.u.w, 1);  // the card's entry 1 is unit 0
  EXPECT_EQ(m.sim().selection, (std::vector<Index>{0}));
  EXPECT_TRUE(m.sim().units[0].selected);
  EXPECT_FALSE(m.sim().units[2].selected);
  EXPECT_EQ(m.u.ui().hud_timer, 0.0f) << "the HUD refreshes in the same frame";

  select_all();
  m.u.res<engine::window::Keys>().press(engine::window::KeyCode::ControlRight);
  press_selection_card(m.u.w, 2);
  EXPECT_EQ(m.sim().selection, (std::vector<Index>{0, 2}));

  // The click's own modifiers count, not those held when the frame is read:
  // Shift went down with the click and was let go inside the same frame.
  select_all();
  m.u.w.insert_resource(engine::window::MouseButtons{});
  m.u.res<engine::window::MouseButtons>().press(engine::window::MouseButton::Left, {{false, true, false}});
  press_selection_card(m.u.w, 1);
  EXPECT_EQ(m.sim().selection, (std::vector<Index>{1, 2, 3}));
  m.u.res<engine::window::Keys>().release(engine::window::KeyCode::ControlRight);
  m.u.res<engine::window::MouseButtons>().end_frame();

  // Entries past the card, and entries whose unit died, do nothing.
  select_all();
  const auto before = m.sim().selection;
  press_selection_card(m.u.w, 4);
  press_selection_card(m.u.w, 99);
  m.sim().units[3].alive = 0;
  press_selection_card(m.u.w, 3);
  EXPECT_EQ(m.sim().selection, before);

  hover_selection_card(m.u.w, 0);
  const std::string name(unit_name(1, 0));
  EXPECT_EQ(m.u.ui().tooltip,
            name + " – Klick: nur diese Einheit · Umschalt+Klick: abwählen · Strg+Klick: alle " + name);
  hover_selection_card(m.u.w, 3);
  EXPECT_EQ(m.u.ui().tooltip.substr(0, name.size()), name) << "a dead unit's entry leaves the tooltip";
}

}  // namespace
}  // namespace brunvalder::ui
