// The harness's frame: the switch, the scene word, the frame-rate log and the
// shared steps.
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <limits>
#include <sstream>

#include "devshot/scenes.h"
#include "devshot/steps.h"
#include "harness.h"
#include "sim/new_game.h"

namespace brunvalder::devshot {
namespace {

using testing::Harness;
using testing::SceneEnv;

// Captures std::cout while it lives.
class CoutCapture {
 public:
  CoutCapture() : old_(std::cout.rdbuf(out_.rdbuf())) {}
  // Runs before out_ is destroyed, so std::cout is never left pointing at a dead buffer.
  ~CoutCapture() { std::cout.rdbuf(old_); }
  std::string text() const { return out_.str(); }

 private:
  // Must stay declared before old_: members are initialised in declaration order, and old_'s
  // initialiser already uses out_'s buffer.
  std::ostringstream out_;
  std::streambuf* old_;
};

// Without the switch the game is left exactly as it is, whatever else is set.
TEST(DevshotSwitch, WithoutTheSwitchNothingHappens) {
  // Two ways of being switched off: the variable is unset, or it holds bytes that are not valid
  // UTF-8.
  for (std::optional<std::string> shot : {std::optional<std::string>(), std::optional<std::string>("\xff\xfe")}) {
    SceneEnv env(shot, "vier");
    bvtest::EnvVar fps(kFpsLogVar, "1"), kind(kKindVar, "Held"), map(kMapVar, "Nordmark");
    Harness h;
    install_game(h.world(), quick_start(0, 2, AiSettings{}, 5, maps::builtin_maps()[0]));
    // Has to follow install_game, which itself sets the phase to Playing. Menu is then a value
    // that a stray scene step would disturb.
    h.world().resource<Phase>() = Phase::Menu;
    h.advance_game = false;
    const size_t units = h.sim().units.size();
    CoutCapture out;
    h.run(0.1f, 30.0f);
    EXPECT_FALSE(h.exited());
    EXPECT_TRUE(h.shots.empty());
    EXPECT_TRUE(out.text().empty()) << out.text();
    EXPECT_EQ(h.state().step, 0u);
    EXPECT_EQ(h.state().clock, 0.0f);
    // The frame-rate log depends on the switch as well: its own variable is "1" here, and still no
    // frame is counted.
    EXPECT_EQ(h.state().fps_frames, 0u);
    EXPECT_EQ(h.state().fps_next, 0.0f);
    // A fresh harness starts at 1 and the install above makes it 2, so a scene installing its own
    // match would show up as 3.
    EXPECT_EQ(h.world().resource<GameRes>().match_counter, 2u);
    EXPECT_EQ(h.world().resource<Phase>(), Phase::Menu);
    EXPECT_EQ(h.sim().units.size(), units);
    EXPECT_TRUE(h.sim().selection.empty());
    const auto& cam = h.world().resource<input::CamState>();
    EXPECT_EQ(cam.distance, input::CamState{}.distance);
    EXPECT_EQ(cam.pitch, input::CamState{}.pitch);
  }
}

// An empty prefix still counts as switched on; only the part before the underscore is missing from
// the name.
TEST(DevshotSwitch, AnEmptyPrefixNamesPicturesInTheWorkingFolder) {
  SceneEnv env("", "vier");
  Harness h;
  h.run(0.1f, 10.0f);
  ASSERT_EQ(h.shots.size(), 1u);
  EXPECT_EQ(h.shots[0].path, "_vier.png");
}

TEST(DevshotSwitch, ThePrefixMayHoldAFolder) {
  // The prefix is joined to "_updates.png" as plain text, so "bilder" is the folder and "probe"
  // begins the file name.
  SceneEnv env("bilder/probe", "updates");
  Harness h;
  h.run(0.1f, 10.0f);
  ASSERT_EQ(h.shots.size(), 1u);
  EXPECT_EQ(h.shots[0].path, "bilder/probe_updates.png");
}

TEST(DevshotSwitch, SceneWords) {
  // An unknown word gives the fallback scene, which the near misses below are compared with.
  const SceneFn orks = scene_for(std::string_view("irgendwas"));
  EXPECT_EQ(scene_for(std::nullopt), &scene_default);
  EXPECT_EQ(scene_for(std::string_view("vier")), &scene_vier);
  EXPECT_EQ(scene_for(std::string_view("acht")), &scene_acht);
  // A known word without a function: null here means that no scene runs, unlike an unknown word,
  // which gets the fallback.
  EXPECT_EQ(scene_for(std::string_view("zurueck")), nullptr);
  // Words match exactly, by case, blanks and spelling. The empty word also falls back, while an
  // unset one gives scene_default.
  for (std::string_view near_miss : {"Vier", "vier ", " vier", "", "Menschen", "zurück", "Zurueck"})
    EXPECT_EQ(scene_for(near_miss), orks) << "'" << near_miss << "'";
  EXPECT_NE(scene_for(std::string_view("menschen")), orks);
  EXPECT_NE(scene_for(std::string_view("elfen")), orks);
  // Every word of the table leads to its own entry.
  for (const SceneEntry& e : scene_table()) EXPECT_EQ(scene_for(e.word), e.run) << e.word;
}

TEST(DevshotSwitch, TheClockRunsOnlyWhileSwitchedOn) {
  SceneEnv env("x", "hintergrund");
  Harness h;
  for (int i = 0; i < 10; ++i) h.frame(0.25f);
  EXPECT_FLOAT_EQ(h.state().clock, 2.5f);
  {
    // The switch goes away under a running harness, so it has to be looked up again after the
    // start. Otherwise these ten frames would bring the clock to 5.0.
    bvtest::EnvVar off(kShotVar, std::nullopt);
    for (int i = 0; i < 10; ++i) h.frame(0.25f);
  }
  EXPECT_FLOAT_EQ(h.state().clock, 2.5f);
}

// ---------------------------------------------------------------- frame rate

TEST(DevshotFps, LineText) {
  EXPECT_EQ(fps_line(1, 1.0f / 60.0f, 1.0f / 60.0f, 116), "FPS 60  schlechtestes Bild 16.7 ms  Einheiten 116");
  // 50 frames in 5 s make 10 per second, and the worst frame of 0.25 s is printed as 250.0 ms.
  EXPECT_EQ(fps_line(50, 5.0f, 0.25f, 0), "FPS 10  schlechtestes Bild 250.0 ms  Einheiten 0");
  EXPECT_EQ(fps_line(1, 0.0f, 0.0f, 3), "FPS 10000  schlechtestes Bild 0.0 ms  Einheiten 3");  // no division by zero
  EXPECT_EQ(fps_line(3, 0.4f, 0.2f, 1), "FPS 8  schlechtestes Bild 200.0 ms  Einheiten 1");  // 7.5 rounds up
}

TEST(DevshotFps, FirstLineAtOnceThenEveryFiveSeconds) {
  DevState s;
  Sim sim;
  for (UnitKind k : {kind::Worker, kind::Hq, kind::Fighter, kind::Refinery}) {
    Unit u;
    u.kind = k;
    sim.units.push_back(u);
  }
  // Index 2 is the fighter. With it dead, and the HQ and refinery left out of the count, only the
  // worker remains as "Einheiten 1".
  sim.units[2].alive = 0;
  std::ostringstream out;
  fps_frame(s, 0.5f, sim, out);
  EXPECT_EQ(out.str(), "FPS 2  schlechtestes Bild 500.0 ms  Einheiten 1\n");  // one frame counted
  EXPECT_EQ(s.fps_frames, 0u);
  // This is time still to go, not a clock reading: the first line came at 0.5 s, and the next is
  // due 5.0 s after it, at 5.5 s.
  EXPECT_EQ(s.fps_next, 5.0f);
  out.str("");
  for (int i = 0; i < 9; ++i) fps_frame(s, 0.5f, sim, out);
  // Nine frames of 0.5 s and this one make 4.75 s, just short of the next line.
  fps_frame(s, 0.25f, sim, out);  // the worst frame so far was 0.5
  EXPECT_EQ(out.str(), "");
  // Reaches 5.0 s exactly, as these frame times have no rounding error. Eleven frames in 5 s are
  // 2.2, printed as 2.
  fps_frame(s, 0.25f, sim, out);
  EXPECT_EQ(out.str(), "FPS 2  schlechtestes Bild 500.0 ms  Einheiten 1\n");
  // The worst frame starts again after each line.
  out.str("");
  // 0.1f is not exact, so fifty frames may end just short of 5 s; the 51st is a spare. The rate
  // rounds to 10 either way.
  for (int i = 0; i < 51 && out.str().empty(); ++i) fps_frame(s, 0.1f, sim, out);
  EXPECT_EQ(out.str(), "FPS 10  schlechtestes Bild 100.0 ms  Einheiten 1\n");
}

TEST(DevshotFps, NotANumberLeavesTheWorstFrame) {
  DevState s;
  // Keeps a line from falling due, since printing one would reset the worst frame and the frame
  // count checked below.
  s.fps_next = 10.0f;
  s.fps_worst = 0.2f;
  std::ostringstream out;
  fps_frame(s, std::numeric_limits<float>::quiet_NaN(), Sim{}, out);
  EXPECT_EQ(s.fps_worst, 0.2f);
  EXPECT_EQ(s.fps_frames, 1u);
}

TEST(DevshotFps, ZeroFrameTimeWithALineDue) {
  DevState s;
  std::ostringstream out;
  // A new state has 0 s to go, so a line is due even though this frame adds no time.
  fps_frame(s, 0.0f, Sim{}, out);
  EXPECT_EQ(out.str(), "FPS 10000  schlechtestes Bild 0.0 ms  Einheiten 0\n");
}

TEST(DevshotFps, TheSystemPrintsOnlyWithTheVariableAsText) {
  struct Case {
    // An empty value still turns the log on. "\xc3" does not, being a UTF-8 lead byte without its
    // second byte.
    std::optional<std::string> value;
    size_t lines;
  } cases[] = {{"1", 3}, {"", 3}, {std::nullopt, 0}, {"\xc3", 0}};
  for (const auto& c : cases) {
    SceneEnv env("x", "hintergrund");
    bvtest::EnvVar fps(kFpsLogVar, c.value);
    Harness h;
    CoutCapture out;
    for (int i = 0; i < 110; ++i) h.frame(0.1f);  // 11 s: lines at 0.1, 5.1 and 10.1 s
    const std::string text = out.text();
    EXPECT_EQ(size_t(std::count(text.begin(), text.end(), '\n')), c.lines) << text;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
      EXPECT_EQ(line, "FPS 10  schlechtestes Bild 100.0 ms  Einheiten 0");
  }
}

// ---------------------------------------------------------------- shared steps

TEST(DevshotSteps, InstallGameReplacesTheMatchAndKeepsTheParkedOne) {
  Harness h;
  // Taken before install_game and read after it, so the match has to be replaced inside the same
  // resource.
  auto& game = h.world().resource<GameRes>();
  game.parked = std::make_unique<ParkedGame>();
  game.parked->sim.time = 42.0f;
  h.world().resource<Paused>().value = true;
  Sim next;
  next.time = 7.0f;
  install_game(h.world(), std::move(next));
  EXPECT_EQ(game.match_counter, 2u);
  EXPECT_EQ(game.sim.time, 7.0f);
  ASSERT_TRUE(game.parked);
  EXPECT_EQ(game.parked->sim.time, 42.0f);
  EXPECT_EQ(h.world().resource<Phase>(), Phase::Playing);
  EXPECT_FALSE(h.world().resource<Paused>().value);
}

TEST(DevshotSteps, ResetInputCameraAndExit) {
  Harness h;
  auto& in = h.world().resource<input::InputState>();
  in.inspected = 3;
  in.order_cue = input::kCueAttack;
  in.groups[2] = {1, 2};
  in.build_kind = kind::Hq;
  reset_input(h.world());
  EXPECT_FALSE(in.inspected);
  EXPECT_EQ(in.order_cue, input::kCueNone);
  EXPECT_TRUE(in.groups[2].empty());
  EXPECT_EQ(in.build_kind, input::kNoPlacement);

  auto& cam = h.world().resource<input::CamState>();
  // place_camera has no argument for the limit, so this odd value must survive the call.
  cam.limit = 123.0f;
  place_camera(h.world(), 1, 2, 3, 0.4f, 0.5f, 60);
  EXPECT_EQ(cam.focus, glm::vec3(1, 2, 3));
  EXPECT_EQ(cam.yaw, 0.4f);
  EXPECT_EQ(cam.pitch, 0.5f);
  EXPECT_EQ(cam.distance, 60.0f);
  // The single argument 60 goes into both distances, so they agree right after the call.
  EXPECT_EQ(cam.target_distance, 60.0f);
  EXPECT_EQ(cam.limit, 123.0f);

  send_exit(h.world());
  EXPECT_TRUE(h.world().resource<ecs::AppExit>().requested);
  EXPECT_EQ(h.world().resource<ecs::AppExit>().code, 0);
}

TEST(DevshotSteps, TheExitIsSentAgainEveryFrame) {
  SceneEnv env("x", "updates");
  Harness h;
  h.run(0.1f, 10.0f);
  ASSERT_TRUE(h.exited());
  // Wipes the request already made; the next frame has to raise it again by itself.
  h.world().resource<ecs::AppExit>() = {};
  h.frame(0.1f);
  EXPECT_TRUE(h.world().resource<ecs::AppExit>().requested);
}

}  // namespace
}  // namespace brunvalder::devshot
