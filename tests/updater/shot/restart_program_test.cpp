// The real program in a copy of its folder: it finds the offered update at
// start-up, the developer scene "updates" downloads it and opens the panel,
// INSTALLIEREN is clicked with the X test extension (xdotool), and the
// installed program is started in the folder with the same arguments while
// the old one ends with success.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/ecs/app.h"
#include "settings/test_env.h"
#include "updater/package_builder.h"
#include "updater/panel/fake_actions.h"
#include "updater/system/update_panel.h"
#include "util/process.h"
#include "web/sha256.h"
#include "web/test_server.h"

namespace brunvalder::updater {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using bvtest::run_output;

// Where the first INSTALLIEREN button lies in the window, laid out by the
// same code and fonts as in the game, with the texts the game shows then.
std::pair<float, float> install_button_centre(const fs::path& updates) {
  ecs::World w;
  w.insert_resource(engine::ui::Fonts(std::string(BV_BINARY_DIR) + "/assets"));
  w.insert_resource(engine::ui::Images());
  w.insert_resource(UpdateUi{});
  w.insert_resource(online::OnlineState{});
  w.insert_resource(Phase::Menu);
  bvtest::FakeUpdateActions actions;
  w.insert_resource(UpdateActionsRes{&actions});
  setup_update_ui(w);
  refresh_update_list(w.resource<UpdateUi>(), {updates});
  w.resource<online::OnlineState>().status =
      "Heruntergeladen und geprüft: brunvalder-update-0.2.0.zip. Jetzt INSTALLIEREN drücken.";
  update_ui_system(w);
  engine::ui::update_layout(w);
  std::pair<float, float> at{-1, -1};
  w.each<UBtn, engine::ui::ComputedNode>([&](ecs::Entity, UBtn& b, engine::ui::ComputedNode& c) {
    if (b.action == kInstall && b.row == 0) at = {c.x + c.w / 2, c.y + c.h / 2};
  });
  return at;
}

TEST(RestartProgram, TheInstalledProgramStartsWithTheSameArguments) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display for the mouse";
  if (run_output({"xdotool", "version"}).empty()) GTEST_SKIP() << "xdotool is missing (scripts/install-deps.sh)";

  bvtest::TestWebServer server;
  bvtest::TempDir dir;
  const fs::path game_dir = dir.path() / "spiel";
  const fs::path appdata = dir.path() / "appdata";
  const fs::path noted = dir.path() / "neustart.txt";

  // The copy of the program folder.
  fs::create_directories(game_dir);
  fs::copy_file(fs::path(BV_BINARY_DIR) / "brunvalder", game_dir / "brunvalder");
  fs::create_directory_symlink(fs::path(BV_BINARY_DIR) / "assets", game_dir / "assets");
  const std::string old_program = bvtest::read_bytes(game_dir / "brunvalder");

  // The update: a new program that notes where and how it was started.
  const std::string script = "#!/bin/sh\nprintf '%s\\n' \"$PWD\" \"$@\" > \"$NEUSTART_DATEI\"\n";
  bvtest::make_package(dir.path() / "paket.zip", "version=0.2.0\nplatform=linux\n",
                       {{"brunvalder", script, 0100755}, {"LIESMICH.txt", "Version 0.2.0"}});
  const std::string zip = bvtest::read_bytes(dir.path() / "paket.zip");
  server.put_file("brunvalder-update-0.2.0.zip", zip);
  server.put_file("latest.txt", "version=0.2.0\nlinux=brunvalder-update-0.2.0.zip|" + bvtest::sha256_hex(zip) + "|" +
                                    std::to_string(zip.size()) + "\n");

  // The program, started from another folder with two arguments.
  bvtest::Process game({(game_dir / "brunvalder").string(), "--fenster-test", "zwei Wörter"},
                       {.env = {"APPDATA=" + appdata.string(), "HOME=" + (dir.path() / "home").string(),
                                "BRUNVALDER_SERVER=" + server.base_url(), "BRUNVALDER_DEVSCENE=updates",
                                "NEUSTART_DATEI=" + noted.string()},
                        .cwd = dir.path(),
                        .out = dir.path() / "spiel.log"});
  ASSERT_TRUE(game.started());
  auto ended = [&] { return game.poll().has_value(); };

  // The download arrives and the panel opens with it.
  const fs::path updates = appdata / "Brunvalder" / "updates";
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (!fs::exists(updates / "brunvalder-update-0.2.0.zip") && !ended() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(100ms);
  ASSERT_TRUE(fs::exists(updates / "brunvalder-update-0.2.0.zip")) << game.output();
  std::this_thread::sleep_for(2s);

  const auto [x, y] = install_button_centre(updates);
  ASSERT_GT(x, 0.0f);
  const std::string window = run_output({"xdotool", "search", "--sync", "--name", "^Brunvalder$"});
  ASSERT_FALSE(window.empty());
  const std::string id = window.substr(0, window.find('\n'));
  run_output({"xdotool", "mousemove", "--window", id, std::to_string(int(x)), std::to_string(int(y))});
  std::this_thread::sleep_for(300ms);
  run_output({"xdotool", "click", "--window", id, "1"});

  while (!ended() && std::chrono::steady_clock::now() < deadline + 15s) std::this_thread::sleep_for(100ms);
  ASSERT_TRUE(game.poll()) << "the program did not end";
  EXPECT_EQ(*game.poll(), 0);
  for (int i = 0; i < 100 && !fs::exists(noted); ++i) std::this_thread::sleep_for(50ms);
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(bvtest::read_bytes(noted), game_dir.string() + "\n--fenster-test\nzwei Wörter\n");
  EXPECT_EQ(bvtest::read_bytes(game_dir / "brunvalder"), script);
  EXPECT_EQ(bvtest::read_bytes(game_dir / "brunvalder.old"), old_program);
  EXPECT_EQ(bvtest::read_bytes(game_dir / "LIESMICH.txt"), "Version 0.2.0");
}

}  // namespace
}  // namespace brunvalder::updater
