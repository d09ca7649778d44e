// The per-frame systems on a headless world: the preview is redrawn only when
// its key changes, address typing drops keys while the field is inactive, the
// card animation runs only in the menu, and the viewport follows the HUD.
#include <gtest/gtest.h>

#include <optional>

#include "engine/render/render.h"
#include "engine/window/window.h"
#include "lobbychat/lobbychat.h"
#include "ui/menu_card_table.h"
#include "ui_fixture.h"
#include "world/main_cam.h"

namespace brunvalder::ui {
namespace {

namespace eui = engine::ui;
namespace win = engine::window;

// The image's revision counter stands in for the number of redraws, so each step states exactly
// how far it may rise: first draw start + 1, a new size start + 2, and no further while the phase
// is Playing.
TEST(MapPreviewSystem, RedrawsOnlyWhenTheShownMapChanges) {
  UiWorld u;
  auto& images = u.res<eui::Images>();
  const eui::ImageHandle image = u.res<MapPreviewImg>().image;
  const uint64_t start = images.revision(image);
  map_preview_system(u.w);
  EXPECT_EQ(images.revision(image), start + 1);
  EXPECT_NE(u.res<MapPreviewImg>().key, "");
  EXPECT_EQ(images.get(image)->rgba[0], 190) << "the frame's corner";
  for (int i = 0; i < 3; ++i) map_preview_system(u.w);
  EXPECT_EQ(images.revision(image), start + 1) << "same key: no redraw";

  // The map itself stays the same here. A new size alone must change the key, and one call must
  // bring exactly one redraw.
  u.ui().map_size = 560.0f;
  map_preview_system(u.w);
  EXPECT_EQ(images.revision(image), start + 2);
  // The index changes together with the phase, so the key would be out of date if it were
  // computed. The unchanged revision shows that the phase is what holds the redraw back.
  u.ui().map_index = 3;
  u.res<Phase>() = Phase::Playing;
  map_preview_system(u.w);
  EXPECT_EQ(images.revision(image), start + 2) << "outside the menu the picture stays";

  // A client whose host names a map it does not have: the plain background.
  u.res<Phase>() = Phase::Menu;
  auto& net = u.res<net::Net>();
  net.mode = net_mode::ClientLobby;
  net.own_slot = 1;
  net.lobby_map = "Unbekannt|300";
  map_preview_system(u.w);
  EXPECT_EQ(u.res<MapPreviewImg>().key, "-");
  // The same corner byte was 190 with the frame, so 9 shows that the fallback is drawn without
  // one.
  EXPECT_EQ(images.get(image)->rgba[0], 9);
}

TEST(IpTypingSystem, TypesOnlyOnTheSearchPageAndNeverReplays) {
  UiWorld u;
  win::add_window_resources(u.w);
  auto& events = u.res<ecs::Events<win::KeyboardInput>>();
  // Builds a key press that carries text. The logical key is set as well, because Enter further
  // down is recognised by its logical key and has no text.
  auto key = [](std::string text) {
    win::KeyboardInput k;
    k.logical = win::Key::Character;
    k.text = std::move(text);
    return k;
  };
  // One object serves the whole test. The test does not clear the event queue between calls, so
  // each call must handle just the events sent since the call before, even if it dropped those.
  IpTyping typing;
  events.send(key("1"));
  typing(u.w);
  EXPECT_EQ(u.ui().host_ip, "192.168.") << "not searching: dropped";

  // Role 2 makes the address field active. The "1" sent before this must already count as read, or
  // it would turn up in the address now.
  u.ui().lobby_role = 2;
  typing(u.w);
  EXPECT_EQ(u.ui().host_ip, "192.168.") << "and not replayed later";
  events.send(key("1"));
  events.send(key("."));
  events.send(key("5"));
  typing(u.w);
  EXPECT_EQ(u.ui().host_ip, "192.168.1.5");

  // Open settings block the field even though the role is still 2. The second call, after closing
  // them, shows that the "9" was discarded and not held back.
  u.res<settings::SettingsOpen>().open = true;
  events.send(key("9"));
  typing(u.w);
  u.res<settings::SettingsOpen>().open = false;
  typing(u.w);
  EXPECT_EQ(u.ui().host_ip, "192.168.1.5");

  // The lobby chat's field has the keys while it is focused.
  u.w.insert_resource(lobbychat::LobbyChat{}).typing = true;
  events.send(key("7"));
  typing(u.w);
  u.w.resource<lobbychat::LobbyChat>().typing = false;
  events.send(key("8"));
  typing(u.w);
  EXPECT_EQ(u.ui().host_ip, "192.168.1.58");

  win::KeyboardInput enter;
  enter.logical = win::Key::Enter;
  events.send(enter);
  typing(u.w);
  EXPECT_TRUE(u.ui().connect_request);
}

TEST(MenuQuobsSystem, AnimatesTheCardOnlyInTheMenu) {
  UiWorld u;
  MenuQuobsSystem quobs;
  // Reads the splash text back from the world on each call. It stays empty when no entity carries
  // both components, so a missing splash fails the comparison.
  auto splash_text = [&] {
    std::string s;
    u.w.each<MenuSplash, eui::Text>([&](ecs::Entity, MenuSplash&, eui::Text& t) { s = t.value; });
    return s;
  };
  // The clock is set once and stays at 7 for both calls. The jump from text 0 to text 7 is
  // therefore caused by the phase alone.
  u.res<ecs::Time>().elapsed = 7.0;
  u.res<Phase>() = Phase::Playing;
  quobs(u.w);
  EXPECT_EQ(splash_text(), kSplashTexts[0]);
  EXPECT_EQ(quobs.shown_splash(), 0u) << "outside the menu not even the index moves";

  u.res<Phase>() = Phase::Menu;
  quobs(u.w);
  EXPECT_EQ(splash_text(), kSplashTexts[7]);
  // The open page's tab is marked, the other items are clear.
  size_t items = 0, open_tabs = 0;
  u.w.each<MenuItem, UiButton, eui::BackgroundColor>([&](ecs::Entity, MenuItem&, UiButton& b, eui::BackgroundColor& bg) {
    const bool open_tab = b.code == act::MenuPage && b.arg == kPageSingle;
    EXPECT_EQ(bg.color.a, open_tab ? 0.55f : 0.0f);
    ++items;
    open_tabs += open_tab;
  });
  // The checks inside the loop would pass unnoticed if it visited nothing, so the counts require
  // several items and exactly one open tab.
  EXPECT_GT(items, 1u);
  EXPECT_EQ(open_tabs, 1u);
  // Picture 0 at t = 7: speed 2.2, phase 0.
  size_t first_pictures = 0;
  u.w.each<MenuQuob, eui::Node>([&](ecs::Entity, MenuQuob& q, eui::Node& n) {
    // Pictures are told apart by their speed, compared exactly with the literal. The count after
    // the loop makes sure that one picture really had this speed.
    if (q.speed != 2.2f) return;
    ++first_pictures;
    // Worked through: 2.2 * 7 / 120 * 120 = 15.4, less 10 gives a top of 5.4 percent.
    EXPECT_NEAR(n.top.value, 2.2f * 7.0f / 120.0f * 120.0f - 10.0f, 1e-3f);
    EXPECT_EQ(n.top.kind, eui::Val::Kind::Percent);
  });
  EXPECT_EQ(first_pictures, 1u);
}

TEST(ViewportSystem, FollowsTheHudRoot) {
  UiWorld u;
  win::add_window_resources(u.w);
  const ecs::Entity cam = u.w.spawn_with(world::MainCam{}, engine::render::Camera{});
  viewport_system(u.w);
  EXPECT_FALSE(u.w.get<engine::render::Camera>(cam)->viewport) << "the HUD starts hidden";
  u.res<Phase>() = Phase::Playing;
  u.sim().players.resize(2);
  // ui_update has to run between the phase change and viewport_system, because it shows or hides
  // the HUD root that the viewport follows.
  ui_update(u.w);
  viewport_system(u.w);
  const auto& vp = u.w.get<engine::render::Camera>(cam)->viewport;
  ASSERT_TRUE(vp);
  // 1186 is the window width of 1600 less the 414 pixels of the side panel; the height stays
  // whole.
  EXPECT_EQ(vp->size, glm::uvec2(1186, 900));
  u.res<Phase>() = Phase::Menu;
  ui_update(u.w);
  viewport_system(u.w);
  EXPECT_FALSE(u.w.get<engine::render::Camera>(cam)->viewport) << "back in the menu: the whole window";
}

// The scale is expected on the camera only when the driver limits name one and the phase is Menu.
// Each case first runs in the opposite phase, so the last one starts with a scale of 0.5 on the
// camera and must lose it.
TEST(ViewportSystem, TheViewBehindTheMenuCardIsDrawnAtTheDriversScale) {
  struct Case {
    std::optional<engine::render::DriverLimits> limits;
    Phase phase;
    std::optional<float> expected;  // RenderScale on the camera
  };
  const Case cases[] = {
      {std::nullopt, Phase::Menu, std::nullopt},
      {engine::render::DriverLimits{}, Phase::Menu, std::nullopt},
      {engine::render::DriverLimits{.covered_view_scale = 0.5f}, Phase::Menu, 0.5f},
      {engine::render::DriverLimits{.covered_view_scale = 0.5f}, Phase::Playing, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.phase));
    UiWorld u;
    win::add_window_resources(u.w);
    // The first case leaves the resource out altogether, which must act like limits that are
    // present with their default values.
    if (c.limits) u.w.insert_resource(*c.limits);
    const ecs::Entity cam = u.w.spawn_with(world::MainCam{}, engine::render::Camera{});
    // Coming from the other phase: a scale set there must go again.
    u.res<Phase>() = c.phase == Phase::Menu ? Phase::Playing : Phase::Menu;
    viewport_system(u.w);
    // Component changes are queued as commands, so they are applied after each run; otherwise the
    // second run and the lookup below could see the old state.
    u.w.apply_commands();
    u.res<Phase>() = c.phase;
    viewport_system(u.w);
    u.w.apply_commands();
    const auto* scale = u.w.get<engine::render::RenderScale>(cam);
    ASSERT_EQ(scale != nullptr, c.expected.has_value());
    if (scale) EXPECT_EQ(scale->factor, *c.expected);
  }
}

TEST(UiUpdateInAMatch, HandsTheNewestNoticeOverAndPlacesTheDragBox) {
  UiWorld u;
  u.res<Phase>() = Phase::Playing;
  Sim& sim = u.sim();
  sim.players.resize(2);
  sim.local_player = 0;
  // Each entry is a player and a text. Player 0 is the local one: "neu" is the later of his two
  // notices and is shown, "alt" is dropped with it, and just the entry of player 1 remains.
  sim.notices = {{0, "alt"}, {1, "fremd"}, {0, "neu"}};
  ui_update(u.w);
  EXPECT_EQ(u.ui().notice, "neu");
  // The notice starts with 4 seconds, and the same update already takes off one frame of 1/60 s,
  // which leaves about 3.983.
  EXPECT_NEAR(u.ui().notice_timer, 4.0f - 1.0f / 60.0f, 1e-6f);
  ASSERT_EQ(sim.notices.size(), 1u);
  EXPECT_EQ(sim.notices[0].text, "fremd") << "another player's notice stays";

  auto& input = u.res<input::InputState>();
  input.drag_start = glm::vec2(100, 100);
  input.drag_now = glm::vec2(106, 100);
  ui_update(u.w);
  EXPECT_FALSE(u.shown_panel(pane::DragBox)) << "exactly 6 px is no drag";
  // The pointer now lies to the left of the start and below it. The box must begin at the smaller
  // coordinates, x 94 and y 100, with positive sizes of 6 and 6.1.
  input.drag_now = glm::vec2(94, 106.1f);
  ui_update(u.w);
  EXPECT_TRUE(u.shown_panel(pane::DragBox));
  const auto* box = u.w.get<eui::Node>(u.panels(pane::DragBox)[0]);
  EXPECT_EQ(box->left, eui::px(94));
  EXPECT_EQ(box->top, eui::px(100));
  EXPECT_EQ(box->width, eui::px(6));
  EXPECT_NEAR(box->height.value, 6.1f, 1e-4f);
}

}  // namespace
}  // namespace brunvalder::ui
