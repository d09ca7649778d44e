// The UPDATES panel in the game's window: opened with two local packages and
// an offer online, written to tests/shots/update_panel.png; then the offer is
// downloaded and installed by mouse into a copy of a program folder, whose
// new program is started with the same arguments while the game ends.
#include <gtest/gtest.h>

#include <iostream>

#include "engine/png/pixel_count.h"
#include "engine/png/png.h"
#include "engine/ui/ui.h"
#include "engine/window/push_events.h"
#include "engine/window/window.h"
#include "online/online.h"
#include "settings/paths.h"
#include "settings/settings.h"
#include "settings/test_env.h"
#include "shell/app.h"
#include "shell/scripted_run.h"
#include "test_support/poll.h"
#include "updater/package_builder.h"
#include "updater/system/update_panel.h"
#include "web/sha256.h"
#include "web/test_server.h"

namespace brunvalder::updater {
namespace {

namespace fs = std::filesystem;

using bvtest::push_left_button;
using bvtest::sha256_hex;

// The game's own actions, but installing into and restarting a copy of a
// program folder instead of the test program.
// It notes the game time of the installation and of the restart.
struct CopyFolderActions final : UpdateActions {
  InstallTarget target;
  std::vector<std::string> args;
  ecs::World* world = nullptr;
  std::optional<double> installed_at, restarted_at;
  double game_time() const { return world->resource<ecs::Time>().elapsed; }
  InstallResult install(const fs::path& package) override {
    installed_at = game_time();
    return install_update_package(package, target);
  }
  std::optional<std::string> restart() override {
    restarted_at = game_time();
    return start_successor(target.program_file, args, target.program_dir);
  }
  void refresh(UpdateUi& ui) override { game_actions().refresh(ui); }
  void start_check(online::OnlineState& s) override { game_actions().start_check(s); }
  void start_download(online::OnlineState& s) override { game_actions().start_download(s); }
};

TEST(UpdateShot, ThePanelDownloadsInstallsAndRestarts) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  bvtest::TestWebServer server;
  bvtest::TempDir dir;
  bvtest::EnvVar env_appdata("APPDATA", (dir.path() / "appdata").string());
  bvtest::EnvVar env_server(web::kServerVar, server.base_url());
  bvtest::EnvVar env_home("HOME", (dir.path() / "home").string());
  bvtest::EnvVar env_profile("USERPROFILE", std::nullopt);
  bvtest::EnvVar env_scene(online::kDevSceneVar, std::nullopt);
  bvtest::reset_keymap();
  const fs::path shot = fs::path(BV_BINARY_DIR) / "tests" / "shots" / "update_panel.png";
  fs::create_directories(shot.parent_path());
  fs::remove(shot);

  // Two packages lie in the downloads folder already.
  bvtest::make_package(dir.path() / "home" / "Downloads" / "brunvalder-update-0.3.0.zip",
                       "version=0.3.0\nplatform=linux\nhinweise=Schnellere Wegfindung und zwei neue Karten\n");
  bvtest::make_package(dir.path() / "home" / "Downloads" / "brunvalder-update-0.2.0.zip", bvtest::describe("0.2.0"));

  // The server offers 0.4.0: a new program (a script that notes how it was
  // started) and a data file.
  const fs::path out = dir.path() / "neustart.txt";
  // Written under another name and renamed, so the test never reads half of it.
  const std::string script = "#!/bin/sh\nprintf '%s\\n' \"$PWD\" \"$@\" > \"" + out.string() + ".tmp\"\nmv \"" +
                             out.string() + ".tmp\" \"" + out.string() + "\"\n";
  const fs::path built = dir.path() / "gebaut.zip";
  bvtest::make_package(built, "version=0.4.0\nplatform=linux\nhinweise=Neue Einheiten\n",
                       {{"brunvalder", script, 0100755}, {"daten/neu.txt", "neu"}});
  const std::string zip = bvtest::read_bytes(built);
  server.put_file("brunvalder-update-0.4.0.zip", zip);
  server.put_file("latest.txt", "version=0.4.0\nlinux=brunvalder-update-0.4.0.zip|" + sha256_hex(zip) + "|" +
                                    std::to_string(zip.size()) + "\nhinweise=Neue Einheiten\n");
  // The start-up check's answer waits until the script has read the line
  // shown while it runs.
  server.fault(R"({"path": "/updates/latest.txt", "mode": "hold"})");
  bool released = false;

  // The program folder copy with the old program.
  const fs::path game_dir = dir.path() / "spiel";
  bvtest::write_bytes(game_dir / "brunvalder", "#!/bin/sh\nexit 3\n");
  fs::permissions(game_dir / "brunvalder", fs::perms::owner_all);
  CopyFolderActions actions;
  actions.target = {game_dir, game_dir / "brunvalder"};
  actions.args = {"--fenster", "zweites Argument"};

  ecs::App app;
  startup::AppOptions options;
  options.asset_root = BV_BINARY_DIR;
  options.seed = 3;
  startup::assemble_app(app, options);
  ecs::World& w = app.world();
  w.insert_resource(UpdateActionsRes{&actions});
  actions.world = &w;

  auto button = [&](uint32_t action, uint32_t row) {
    std::pair<float, float> at{-1, -1};
    w.each<UBtn, engine::ui::ComputedNode>([&](ecs::Entity, UBtn& b, engine::ui::ComputedNode& c) {
      if (b.action == action && b.row == row) at = {c.x + c.w / 2, c.y + c.h / 2};
    });
    return at;
  };
  enum class Step { WaitForOffer, Open, Shoot, PressDownload, Release, WaitForDownload, PressInstall, ReleaseInstall, WaitForEnd };
  Step step = Step::WaitForOffer;
  uint64_t wait_until = 0;
  std::vector<std::string> seen;
  const auto run = bvtest::run_scripted(app, std::chrono::seconds(90), [&](ecs::World& world, uint64_t frame) {
    auto& ui = world.resource<UpdateUi>();
    auto& online = world.resource<online::OnlineState>();
    if (seen.empty() || seen.back() != online.status) seen.push_back(online.status);
    switch (step) {
      case Step::WaitForOffer:
        if (!released && online.status == "Suche online nach Updates …") {
          server.release();
          released = true;
        }
        if (online.update) step = Step::Open;
        break;
      case Step::Open:
        refresh_update_list(ui);  // as the menu's UPDATES item does
        wait_until = frame + 3;
        step = Step::Shoot;
        break;
      case Step::Shoot:
        if (frame == wait_until) engine::window::request_screenshot(world, shot.string());
        if (frame > wait_until) step = Step::PressDownload;
        break;
      case Step::PressDownload: {
        const auto [x, y] = button(kDownload, 0);
        push_left_button(x, y, true);
        step = Step::Release;
        break;
      }
      case Step::Release: {
        const auto [x, y] = button(kDownload, 0);
        push_left_button(x, y, false);
        step = Step::WaitForDownload;
        break;
      }
      case Step::WaitForDownload:
        if (!ui.packages.empty() && ui.packages[0].version == "0.4.0") {
          wait_until = frame + 2;  // the rows are laid out anew
          step = Step::PressInstall;
        }
        break;
      case Step::PressInstall:
        if (frame >= wait_until) {
          const auto [x, y] = button(kInstall, 0);
          push_left_button(x, y, true);
          step = Step::ReleaseInstall;
        }
        break;
      case Step::ReleaseInstall: {
        const auto [x, y] = button(kInstall, 0);
        push_left_button(x, y, false);
        step = Step::WaitForEnd;
        break;
      }
      case Step::WaitForEnd: break;  // the panel ends the program
    }
    return false;
  });
  ASSERT_EQ(run.exit_code, 0);
  std::string trail;
  for (const auto& s : seen) trail += "  " + s + "\n";
  ASSERT_FALSE(run.timed_out) << "step " << int(step) << ", status lines:\n" << trail;
  EXPECT_EQ(step, Step::WaitForEnd);
  // The restart came after the countdown, counted in the game's frame time.
  ASSERT_TRUE(actions.installed_at && actions.restarted_at);
  EXPECT_GE(*actions.restarted_at - *actions.installed_at, kRestartDelay - 1e-3);

  // What the player read on the way.
  const auto has = [&](const std::string& line) { return std::find(seen.begin(), seen.end(), line) != seen.end(); };
  EXPECT_TRUE(has("Suche online nach Updates …")) << trail;
  EXPECT_TRUE(has("Online verfügbar: Version 0.4.0 (0.0 MB) – Neue Einheiten")) << trail;
  EXPECT_TRUE(has("Heruntergeladen und geprüft: brunvalder-update-0.4.0.zip. Jetzt INSTALLIEREN drücken.")) << trail;
  const auto& ui = w.resource<UpdateUi>();
  EXPECT_EQ(ui.status, "Version 0.4.0 installiert (2 Dateien). Das Spiel startet neu …");
  EXPECT_EQ(ui.packages.size(), 3u);

  // The download lies verified beside the settings; the copy holds the new
  // program and data, the old program moved aside; the new one ran there.
  EXPECT_EQ(bvtest::read_bytes(settings::updates_dir() / "brunvalder-update-0.4.0.zip"), zip);
  EXPECT_FALSE(fs::exists(settings::updates_dir() / "brunvalder-update-0.4.0.zip.part"));
  EXPECT_EQ(bvtest::read_bytes(game_dir / "brunvalder"), script);
  EXPECT_EQ(bvtest::read_bytes(game_dir / "brunvalder.old"), "#!/bin/sh\nexit 3\n");
  EXPECT_EQ(bvtest::read_bytes(game_dir / "daten" / "neu.txt"), "neu");
  ASSERT_TRUE(bvtest::poll_until([&] { return fs::exists(out); }));
  EXPECT_EQ(bvtest::read_bytes(out), game_dir.string() + "\n--fenster\nzweites Argument\n");

  // The picture: the dimmed window, the panel's accent frame in the middle.
  std::string error;
  const auto png = engine::read_png(shot.string(), &error);
  ASSERT_TRUE(png) << error;
  auto count = [&](int r, int g, int b, int tol, uint32_t x0, uint32_t x1, uint32_t y0, uint32_t y1) {
    return bvtest::count_pixels(*png, {r, g, b}, tol, x0, x1, y0, y1);
  };
  EXPECT_GT(count(43, 133, 66, 4, 420, 1180, 100, 800), 3000u) << "accent frame, title and filled buttons";
  EXPECT_EQ(count(43, 133, 66, 4, 0, 400, 0, 900), 0u) << "nothing of the panel left of it";
  EXPECT_GT(count(255, 217, 128, 12, 420, 1180, 100, 800), 30u) << "the status line";
  std::cout << "Update panel picture: " << shot.string() << "\n";
}

}  // namespace
}  // namespace brunvalder::updater
