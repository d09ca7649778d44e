// The LAN page in the game's window while the player looks for games: the
// internet lobby list of the test web server appears beside the LAN games and
// is written to tests/shots/lan_page_internet.png; the menu's UPDATES button
// then opens the UPDATES panel.
#include <gtest/gtest.h>

#include <chrono>
#include <iostream>

#include "engine/png/pixel_count.h"
#include "engine/png/png.h"
#include "engine/ui/ui.h"
#include "engine/window/push_events.h"
#include "engine/window/window.h"
#include "lobbychat/lobbychat.h"
#include "net/net.h"
#include "online/online.h"
#include "settings/settings.h"
#include "settings/test_env.h"
#include "shell/app.h"
#include "shell/scripted_run.h"
#include "ui/components.h"
#include "ui/ui_state.h"
#include "updater/updater.h"
#include "web/test_server.h"

namespace brunvalder::online {
namespace {

namespace fs = std::filesystem;

// Lists a game on the server, in a room the relay holds.
void list_game(bvtest::TestWebServer& server, const std::string& id, const std::string& name, const std::string& map,
               int players, int max, const std::string& version) {
  // The sixteen characters after the first five of the reply name the room, and the listing below
  // sends them as "raum". A reply shorter than five characters makes substr throw, which fails the
  // test here.
  const auto opened = server.request("POST", "/api/relay.php?a=open");
  server.request("POST", "/api/lobby.php",
                 web::form_encode({{"a", "host"}, {"id", id}, {"raum", opened.reply.body.substr(5, 16)}, {"name", name},
                                   {"karte", map}, {"spieler", std::to_string(players)}, {"max", std::to_string(max)},
                                   {"version", version}}));
}

TEST(LanPageShot, InternetGamesBesideTheLanGames) {
  // Without a display SDL is told to draw offscreen; this has to happen before the app is
  // assembled and its window opens.
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  bvtest::TestWebServer server({"--peer-timeout", "600"});  // the listed rooms' hosts never call
  bvtest::TempDir dir;
  // The variables are set before the app is assembled, so that what it reads from them leads to
  // the temporary directory and the test server.
  bvtest::EnvVar env_appdata("APPDATA", dir.path().string());
  bvtest::EnvVar env_home("HOME", dir.path().string());
  bvtest::EnvVar env_server(web::kServerVar, server.base_url());
  bvtest::reset_keymap();
  const fs::path shot = fs::path(BV_BINARY_DIR) / "tests" / "shots" / "lan_page_internet.png";
  fs::create_directories(shot.parent_path());
  // A picture left by an earlier run would otherwise satisfy the read at the end.
  fs::remove(shot);

  list_game(server, "a1", "Anna", "Lavakessel", 2, 4, "0.1.0");
  // The other version makes this the row that must be marked as not matching.
  list_game(server, "b2", "Bruno", "Nebeltal", 1, 8, "0.2.0");
  // WaitForGames does not go on until the lobby chat holds a line, so one is posted beforehand.
  server.request("POST", "/api/treff.php?a=sagen",
                 web::form_encode({{"id", "c1"}, {"name", "Anna"}, {"text", "Mein Spiel steht in der Internet-Lobby!"}}));

  ecs::App app;
  startup::AppOptions options;
  options.asset_root = BV_BINARY_DIR;
  options.seed = 9;
  startup::assemble_app(app, options);
  ecs::World& w = app.world();
  w.resource<settings::Settings>().name = "Cleo";

  // Gives the centre of the visible button with this code and argument, or {-1, -1} while there is
  // none. A button at x = 100 with width 40 is clicked at x = 120.
  auto button = [&](uint8_t code, uint8_t arg) {
    std::pair<float, float> at{-1, -1};
    w.each<brunvalder::ui::UiButton, engine::ui::ComputedNode>(
        [&](ecs::Entity, brunvalder::ui::UiButton& b, engine::ui::ComputedNode& c) {
          if (b.code == code && b.arg == arg && c.visible) at = {c.x + c.w / 2, c.y + c.h / 2};
        });
    return at;
  };
  // Counts text nodes, not occurrences: a node that holds the part twice still adds one.
  auto texts_with = [&](std::string_view part) {
    size_t n = 0;
    w.each<brunvalder::ui::UiText, engine::ui::Text>([&](ecs::Entity, brunvalder::ui::UiText&, engine::ui::Text& t) {
      n += t.value.find(part) != std::string::npos;
    });
    return n;
  };

  enum class Step { Start, PressLan, ReleaseLan, Search, WaitForGames, Shoot, PressUpdates, ReleaseUpdates, Done };
  Step step = Step::Start;
  uint64_t at_frame = 0;
  std::pair<float, float> lan{-1, -1}, updates{-1, -1};
  // Runs once a frame and handles one step each time, so a press and its release fall in different
  // frames. Returning true ends the run; otherwise it lasts until the 90 seconds are over.
  const auto run = bvtest::run_scripted(app, std::chrono::seconds(90), [&](ecs::World& world, uint64_t frame) {
    switch (step) {
      case Step::Start:
        if (frame >= 3) step = Step::PressLan;
        break;
      case Step::PressLan:
        lan = button(brunvalder::ui::act::MenuPage, brunvalder::ui::kPageLan);
        // The button is not laid out yet: the step stays and looks again in the next frame.
        if (lan.first < 0) break;
        bvtest::push_left_button(lan.first, lan.second, true);
        step = Step::ReleaseLan;
        break;
      case Step::ReleaseLan:
        bvtest::push_left_button(lan.first, lan.second, false);
        step = Step::Search;
        break;
      case Step::Search:
        // The click takes effect some time after the release, so the role is set only once the
        // page has changed.
        if (world.resource<brunvalder::ui::UiState>().menu_page != brunvalder::ui::kPageLan) break;
        // What the search button does to the page, without a LAN listener in a test.
        world.resource<brunvalder::ui::UiState>().lobby_role = 2;
        step = Step::WaitForGames;
        break;
      case Step::WaitForGames:
        // The games must have arrived and also stand in the page's texts, since the picture shows
        // the latter. The count is exact: a third game would hold the run here.
        if (world.resource<net::Net>().web_games.size() == 2 && texts_with("Internet: ") == 2 &&
            !world.resource<lobbychat::LobbyChat>().lines.empty()) {
          // Leaves the page time to settle: ready in frame 40, the picture is requested in frame
          // 42 and the step ends in frame 43.
          at_frame = frame + 2;
          step = Step::Shoot;
        }
        break;
      case Step::Shoot:
        // The equality makes this a single request.
        if (frame == at_frame) engine::window::request_screenshot(world, shot.string());
        if (frame > at_frame) step = Step::PressUpdates;
        break;
      case Step::PressUpdates:
        updates = button(brunvalder::ui::act::Updates, 0);
        bvtest::push_left_button(updates.first, updates.second, true);
        step = Step::ReleaseUpdates;
        break;
      case Step::ReleaseUpdates:
        bvtest::push_left_button(updates.first, updates.second, false);
        // Until the panel is open the step stays and pushes the release again.
        if (world.resource<updater::UpdateUi>().open) {
          step = Step::Done;
          return true;
        }
        break;
      case Step::Done: break;
    }
    return false;
  });
  ASSERT_EQ(run.exit_code, 0);
  // The step is printed as its position in the enum, so 4 means the run was stuck in WaitForGames.
  ASSERT_FALSE(run.timed_out) << "step " << int(step) << ": " << w.resource<net::Net>().web_games.size()
                              << " games, " << texts_with("Internet: ") << " shown, status '"
                              << w.resource<net::Net>().web_status << "', chat lines "
                              << w.resource<lobbychat::LobbyChat>().lines.size() << ", list requests "
                              << server.count("GET /api/lobby.php?a=list");

  EXPECT_EQ(texts_with("Internet: Anna · Lavakessel · 2/4 Spieler"), 1u);
  EXPECT_EQ(texts_with("Internet: Bruno · Nebeltal · 1/8 Spieler · Version 0.2.0 (passt nicht)"), 1u);
  // A failed list request would leave its message here.
  EXPECT_TRUE(w.resource<net::Net>().web_status.empty());
  EXPECT_TRUE(w.resource<updater::UpdateUi>().open) << "the menu's UPDATES button opened the panel";
  // Only a lower bound, because the number of requests grows with the length of the run.
  EXPECT_GE(server.count("GET /api/lobby.php?a=list"), 1u);

  std::string error;
  const auto png = engine::read_png(shot.string(), &error);
  // Stops here when the picture is missing or unreadable, before it is dereferenced below.
  ASSERT_TRUE(png) << error;
  EXPECT_GT(bvtest::count_pixels(*png, {43, 133, 66}, 4, 1000, 1600, 500, 900), 100u) << "the lobby chat panel";
  std::cout << "LAN page picture: " << shot.string() << "\n";
}

}  // namespace
}  // namespace brunvalder::online
