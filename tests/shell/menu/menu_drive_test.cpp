// The real game under the test display, played with the mouse: every menu
// page and the game set-up are photographed, the default set-up starts a game
// against one computer player, leaving parks it and "ZURÜCK ZUM SPIEL" brings
// it back with its camera, a campaign mission starts and its victory is
// recorded in the progress file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "campaign/campaign.h"
#include "driver.h"
#include "engine/png/png.h"
#include "input/input.h"
#include "phase/phase.h"
#include "settings/settings.h"
#include "settings/test_env.h"
#include "shell/app.h"
#include "sim/combat.h"
#include "sim/sim.h"
#include "test_support/fast_forward.h"
#include "ui/ui_state.h"

namespace brunvalder::menutest {
namespace {

namespace fs = std::filesystem;
using ui::act::MenuPage;

const fs::path kShots = fs::path(BV_BINARY_DIR) / "tests" / "menu_shots";

// The colour of a screenshot pixel.
struct Pixel {
  int r, g, b;
};
Pixel pixel(const engine::PngImage& png, uint32_t x, uint32_t y) {
  // Rows follow each other with four bytes per pixel, so (8, 600) in a picture 1600 wide starts at
  // byte (600 * 1600 + 8) * 4 = 3840032. There is no bounds check: the caller keeps x and y inside
  // the image.
  const uint8_t* p = &png.rgba[(size_t(y) * png.width + x) * 4];
  return {p[0], p[1], p[2]};
}
// Each channel is compared by itself and the limit is inclusive: with the default 12, a wanted red
// of 247 accepts 235 and rejects 234.
bool near(Pixel p, Pixel want, int tolerance = 12) {
  return std::abs(p.r - want.r) <= tolerance && std::abs(p.g - want.g) <= tolerance &&
         std::abs(p.b - want.b) <= tolerance;
}

// What the player had when the game was parked.
struct Parked {
  float time = 0.0f;
  size_t units = 0;
  input::CamState cam;
};

TEST(MenuDrive, EveryPageTheSetUpAGameParkedAndResumedAndAWonMission) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (scripts/test.sh runs the tests under Xvfb)";
  bvtest::TempDir appdata;
  // The progress file is looked for below this directory. It starts without a finished mission,
  // which is why the later missions show up as locked.
  bvtest::EnvVar env_appdata("APPDATA", appdata.path().string());
  bvtest::EnvVar env_nohud("BRUNVALDER_NOHUD", std::nullopt);
  bvtest::reset_keymap();
  fs::create_directories(kShots);
  const fs::path progress = appdata.path() / "Brunvalder" / "kampagne.txt";

  ecs::App app;
  engine::window::RunnerConfig cfg;
  cfg.width = 1600;
  cfg.height = 900;
  cfg.vsync = false;
  // A fixed step lets the checks turn frames into game time: 6 frames are 0.2 s.
  cfg.fixed_delta = 1.0f / 30.0f;
  cfg.max_frames = 4000;  // a net under the script, which ends the run itself
  engine::window::install_window_runner(app, cfg);
  startup::AppOptions options;
  options.asset_root = BV_BINARY_DIR;
  options.seed = 4242;
  startup::assemble_app(app, options);
  bvtest::draw_only_checked_frames(app.world());

  auto shot = [](const char* name) { return (kShots / name).string(); };
  // Filled in by one step and read by later ones through references, so it has to outlive
  // app.run().
  Parked parked;
  // The calls below just queue steps; nothing happens until app.run(). One step runs per frame at
  // most, and a click takes five frames: press, release, two waiting frames and the one that ends
  // the wait.
  Script s;
  s.wait(8).shot(shot("single.png"));
  s.check("the single-player page opens first", [](ecs::World& w) {
    EXPECT_EQ(text_of(w, ui::txt::PageTitle), "EINZELSPIELER");
    EXPECT_EQ(text_of(w, ui::txt::SlotName, 1), "Computer 1");
    EXPECT_EQ(text_of(w, ui::txt::SlotFaction, 1), "Zufall");
    EXPECT_EQ(text_of(w, ui::txt::Version), "Version 0.1.0 · linux");
  });
  s.click("KAMPAGNE", {MenuPage, ui::kPageCampaign}).wait(2).shot(shot("campaign.png"));
  s.check("campaign page", [](ecs::World& w) {
    EXPECT_EQ(text_of(w, ui::txt::PageTitle), "KAMPAGNE");
    // The indices are campaign 0 and mission 1, both counted from zero, while the label counts
    // from one, hence "2. ".
    EXPECT_EQ(text_of(w, ui::txt::MissionEntry, 0, 1), "2. " + std::string(campaign::campaigns()[0].missions[1].title) +
                                                          "  · gesperrt");
  });
  s.click("LAN-SPIEL", {MenuPage, ui::kPageLan}).wait(2).shot(shot("lan.png"));
  s.click("SPIEL SUCHEN", {ui::act::SearchLan}).wait(2).shot(shot("lan_search.png"));
  s.check("the search shows the address field", [](ecs::World& w) {
    EXPECT_EQ(text_of(w, ui::txt::NetStatus), "Suche Spiele im LAN … oder IP eingeben.");
    EXPECT_EQ(text_of(w, ui::txt::HostIp), "192.168._");
    EXPECT_TRUE(find_button(w, {ui::act::Connect}));
  });
  s.click("STEUERUNG", {MenuPage, ui::kPageControls}).wait(2).shot(shot("controls.png"));
  s.click("EINZELSPIELER", {MenuPage, ui::kPageSingle});
  // For slot buttons the slot number goes into idx and arg stays 0; page and faction buttons carry
  // their value in arg.
  s.click("a second computer player", {ui::act::SlotState, 0, 2});
  s.click("its faction", {ui::act::SlotFaction, 0, 2});
  // This button sets the local player's faction, not that of the slot clicked before: slot 0
  // becomes "Orks", while slot 2 keeps the "Menschen" its own button gave it.
  s.click("Orks", {ui::act::Faction, 1}).wait(2).shot(shot("setup.png"));
  s.check("the set-up shows the choices", [](ecs::World& w) {
    EXPECT_EQ(text_of(w, ui::txt::SlotName, 2), "Computer 2");
    EXPECT_EQ(text_of(w, ui::txt::SlotFaction, 2), "Menschen");
    EXPECT_EQ(text_of(w, ui::txt::SlotFaction, 0), "Orks");
    EXPECT_EQ(w.resource<ui::UiState>().local_faction, 1);
  });
  // Back to the default table: the second computer slot is opened again.
  s.click("slot 2 to closed or open", {ui::act::SlotState, 0, 2});
  s.check("only the default opponent is left", [](ecs::World& w) {
    // An open slot adds no player to a local game, so the match started next has two players
    // although slot 2 is not closed.
    EXPECT_EQ(w.resource<ui::UiState>().slots[2].state, ui::kSlotOpen);
  });

  s.click("SPIEL STARTEN", {ui::act::StartGame}).wait(20).shot(shot("playing.png"));
  s.check("a game against one computer player", [](ecs::World& w) {
    EXPECT_EQ(w.resource<Phase>(), Phase::Playing);
    const Sim& sim = w.resource<GameRes>().sim;
    // A failed ASSERT leaves just this lambda, which protects the indexing below; the script still
    // goes on to its next step.
    ASSERT_EQ(sim.players.size(), 2u);
    EXPECT_FALSE(sim.players[0].computer);
    EXPECT_TRUE(sim.players[1].computer);
    EXPECT_NE(sim.players[0].team, sim.players[1].team);
    EXPECT_EQ(sim.players[0].faction, 1);
    EXPECT_EQ(sim.menu_battle, 0);
    EXPECT_GT(sim.time, 0.0f);
  });
  // The distance differs from its target on purpose, so a zoom is under way when the game is
  // parked. The numbers are exact in binary, so the later comparisons need no tolerance.
  s.check("the player turns the camera", [&parked](ecs::World& w) {
    auto& cam = w.resource<input::CamState>();
    cam.focus = {12.25f, 0.5f, -33.75f};
    cam.yaw = 0.8125f;
    cam.pitch = 1.0625f;
    cam.distance = 187.5f;
    cam.target_distance = 140.0f;
    parked.cam = cam;
  });
  s.click("MENÜ", {ui::act::Menu});
  s.check("the game is parked", [&parked](ecs::World& w) {
    auto& game = w.resource<GameRes>();
    EXPECT_EQ(w.resource<Phase>(), Phase::Menu);
    ASSERT_TRUE(game.parked);
    // The parked match has moved out of GameRes::sim, which now holds a menu battle; the player's
    // own figures are read through game.parked.
    EXPECT_EQ(game.sim.menu_battle, 1);
    parked.time = game.parked->sim.time;
    parked.units = game.parked->sim.units.size();
    // The camera as it was when parked: it went on zooming toward its
    // target during the frames of the click.
    const auto& c = game.parked->camera;
    // The parked camera is a plain array: 0 to 2 are the focus, 3 the yaw, 4 the pitch and 5 the
    // distance.
    EXPECT_EQ(glm::vec3(c[0], c[1], c[2]), parked.cam.focus);
    EXPECT_EQ(c[3], parked.cam.yaw);
    EXPECT_EQ(c[4], parked.cam.pitch);
    EXPECT_LT(c[5], 187.5f);
    EXPECT_GT(c[5], 140.0f);
    // The distance reached at parking replaces 187.5 as the value to expect after the resume.
    parked.cam.distance = c[5];
  });
  // Thirty frames are a full second. Had the parked game kept running, its time would break the
  // 0.2 s limit checked after the resume.
  s.wait(30).shot(shot("menu_with_parked_game.png"));
  s.click("▶ ZURÜCK ZUM SPIEL", {ui::act::Resume});
  s.check("the game and its camera are back", [&parked](ecs::World& w) {
    EXPECT_EQ(w.resource<Phase>(), Phase::Playing);
    const auto& game = w.resource<GameRes>();
    EXPECT_FALSE(game.parked);
    EXPECT_EQ(game.sim.menu_battle, 0);
    EXPECT_EQ(game.sim.units.size(), parked.units);
    // The few frames of play since the resume, no more.
    EXPECT_GT(game.sim.time, parked.time);
    EXPECT_LE(game.sim.time, parked.time + 6.0f / 30.0f);
    const auto& cam = w.resource<input::CamState>();
    EXPECT_EQ(cam.focus, parked.cam.focus);
    EXPECT_EQ(cam.yaw, parked.cam.yaw);
    EXPECT_EQ(cam.pitch, parked.cam.pitch);
    EXPECT_EQ(cam.distance, parked.cam.distance);
    // The target comes back equal to the parked distance, so the zoom rests there and does not go
    // on toward 140.
    EXPECT_EQ(cam.target_distance, parked.cam.distance);
  });

  s.click("MENÜ again", {ui::act::Menu});
  s.click("KAMPAGNE", {MenuPage, ui::kPageCampaign});
  // idx is the campaign and idx2 the mission, here the third one. A locked mission can be
  // selected, as the check below shows, but the start button leaves the phase at Menu.
  s.click("a locked mission", {ui::act::PickMission, 0, 0, 2});
  s.click("MISSION STARTEN on it", {ui::act::StartMission});
  s.check("a locked mission starts nothing", [](ecs::World& w) {
    EXPECT_EQ(w.resource<Phase>(), Phase::Menu);
    EXPECT_EQ(w.resource<ui::UiState>().mission, 2u);
  });
  s.click("the first mission", {ui::act::PickMission, 0, 0, 0}).wait(2).shot(shot("campaign_selected.png"));
  s.click("MISSION STARTEN", {ui::act::StartMission}).wait(5);
  s.check("the mission runs, and its enemies fall", [](ecs::World& w) {
    EXPECT_EQ(w.resource<Phase>(), Phase::Playing);
    Sim& sim = w.resource<GameRes>().sim;
    ASSERT_TRUE(sim.mission);
    EXPECT_EQ(sim.mission->key, "menschen-1");
    const uint8_t ours = sim.players[sim.local_player].team;
    // The owner is compared with the player count before it is used as an index, so units without
    // a matching player are skipped. Sides are told apart by team, so allies of the local player
    // would survive.
    for (Index i = 0; i < sim.units.size(); ++i)
      if (sim.units[i].alive && sim.units[i].owner < sim.players.size() &&
          sim.players[sim.units[i].owner].team != ours)
        kill_unit(sim, i, true);
  });
  // An empty action with a condition serves as a pure wait: the phase is polled each frame, and
  // after 200 frames of patience the script fails. Over alone does not say who won; the progress
  // file read below does.
  s.step("the match is decided", [](ecs::World&) {},
         [](ecs::World& w) { return w.resource<Phase>() == Phase::Over; }, 200);
  s.wait(3).shot(shot("mission_won.png"));
  s.check("the won mission is in the progress file", [&progress](ecs::World&) {
    // The whole file is compared, so a second entry or a missing final line break would fail too.
    EXPECT_EQ(bvtest::read_bytes(progress), "# Brunvalder – abgeschlossene Kampagnenmissionen\nmenschen-1\n");
  });
  s.click("NEUE MISSION", {ui::act::NewMission}).wait(3).shot(shot("campaign_next.png"));
  s.check("the campaign page offers the next mission", [](ecs::World& w) {
    const auto& ui = w.resource<ui::UiState>();
    EXPECT_EQ(w.resource<Phase>(), Phase::Menu);
    EXPECT_EQ(ui.menu_page, ui::kPageCampaign);
    EXPECT_EQ(ui.done_missions, (std::set<std::string>{"menschen-1"}));
    // The selection has moved from mission 0 to mission 1, which the victory unlocked.
    EXPECT_EQ(ui.mission, 1u);
    // rfind with position 0 is a prefix test: it gives 0 when the label starts with "1. " and npos
    // otherwise.
    EXPECT_EQ(text_of(w, ui::txt::MissionEntry, 0, 0).rfind("1. ", 0), 0u);
    EXPECT_NE(text_of(w, ui::txt::MissionEntry, 0, 0).find("✓"), std::string::npos);
  });

  // With the settings screen open no press counts, then or later.
  s.check("the settings screen opens", [](ecs::World& w) { w.resource<settings::SettingsOpen>().open = true; });
  // The menu button is still laid out and visible beneath the settings screen, so the script finds
  // it and pushes real mouse events at it.
  s.click("EINZELSPIELER under the settings screen", {MenuPage, ui::kPageSingle});
  s.check("it closes", [](ecs::World& w) { w.resource<settings::SettingsOpen>().open = false; });
  // The extra frames give a press that was merely held back time to act; it would then have
  // changed the page to the single-player one.
  s.wait(3).check("the press was dropped", [](ecs::World& w) {
    EXPECT_EQ(w.resource<ui::UiState>().menu_page, ui::kPageCampaign);
  });

  // The system keeps a reference to the script and advances it once per frame; after the last step
  // or a failure it requests the exit that ends app.run().
  app.add_update(ecs::Group::single("menu_driver", [&s](ecs::World& w) { s.run(w); }));
  ASSERT_EQ(app.run(), 0);
  // A zero exit code is not enough: if max_frames cut the run short, completed() would still be
  // false and stuck_at() names the step.
  ASSERT_TRUE(s.completed()) << "the script stopped at: " << s.stuck_at();

  // The screenshots: written, and the card, logo and set-up where they belong.
  for (const auto& r : app.world().resource<engine::window::ScreenshotResults>().done)
    EXPECT_TRUE(r.ok) << r.path << ": " << r.error;
  std::string error;
  const auto single = engine::read_png(shot("single.png"), &error);
  ASSERT_TRUE(single) << error;
  // The sample points below are absolute pixel positions, so they mean something only at the
  // configured width.
  ASSERT_EQ(single->width, 1600u);
  EXPECT_TRUE(near(pixel(*single, 8, 600), {247, 235, 204})) << "the cream menu card";
  EXPECT_TRUE(near(pixel(*single, 8, 40), {189, 26, 15})) << "the red header";
  // The edge gets a wider tolerance of 20 in place of the default 12.
  EXPECT_TRUE(near(pixel(*single, 338, 450), {128, 13, 8}, 20)) << "the card's dark red edge";
  const auto playing = engine::read_png(shot("playing.png"), &error);
  ASSERT_TRUE(playing) << error;
  // The same point that was cream on the menu page must have another colour here, which shows that
  // the card is gone.
  EXPECT_FALSE(near(pixel(*playing, 8, 600), {247, 235, 204})) << "no menu card in a game";
}

}  // namespace
}  // namespace brunvalder::menutest
