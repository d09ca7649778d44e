// The assembled application: the resources start-up inserts, the systems in
// their places, and the menu battle and the simulation step taking turns.
#include <gtest/gtest.h>

#include <iostream>
#include <set>

#include "chat/chat.h"
#include "editor/editor.h"
#include "engine/render/render.h"
#include "input/input.h"
#include "maps/map_list.h"
#include "maps/maps.h"
#include "net/net.h"
#include "phase/phase.h"
#include "schedule_check.h"
#include "settings/settings.h"
#include "settings/test_env.h"
#include "shell/app.h"
#include "sim/sim.h"
#include "ui/ui_state.h"
#include "world/system/visuals.h"

namespace brunvalder::startup {
namespace {

// Assembles the whole application in a temporary APPDATA folder and checks it at three stages:
// straight after assembly, after the start-up systems, and over single frames. The constructor
// writes the optional settings and progress files first, because assembling the application reads
// them. Two tests look only at the resources and the resolved schedules and run no system at all.
// The others call run_startup and then, for the menu battle and the match, run_frame, changing
// Phase and Paused between frames to choose which system may advance the game clock.
struct Assembled {
  bvtest::TempDir appdata;
  // Initialised from the folder above it, so the order of these members matters. They are
  // destroyed in reverse: the application goes first, then the variable, then the folder.
  bvtest::EnvVar env{"APPDATA", appdata.path().string()};
  ecs::App app;

  explicit Assembled(std::string_view settings_file = {}, std::string_view progress_file = {}) {
    // The key bindings live outside the ECS world, so a key rebound by an earlier test would still
    // hold here.
    bvtest::reset_keymap();
    // An empty text writes no file at all, which leaves the application to start without one.
    if (!settings_file.empty())
      bvtest::write_bytes(appdata.path() / "Brunvalder" / "einstellungen.txt", settings_file);
    if (!progress_file.empty())
      bvtest::write_bytes(appdata.path() / "Brunvalder" / "kampagne.txt", progress_file);
    AppOptions options;
    options.asset_root = BV_BINARY_DIR;
    options.seed = 1234;
    options.facilities = false;
    assemble_app(app, options);
  }
  ecs::World& world() { return app.world(); }
};

TEST(App, StartsInTheMenuWithEveryResourceAtItsInitialValue) {
  // The two texts come back below as resources: tempo 1.5, the name and the Pause key K from the
  // settings, and one finished mission from the progress file.
  Assembled a("tempo=1.5\nname=Testerin\ntaste.Pause=K\n", "menschen-1\n");
  auto& w = a.world();
  EXPECT_EQ(w.resource<Phase>(), Phase::Menu);
  EXPECT_FALSE(w.resource<Paused>().value);

  const auto& game = w.resource<GameRes>();
  EXPECT_EQ(game.match_counter, 1u);
  EXPECT_FALSE(game.parked);
  EXPECT_EQ(game.sim.menu_battle, 1);
  EXPECT_EQ(game.sim.players.size(), 4u);

  const auto& input = w.resource<input::InputState>();
  EXPECT_TRUE(input.pending.empty());
  EXPECT_FALSE(input.attack_move_armed || input.patrol_armed || input.card_press);
  EXPECT_EQ(input.order_cue, 2);
  EXPECT_EQ(input.build_kind, 255);
  const auto& cam = w.resource<input::CamState>();
  EXPECT_EQ(cam.distance, 330.0f);
  EXPECT_EQ(cam.pitch, 0.98f);
  EXPECT_EQ(cam.limit, 300.0f);

  const auto& ui = w.resource<ui::UiState>();
  EXPECT_EQ(ui.menu_page, 1);
  EXPECT_EQ(ui.host_ip, "192.168.");
  EXPECT_EQ(ui.map_index, 0u);
  EXPECT_FALSE(ui.map_size);
  EXPECT_EQ(ui.local_faction, 0);
  EXPECT_EQ(ui.slots, ui::default_lobby_slots());
  EXPECT_EQ(ui.done_missions, std::set<std::string>{"menschen-1"});
  EXPECT_EQ(ui.campaign, 0u);
  // Mission index 0 of this campaign is finished by the progress file, so the selection stands on
  // index 1.
  EXPECT_EQ(ui.mission, 1u);
  EXPECT_EQ(w.resource<maps::MapList>().maps.size(), maps::builtin_maps().size());
  EXPECT_TRUE(w.resource<editor::EditorState>().map.name.empty());

  EXPECT_EQ(w.resource<world::Visuals>().match_counter, 0u);
  EXPECT_EQ(w.resource<world::Visuals>().ghost_kind, 255);
  EXPECT_EQ(w.resource<net::Net>().mode, net_mode::Offline);
  EXPECT_TRUE(w.resource<chat::ChatState>().lines.empty());
  EXPECT_FALSE(w.resource<settings::SettingsOpen>().open);
  EXPECT_EQ(w.resource<settings::SettingsUi>().model_request, 255);

  // The settings file was read over the defaults, keys included.
  EXPECT_EQ(w.resource<settings::Settings>().tempo, 1.5f);
  EXPECT_EQ(w.resource<settings::Settings>().name, "Testerin");
  EXPECT_EQ(settings::key_for(settings::KeyAction{settings::KeyKind::Pause}), U'K');
}

TEST(App, EveryGameSystemRunsInItsPlace) {
  Assembled a;
  const auto order = a.app.update().order();
  std::cout << "Per-frame order of the assembled game:\n";
  for (size_t i = 0; i < order.size(); ++i) std::cout << "  " << i + 1 << ". " << order[i] << "\n";

  const auto frame_names = table_systems(frame_table());
  const auto startup_names = table_systems(startup_table());
  const std::set<std::string> per_frame(frame_names.begin(), frame_names.end());
  const std::set<std::string> at_startup(startup_names.begin(), startup_names.end());
  std::set<std::string> present;
  // A registered system must be named in one of the two tables and be scheduled in the matching
  // schedule. Only per-frame names go into present, so table entries without a registered system
  // are skipped in the order check.
  for (const auto& name : game_systems().names()) {
    if (per_frame.count(name)) {
      EXPECT_TRUE(a.app.update().contains(name)) << name << " is not scheduled";
      present.insert(name);
    } else {
      EXPECT_TRUE(at_startup.count(name)) << name << " has no place in the schedule tables";
      EXPECT_TRUE(a.app.startup().contains(name)) << name << " is not scheduled";
    }
  }
  expect_table_order(frame_table(), order, present);
  const auto pos = positions(order);
  // The lookup with at() throws for a name that is not scheduled, so the systems named below must
  // be present as well as in order.
  auto before = [&](const char* x, const char* y) {
    EXPECT_LT(pos.at(full_name(x)), pos.at(full_name(y))) << x << " must run before " << y;
  };
  before("menu_bg::menu_bg_system", "sim_system");
  before("settings::apply_settings", "set_window_icon");
  before("set_window_icon", "sim_system");
}

TEST(App, StartupSetsTheMarkerLinesInFrontOfTheScene) {
  Assembled a;
  EXPECT_EQ(a.world().resource<engine::render::GizmoConfig>().depth_bias, 0.0f);
  a.app.run_startup();
  const auto& config = a.world().resource<engine::render::GizmoConfig>();
  EXPECT_EQ(config.depth_bias, -1.0f);
  EXPECT_TRUE(config.enabled);
  // Compared with a freshly built config, so start-up has to leave the line width at its default.
  EXPECT_EQ(config.line_width, engine::render::GizmoConfig{}.line_width);
}

TEST(App, TheMenuBattleRunsInTheMenuAndTheSimulationStepInAMatch) {
  Assembled a;
  auto& w = a.world();
  // This reference is kept across the frames, so each check reads the time left by the latest one.
  auto& game = w.resource<GameRes>();
  a.app.run_startup();

  a.app.run_frame(0.1f);  // menu: the battle steps itself
  EXPECT_NEAR(game.sim.time, 0.1f, 1e-5f);
  const auto cam_after_menu = w.resource<input::CamState>();
  EXPECT_EQ(cam_after_menu.target_distance, 120.0f);  // drifting to the fight

  w.resource<Phase>() = Phase::Playing;  // a match: only the simulation step ticks
  a.app.run_frame(0.1f);
  // One step of 0.1 on top of the menu's 0.1. Had the menu battle stepped too, the time would be
  // 0.3.
  EXPECT_NEAR(game.sim.time, 0.2f, 1e-5f);
  EXPECT_EQ(w.resource<input::CamState>().target_distance, 120.0f);

  w.resource<Paused>().value = true;
  a.app.run_frame(0.1f);
  EXPECT_NEAR(game.sim.time, 0.2f, 1e-5f);

  // The pause is lifted first, so that the decided phase alone has to hold the clock at 0.2.
  w.resource<Paused>().value = false;
  w.resource<Phase>() = Phase::Over;
  a.app.run_frame(0.1f);
  EXPECT_NEAR(game.sim.time, 0.2f, 1e-5f);
  EXPECT_EQ(game.match_counter, 1u);
}

}  // namespace
}  // namespace brunvalder::startup
