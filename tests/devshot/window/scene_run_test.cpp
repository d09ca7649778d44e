// The developer harness in the real program under the test display: a chosen
// set of scenes run to their own end, each in a fresh application-data and
// home folder. The pictures must exist at the window's size and show a
// scene (not a flat colour), the frame-rate log and the scene's test lines
// must appear. Without the switch the program ignores every harness variable.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/png/png.h"
#include "settings/test_env.h"
#include "updater/package_builder.h"
#include "util/process.h"
#include "web/sha256.h"
#include "web/test_server.h"

namespace brunvalder::devshot {
namespace {

namespace fs = std::filesystem;

constexpr auto kSceneLimit = std::chrono::seconds(150);

struct GameRun {
  std::optional<int> status;
  std::string out, err;
};

// Runs the game with the harness variables in `dir`; ends it after `limit`.
GameRun run_game(const fs::path& dir, std::vector<std::string> env, std::chrono::seconds limit,
             const std::string& server = "http://127.0.0.1:9") {
  env.push_back("APPDATA=" + (dir / "appdata").string());
  env.push_back("HOME=" + (dir / "home").string());
  env.push_back("BRUNVALDER_SERVER=" + server);
  env.push_back("ALSOFT_DRIVERS=null");
  env.push_back("LIBGL_ALWAYS_SOFTWARE=1");
  fs::create_directories(dir / "home");
  fs::create_directories(dir / "bilder");
  bvtest::Process game({std::string(BV_BINARY_DIR) + "/brunvalder"},
                       {.env = env, .cwd = dir, .out = dir / "out.txt", .err = dir / "err.txt"});
  EXPECT_TRUE(game.started());
  const auto deadline = std::chrono::steady_clock::now() + limit;
  GameRun run;
  while (!(run.status = game.poll()) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  run.out = game.output();
  run.err = bvtest::read_bytes(dir / "err.txt");
  return run;  // a game still running is ended by the Process
}

// A picture of the window that shows something: the window's size, many
// colours and real contrast.
void expect_scene_picture(const fs::path& file) {
  std::string error;
  const auto png = engine::read_png(file.string(), &error);
  ASSERT_TRUE(png) << error;
  EXPECT_EQ(png->width, 1600u) << file;
  EXPECT_EQ(png->height, 900u) << file;
  std::set<uint32_t> colours;
  double sum = 0.0, sum2 = 0.0;
  const size_t pixels = png->rgba.size() / 4;
  for (size_t i = 0; i < png->rgba.size(); i += 4) {
    const uint8_t* p = &png->rgba[i];
    colours.insert(uint32_t(p[0] >> 3) << 10 | uint32_t(p[1] >> 3) << 5 | uint32_t(p[2] >> 3));
    const double l = 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2];
    sum += l;
    sum2 += l * l;
  }
  const double mean = sum / double(pixels);
  const double spread = std::sqrt(std::max(0.0, sum2 / double(pixels) - mean * mean));
  EXPECT_GT(colours.size(), 64u) << file << ": flat picture";
  EXPECT_GT(spread, 6.0) << file << ": no contrast";
}

size_t fps_lines(const std::string& out) {
  static const std::regex line(R"(FPS \d+  schlechtestes Bild \d+\.\d ms  Einheiten \d+)");
  size_t n = 0;
  for (auto it = std::sregex_iterator(out.begin(), out.end(), line); it != std::sregex_iterator(); ++it) ++n;
  return n;
}

struct SceneCase {
  const char* name;                 // of the test
  std::optional<std::string> word;  // BRUNVALDER_DEVSCENE
  std::vector<std::string> env;     // further variables
  std::vector<std::string> pictures;
  std::vector<std::string> lines;   // texts the run must print (standard output or error)
  size_t min_fps_lines = 1;
};

std::vector<SceneCase> scene_cases() {
  return {
      {"DefaultBattle", std::nullopt, {}, {"_1.png", "_2.png", "_3.png", "_4.png"}, {}, 2},
      {"WholeMatch", "vier", {}, {"_vier.png"}, {}, 1},
      {"MeleeCloseUp", "nahkampf", {},
       {"_nahkampf1.png", "_nahkampf3.png", "_nahkampf5.png", "_nahkampf8.png"}, {}, 1},
      {"SoundCue", "ton", {"BRUNVALDER_SFXLOG=1"}, {"_ton.png"}, {"Ton: mensch_angriff"}, 2},
      {"InspectedNodeAndChat", "klick", {}, {"_klick.png"}, {}, 1},
      {"MenuPages", "menue", {"BRUNVALDER_DEVMAP=Lavakessel"}, {"_menue1.png", "_menue2.png", "_menue3.png"}, {}, 2},
      {"CommandCard", "baukarte", {"BRUNVALDER_DEVSELECT=dock", "BRUNVALDER_DEVFACTION=orks"},
       {"_baukarte.png"}, {}, 1},
      {"CampaignMission", "mission", {}, {"_mission.png"}, {}, 2},
  };
}

class DevshotWindow : public ::testing::TestWithParam<size_t> {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (scripts/test.sh runs the tests under Xvfb)";
  }
};

TEST_P(DevshotWindow, SceneRunsToItsEnd) {
  const SceneCase c = scene_cases()[GetParam()];
  bvtest::TempDir dir;
  std::vector<std::string> env = c.env;
  env.push_back("BRUNVALDER_DEVSHOT=bilder/szene");
  env.push_back("BRUNVALDER_FPSLOG=1");
  if (c.word) env.push_back("BRUNVALDER_DEVSCENE=" + *c.word);
  const GameRun run = run_game(dir.path(), env, kSceneLimit);
  ASSERT_EQ(run.status, 0) << "stdout:\n" << run.out << "\nstderr:\n" << run.err;
  for (const auto& p : c.pictures) {
    SCOPED_TRACE(p);
    expect_scene_picture(dir.path() / "bilder" / ("szene" + p));
  }
  EXPECT_GE(fps_lines(run.out), c.min_fps_lines) << run.out;
  for (const auto& l : c.lines)
    EXPECT_NE((run.out + run.err).find(l), std::string::npos) << "missing: " << l << "\n" << run.out << run.err;
  // Keep the pictures for a look: build/tests/shots/devshot/.
  const fs::path keep = fs::path(BV_BINARY_DIR) / "tests" / "shots" / "devshot";
  fs::create_directories(keep);
  for (const auto& p : c.pictures)
    fs::copy_file(dir.path() / "bilder" / ("szene" + p), keep / (std::string(c.word.value_or("start")) + p),
                  fs::copy_options::overwrite_existing);
}

INSTANTIATE_TEST_SUITE_P(Scenes, DevshotWindow, ::testing::Range<size_t>(0, scene_cases().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                           return std::string(scene_cases()[info.param].name);
                         });

// The model export and import of the settings screen: every model written,
// the copied and the broken file in the import folder, three pictures.
TEST_F(DevshotWindow, StlExportAndImport) {
  bvtest::TempDir dir;
  const GameRun run = run_game(dir.path(), {"BRUNVALDER_DEVSHOT=bilder/szene", "BRUNVALDER_DEVSCENE=stl"}, kSceneLimit);
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  for (const char* p : {"_stl1.png", "_stl2.png", "_stl3.png"}) expect_scene_picture(dir.path() / "bilder" / ("szene" + std::string(p)));
  const fs::path models = dir.path() / "appdata" / "Brunvalder" / "Modelle";
  size_t exported = 0;
  for (const auto& e : fs::directory_iterator(models / "Export")) exported += e.path().extension() == ".stl";
  EXPECT_EQ(exported, 63u);
  EXPECT_EQ(bvtest::read_bytes(models / "Import" / "falsch.stl"), "kaputt");
  EXPECT_EQ(bvtest::read_bytes(models / "Import" / "menschen_nahkaempfer.stl"),
            bvtest::read_bytes(models / "Export" / "menschen_schwere_reiterei.stl"));
}

// The UPDATES panel opens by itself in this scene, with the offer of the test
// web server downloaded and verified.
TEST_F(DevshotWindow, UpdatesPanel) {
  bvtest::TempDir dir;
  bvtest::TestWebServer server;
  const fs::path built = dir.path() / "paket.zip";
  bvtest::make_package(built, "version=0.2.0\nplatform=linux\nhinweise=Neue Karten und schnellere Wege\n");
  const std::string zip = bvtest::read_bytes(built);
  server.put_file("brunvalder-update-0.2.0.zip", zip);
  server.put_file("latest.txt", "version=0.2.0\nlinux=brunvalder-update-0.2.0.zip|" + bvtest::sha256_hex(zip) + "|" +
                                    std::to_string(zip.size()) + "\nhinweise=Neue Karten und schnellere Wege\n");
  const GameRun run = run_game(dir.path(), {"BRUNVALDER_DEVSHOT=bilder/szene", "BRUNVALDER_DEVSCENE=updates"},
                           kSceneLimit, server.base_url());
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  expect_scene_picture(dir.path() / "bilder" / "szene_updates.png");
  EXPECT_EQ(bvtest::read_bytes(dir.path() / "appdata" / "Brunvalder" / "updates" / "brunvalder-update-0.2.0.zip"), zip);
  EXPECT_EQ(server.count("GET /updates/latest.txt"), 1u);
}

// Without BRUNVALDER_DEVSHOT the scene, the frame-rate log and the other
// variables change nothing: no picture, no line, no end by itself.
TEST_F(DevshotWindow, WithoutTheSwitchTheGameIgnoresTheHarness) {
  bvtest::TempDir dir;
  const GameRun run = run_game(dir.path(),
                           {"BRUNVALDER_DEVSCENE=vier", "BRUNVALDER_FPSLOG=1", "BRUNVALDER_DEVMIN=0",
                            "BRUNVALDER_DEVKIND=Held"},
                           std::chrono::seconds(12));
  EXPECT_FALSE(run.status) << "the game ended by itself: " << run.err;
  EXPECT_EQ(fps_lines(run.out), 0u) << run.out;
  EXPECT_TRUE(fs::is_empty(dir.path() / "bilder"));
  for (const auto& e : fs::directory_iterator(dir.path())) EXPECT_NE(e.path().extension(), ".png") << e.path();
}

}  // namespace
}  // namespace brunvalder::devshot
