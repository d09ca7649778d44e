// The UPDATES panel's entities: the tree start-up builds, its layout, and
// what the system writes and does on presses.
#include <gtest/gtest.h>

#include "engine/ecs/app.h"
#include "settings/test_env.h"
#include "ui/panels.h"
#include "updater/panel/fake_actions.h"
#include "updater/system/update_panel.h"
#include "web/web.h"

namespace brunvalder::updater {
namespace {

namespace ui = engine::ui;

// Runs the panel's system in a world without a window or main loop. The constructor inserts the
// resources and builds the tree; a test then writes UpdateUi or OnlineState directly or marks a
// button with press(), and frame() runs the system once, after which the helpers read texts,
// colours and visibility back. A press has to come before the frame that is to handle it.
// UpdateActionsRes points at the actions member, so a Panel must stay where it was built.
struct Panel {
  ecs::World w;
  bvtest::FakeUpdateActions actions;
  // Members are initialised before the constructor's body runs, so the variable is already set
  // when the tree is built and the system reads it.
  bvtest::EnvVar server{web::kServerVar, "http://127.0.0.1:9"};

  Panel() {
    w.insert_resource(ui::Fonts(std::string(BV_BINARY_DIR) + "/assets"));
    w.insert_resource(ui::Images());
    w.insert_resource(UpdateUi{});
    w.insert_resource(online::OnlineState{});
    w.insert_resource(UpdateActionsRes{&actions});
    w.insert_resource(Phase::Menu);
    // Nothing advances this resource, so each frame() counts as the same step of 0.25 s: six
    // frames make 1.5 s.
    w.insert_resource(ecs::Time{0.25f, 0.0, 0});
    w.insert_resource(ecs::AppExit{});
    setup_update_ui(w);
  }
  UpdateUi& state() { return w.resource<UpdateUi>(); }
  ecs::Entity root() { return *w.query<URoot>().single(); }
  // Buttons outside the package rows carry row 0, so the default finds them. Without a match the
  // result is the null entity, which callers must not pass to press().
  ecs::Entity button(uint32_t action, uint32_t row = 0) {
    ecs::Entity found = ecs::Entity::null();
    w.each<UBtn>([&](ecs::Entity e, UBtn& b) {
      if (b.action == action && b.row == row) found = e;
    });
    return found;
  }
  std::string text(UText::Kind kind, uint32_t row = 0) {
    // A marker the panel does not write, so a missing text entity is told apart from one with an
    // empty text.
    std::string out = "(none)";
    w.each<UText, ui::Text>([&](ecs::Entity, UText& t, ui::Text& x) {
      if (t.kind == kind && t.row == row) out = x.value;
    });
    return out;
  }
  ui::Color colour(UText::Kind kind) {
    ui::Color out{};
    w.each<UText, ui::Text>([&](ecs::Entity, UText& t, ui::Text& x) {
      if (t.kind == kind) out = x.style.color;
    });
    return out;
  }
  // An entity without the component reads as Inherited, the same as one that is shown normally.
  ui::Visibility visibility(ecs::Entity e) {
    auto* v = w.get<ui::Visibility>(e);
    return v ? *v : ui::Visibility::Inherited;
  }
  // Sets the changed flag along with the state, as a fresh click would. The component is
  // dereferenced unchecked, so the entity must have an Interaction.
  void press(ecs::Entity e) { *w.get<ui::Interaction>(e) = {ui::InteractionState::Pressed, true}; }
  void frame() {
    update_ui_system(w);
    // Ends the click after the system has seen it: the state stays Pressed, but without the flag
    // the next frame does not take it for a new press.
    w.each<ui::Interaction>([](ecs::Entity, ui::Interaction& in) { in.changed = false; });
  }
};

TEST(UpdatePanel, StartUpBuildsTheHiddenTree) {
  Panel p;
  EXPECT_EQ(p.w.get<ui::Node>(p.root())->display, ui::Display::None);
  EXPECT_EQ(p.w.get<ui::GlobalZIndex>(p.root())->value, 55);
  // The root's first child is the panel itself; the lines of the panel are the children of that
  // child.
  const auto& panel_kids = p.w.get<ecs::Children>(p.w.get<ecs::Children>(p.root())->list[0])->list;
  ASSERT_EQ(panel_kids.size(), 9u);  // title, version, online row, four rows, status, bottom row
  EXPECT_EQ(p.w.get<ui::Text>(panel_kids[0])->value, "UPDATES");
  EXPECT_EQ(p.w.get<ui::Text>(panel_kids[1])->value, version_line());

  struct Want {
    uint32_t action, row;
    const char* label;
    bool filled;
  };
  // INSTALLIEREN is looked up for rows 0 and 3, the first and the last of the four package rows.
  const Want buttons[] = {{kCheckOnline, 0, "ONLINE SUCHEN", false}, {kDownload, 0, "HERUNTERLADEN", true},
                          {kInstall, 0, "INSTALLIEREN", true},       {kInstall, 3, "INSTALLIEREN", true},
                          {kRescan, 0, "NEU SUCHEN", false},         {kClose, 0, "SCHLIESSEN", false}};
  const ui::Color accent = ui::Color::srgba(0.17f, 0.52f, 0.26f, 1.0f);
  for (const auto& b : buttons) {
    SCOPED_TRACE(b.label);
    const ecs::Entity e = p.button(b.action, b.row);
    // Stops here for a missing button, since the lines below dereference its components.
    ASSERT_FALSE(e.is_null());
    EXPECT_TRUE(p.w.has<ui::Button>(e));
    const auto& node = *p.w.get<ui::Node>(e);
    EXPECT_EQ(node.padding, ui::Sides::xy(ui::px(16), ui::px(8)));
    EXPECT_EQ(node.border, ui::Sides::all(ui::px(1)));
    EXPECT_EQ(p.w.get<ui::BorderColor>(e)->color, accent.with_alpha(0.7f));
    EXPECT_EQ(p.w.get<ui::BackgroundColor>(e)->color,
              b.filled ? accent : ui::Color::srgba(0.03f, 0.03f, 0.035f, 0.95f));
    const auto& label = *p.w.get<ui::Text>(p.w.get<ecs::Children>(e)->list[0]);
    EXPECT_EQ(label.value, b.label);
    EXPECT_EQ(label.style.size, 14.0f);
    EXPECT_EQ(label.style.color, b.filled ? ui::Color::srgba(0.93f, 0.97f, 0.91f, 1.0f) : accent);
  }
}

TEST(UpdatePanel, TheMenuOpensItThroughItsHooks) {
  bvtest::TempDir dir;
  // Both variables lead into the empty folder before the panel opens, so the search finds no
  // package of the machine's user and the status text below is predictable.
  bvtest::EnvVar appdata("APPDATA", dir.path().string());
  bvtest::EnvVar home("HOME", dir.path().string());
  Panel p;
  auto& hooks = p.w.resource<brunvalder::ui::PanelHooks>();
  // Calling an empty hook would throw, so both are checked before use.
  ASSERT_TRUE(hooks.updates_open && hooks.open_updates);
  EXPECT_FALSE(hooks.updates_open(p.w));
  hooks.open_updates(p.w);
  EXPECT_TRUE(p.state().open);
  EXPECT_EQ(p.state().status, "Keine neueren Update-Pakete gefunden.");
  EXPECT_TRUE(hooks.updates_open(p.w));
}

TEST(UpdatePanel, OpenItShowsPackagesAndHidesWhatCannotBeUsed) {
  Panel p;
  // The second package has an empty note: its row must then leave out the dash as well, while the
  // first shows "Version 0.3.0 – Schneller". Both rows show the file name without its folder.
  p.state().packages = {{"/u/brunvalder-update-0.3.0.zip", "0.3.0", "Schneller", "linux"},
                        {"/u/brunvalder-update-0.2.0.zip", "0.2.0", "", "linux"}};
  p.state().status = "2 Update(s) gefunden.";
  p.frame();
  EXPECT_EQ(p.text(UText::Kind::Row, 0), "");  // closed: nothing written
  p.state().open = true;
  p.frame();
  EXPECT_EQ(p.w.get<ui::Node>(p.root())->display, ui::Display::Flex);
  EXPECT_EQ(p.text(UText::Kind::Row, 0), "Version 0.3.0 – Schneller\nbrunvalder-update-0.3.0.zip");
  EXPECT_EQ(p.text(UText::Kind::Row, 1), "Version 0.2.0\nbrunvalder-update-0.2.0.zip");
  EXPECT_EQ(p.text(UText::Kind::Row, 2), "");
  EXPECT_EQ(p.text(UText::Kind::Status), "2 Update(s) gefunden.");
  // As long as OnlineState has no status of its own, the line names the server; the offer's status
  // replaces it further down.
  EXPECT_EQ(p.text(UText::Kind::Online), "Online-Updates: http://127.0.0.1:9");
  EXPECT_EQ(p.visibility(p.button(kInstall, 1)), ui::Visibility::Inherited);
  // Two packages fill rows 0 and 1, so row 2 is the first whose button is hidden.
  EXPECT_EQ(p.visibility(p.button(kInstall, 2)), ui::Visibility::Hidden);
  EXPECT_EQ(p.visibility(p.button(kDownload)), ui::Visibility::Hidden);
  EXPECT_EQ(p.visibility(p.button(kCheckOnline)), ui::Visibility::Inherited);

  // Laid out: centred, 760 wide, a hidden button keeps its place.
  ui::update_layout(p.w);
  const ecs::Entity panel = p.w.get<ecs::Children>(p.root())->list[0];
  const auto& box = *p.w.get<ui::ComputedNode>(panel);
  EXPECT_FLOAT_EQ(box.w, 760.0f);
  // The layout area is 1600 by 900, so the middle lies at 800, 450 and the panel reaches from x =
  // 420 to 1180.
  EXPECT_NEAR(box.x + box.w / 2, 800.0f, 0.5f);
  EXPECT_NEAR(box.y + box.h / 2, 450.0f, 0.5f);
  const auto& hidden = *p.w.get<ui::ComputedNode>(p.button(kInstall, 3));
  const auto& shown = *p.w.get<ui::ComputedNode>(p.button(kInstall, 0));
  EXPECT_FALSE(hidden.visible);
  EXPECT_TRUE(shown.visible);
  EXPECT_FLOAT_EQ(hidden.x, shown.x);
  // Hidden differs from Display::None: the button is not drawn but still takes up its width, so
  // the row does not shift.
  EXPECT_GT(hidden.w, 0.0f);
  const auto& root = *p.w.get<ui::ComputedNode>(p.root());
  EXPECT_FLOAT_EQ(root.w, 1600.0f);
  EXPECT_FLOAT_EQ(root.h, 900.0f);

  // An offer shows HERUNTERLADEN.
  p.w.resource<online::OnlineState>().update = online::OnlineUpdate{"0.4.0", "", "a.zip", std::string(64, 'a'), 1};
  p.w.resource<online::OnlineState>().status = "Online verfügbar: Version 0.4.0 (0.0 MB)";
  p.frame();
  EXPECT_EQ(p.visibility(p.button(kDownload)), ui::Visibility::Inherited);
  EXPECT_EQ(p.text(UText::Kind::Online), "Online verfügbar: Version 0.4.0 (0.0 MB)");
}

TEST(UpdatePanel, FailuresAreDrawnInTheErrorColour) {
  Panel p;
  p.state().open = true;
  auto& online = p.w.resource<online::OnlineState>();
  p.frame();
  EXPECT_EQ(p.colour(UText::Kind::Status), kStatusColour);
  EXPECT_EQ(p.colour(UText::Kind::Online), kAccent);

  p.state().status = "Installation fehlgeschlagen: kein Platz";
  p.state().status_failed = true;
  online.status = "Update-Server nicht erreichbar (keine Verbindung).";
  online.status_failed = true;
  p.frame();
  EXPECT_EQ(p.colour(UText::Kind::Status), kFailureRed);
  EXPECT_EQ(p.colour(UText::Kind::Online), kFailureRed);

  // The texts stay as they are and just the flags are cleared, which shows that the colour follows
  // the flag and not the wording.
  p.state().status_failed = false;
  online.status_failed = false;
  p.frame();
  EXPECT_EQ(p.colour(UText::Kind::Status), kStatusColour);
  EXPECT_EQ(p.colour(UText::Kind::Online), kAccent);
}

TEST(UpdatePanel, PressesInstallAndTheRestartEndsTheProgram) {
  Panel p;
  p.state().packages = {{"/u/brunvalder-update-0.3.0.zip", "0.3.0", "", "linux"}};
  p.state().open = true;
  p.frame();
  // The row number picks the package, so row 0 installs packages[0].
  p.press(p.button(kInstall, 0));
  p.frame();
  EXPECT_EQ(p.actions.calls, (std::vector<std::string>{"install /u/brunvalder-update-0.3.0.zip"}));
  // The same frame that handles the press also writes the result, so no further frame is needed to
  // read it.
  EXPECT_EQ(p.text(UText::Kind::Status), "Version 0.3.0 installiert (3 Dateien). Das Spiel startet neu …");
  EXPECT_EQ(p.visibility(p.button(kInstall, 0)), ui::Visibility::Hidden);
  // Closing hides the panel but must not stop the countdown to the restart.
  p.press(p.button(kClose));
  p.frame();
  EXPECT_EQ(p.w.get<ui::Node>(p.root())->display, ui::Display::None);
  // The frame of the press does not count. The closing frame and these four make 5 × 0.25 = 1.25
  // s, still short of the delay; the next one reaches 1.5 s.
  for (int i = 0; i < 4; ++i) p.frame();
  EXPECT_FALSE(p.w.resource<ecs::AppExit>().requested);
  p.frame();  // 1.5 s after the press
  EXPECT_TRUE(p.w.resource<ecs::AppExit>().requested);
  EXPECT_EQ(p.w.resource<ecs::AppExit>().code, 0);
  EXPECT_EQ(p.actions.calls.back(), "restart");
}

}  // namespace
}  // namespace brunvalder::updater
