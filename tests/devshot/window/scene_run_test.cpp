// The developer harness in the real program under the test display: a chosen
// set of scenes run to their own end, each in a fresh application-data and
// home folder. The pictures must exist at the window's size and show a
// scene (not a flat colour), the frame-rate log and the scene's test lines
// must appear. Without the switch the program ignores every harness variable.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "devshot/scene_run.h"
#include "updater/package_builder.h"
#include "web/sha256.h"
#include "web/test_server.h"

namespace brunvalder::devshot {
namespace {

namespace fs = std::filesystem;
using namespace scene_run;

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
      {"LeaveAndResume", "zurueck", {}, {"_menue.png", "_spiel.png"},
       {"TEST vor MENÜ: Spielzeit ", "TEST im Menü: Phase Menu, beiseitegelegt: true", "TEST zurück: Phase Playing, "},
       2},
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
