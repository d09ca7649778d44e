// A driver for playing the real game in tests: it assembles the application
// as the program does, opens its window on the test display, starts a match
// in place of the menu, and runs a script. A script step either acts once
// (pushing real SDL mouse and keyboard events, which the window layer takes
// up at the start of the next frame, as the player's would be) or waits,
// frame by frame, until a condition holds; a wait that runs out of frames
// fails the test and ends the run.
//
// The driver's own system runs after the simulation step, so positions it
// reads are the ones the input system sees when the events arrive. Only the
// frames that take a screenshot are drawn (test_support/fast_forward.h).
//
// BVTEST_STEPS (any value) logs every finished step.
#pragma once

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/ecs/app.h"
#include "engine/window/window.h"
#include "input/system/systems.h"
#include "phase/phase.h"
#include "settings/settings.h"
#include "settings/test_env.h"
#include "shell/app.h"
#include "sim/sim.h"
#include "test_support/fast_forward.h"

namespace bvtest {

namespace bv = brunvalder;
namespace ecs = brunvalder::ecs;

struct MatchConfig {
  std::string name;                   // folder of the screenshots below the build's "shots"
  uint32_t width = 1600, height = 900;
  float frame_time = 1.0f / 30.0f;    // every frame lasts this long
  uint64_t max_frames = 6000;         // a guard against a script that never ends
  float min_frame_seconds = 0.0f;     // real frames last at least this long (a loaded machine)
};

class MatchDriver {
 public:
  explicit MatchDriver(const MatchConfig& config)
      : min_frame_(config.min_frame_seconds),
        shots_(fs::path(BV_BINARY_DIR) / "shots" / config.name),
        appdata_("APPDATA", (root_.path() / "appdata").string()),
        asset_var_("BRUNVALDER_ASSET_ROOT", root_.path().string()),
        user_("USERNAME", std::string("Tester")) {
    fs::create_directories(shots_);
    fs::create_symlink(fs::path(BV_BINARY_DIR) / "assets", root_.path() / "assets");
    reset_keymap();
    bv::engine::window::RunnerConfig rc;
    rc.title = bv::startup::kWindowTitle;
    rc.width = config.width;
    rc.height = config.height;
    rc.vsync = false;
    rc.resizable = false;
    rc.fixed_delta = config.frame_time;
    rc.max_frames = config.max_frames;
    bv::engine::window::install_window_runner(app_, rc);
    bv::startup::AppOptions options;
    options.asset_root = root_.path();
    options.seed = 4242;
    bv::startup::assemble_app(app_, options);
    app_.add_update(ecs::Group::single("bvtest::match_driver", [this](ecs::World& w) { frame(w); })
                        .after("brunvalder::sim_system")
                        .after(bv::input::kCameraSystem));
    draw_only_checked_frames(app_.world());
  }
  ~MatchDriver() { reset_keymap(); }

  ecs::World& world() { return app_.world(); }
  fs::path shot_path(const std::string& name) const { return shots_ / (name + ".png"); }

  // The match replaces the menu battle; the camera looks at (x, z).
  void start_match(bv::Sim sim, float x, float z) {
    ecs::World& w = world();
    w.resource<bv::GameRes>().replace(std::move(sim));
    w.insert_resource(bv::Phase::Playing);
    auto& cam = w.resource<bv::input::CamState>();
    cam.focus = {x, 0.0f, z};
  }

  // ---- The script ----

  // Runs `f` once, then lets `wait` frames pass.
  void act(std::string what, std::function<void(ecs::World&)> f, int wait = 2) {
    script_.push_back({std::move(what), [f = std::move(f)](ecs::World& w) {
                         f(w);
                         return true;
                       },
                       1, wait});
  }
  // Waits until `done` holds, at most `budget` frames.
  void until(std::string what, std::function<bool(ecs::World&)> done, int budget) {
    script_.push_back({std::move(what), std::move(done), budget, 0});
  }
  // Runs the game until the script has ended; the runner's exit code.
  int run() {
    act("end", [](ecs::World& w) { w.resource<ecs::AppExit>().requested = true; }, 0);
    const int code = app_.run();
    EXPECT_TRUE(failed_.empty()) << failed_;
    EXPECT_EQ(next_, script_.size()) << "the script did not run to its end";
    return code;
  }

  // ---- Input (from inside a step) ----

  // Where a world point is on the screen this frame.
  glm::vec2 screen_of(ecs::World& w, glm::vec3 p) {
    const auto view = bv::input::main_view(w);
    const auto s = view ? view->to_screen(p) : std::nullopt;
    EXPECT_TRUE(s) << "the point is not in view";
    return s.value_or(glm::vec2(-1.0f));
  }

  void move_to(glm::vec2 p) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = static_cast<Sint32>(p.x);
    e.motion.y = static_cast<Sint32>(p.y);
    e.motion.xrel = e.motion.x - cursor_.x;
    e.motion.yrel = e.motion.y - cursor_.y;
    cursor_ = {e.motion.x, e.motion.y};
    SDL_PushEvent(&e);
  }
  void button(uint8_t b, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = b;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = cursor_.x;
    e.button.y = cursor_.y;
    SDL_PushEvent(&e);
  }
  // Press and release reach the game in the same frame: the click sees the
  // world exactly as this step does.
  void click(glm::vec2 p, uint8_t b = SDL_BUTTON_LEFT) {
    move_to(p);
    button(b, true);
    button(b, false);
  }
  void wheel(int steps) {
    for (int i = 0; i < std::abs(steps); ++i) {
      SDL_Event e{};
      e.type = SDL_MOUSEWHEEL;
      e.wheel.y = steps > 0 ? 1 : -1;
      e.wheel.preciseY = static_cast<float>(e.wheel.y);
      e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
      SDL_PushEvent(&e);
    }
  }
  void key(SDL_Scancode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = code;
    e.key.keysym.sym = SDL_GetKeyFromScancode(code);
    SDL_PushEvent(&e);
  }
  // Down now, up in the next frame.
  void tap(SDL_Scancode code) {
    key(code, true);
    SDL_Event up{};
    up.type = SDL_KEYUP;
    up.key.state = SDL_RELEASED;
    up.key.keysym.scancode = code;
    up.key.keysym.sym = SDL_GetKeyFromScancode(code);
    next_frame_.push_back(up);
  }
  static SDL_Scancode letter(char c) { return static_cast<SDL_Scancode>(SDL_SCANCODE_A + (c - 'A')); }

  // A left-button drag from a to b over three frames.
  void drag(std::string what, std::function<std::pair<glm::vec2, glm::vec2>(ecs::World&)> corners) {
    auto box = std::make_shared<std::pair<glm::vec2, glm::vec2>>();
    act(what + ": press", [this, box, corners](ecs::World& w) {
      *box = corners(w);
      move_to(box->first);
      button(SDL_BUTTON_LEFT, true);
    }, 0);
    act(what + ": move", [this, box](ecs::World&) { move_to(0.5f * (box->first + box->second)); }, 0);
    act(what + ": release", [this, box](ecs::World&) {
      move_to(box->second);
      button(SDL_BUTTON_LEFT, false);
    });
  }

  void shot(ecs::World& w, const std::string& name) {
    fs::remove(shot_path(name));
    bv::engine::window::request_screenshot(w, shot_path(name).string());
  }

 private:
  struct Step {
    std::string what;
    std::function<bool(ecs::World&)> run;
    int budget;
    int wait;
  };

  // With BVTEST_STEPS set, each finished step is logged with its frames and
  // wall time (slow software rendering shows up here).
  void log_step(const Step& s, ecs::World& w) {
    const auto now = std::chrono::steady_clock::now();
    std::fprintf(stderr, "step \"%s\": %d frames, %.1f s, at frame %llu\n", s.what.c_str(), spent_ + 1,
                 std::chrono::duration<double>(now - step_clock_).count(),
                 static_cast<unsigned long long>(w.resource<ecs::Time>().frame));
    step_clock_ = now;
  }

  void frame(ecs::World& w) {
    step_frame(w);
    if (min_frame_ > 0.0f) {
      // The rest of the frame is spent here, as on a machine under load;
      // input that arrives meanwhile is read by the next frame.
      const auto until = frame_clock_ + std::chrono::duration<float>(min_frame_);
      std::this_thread::sleep_until(until);
      frame_clock_ = std::chrono::steady_clock::now();
    }
  }

  void step_frame(ecs::World& w) {
    for (auto& ev : next_frame_) SDL_PushEvent(&ev);
    next_frame_.clear();
    if (wait_ > 0) {
      --wait_;
      return;
    }
    if (next_ >= script_.size() || !failed_.empty()) return;
    Step& s = script_[next_];
    if (s.run(w)) {
      if (std::getenv("BVTEST_STEPS")) log_step(s, w);
      wait_ = s.wait;
      ++next_;
      spent_ = 0;
    } else if (++spent_ >= s.budget) {
      failed_ = "step \"" + s.what + "\" did not finish in " + std::to_string(s.budget) + " frames";
      w.resource<ecs::AppExit>().requested = true;
    }
  }

  float min_frame_;
  std::chrono::steady_clock::time_point frame_clock_ = std::chrono::steady_clock::now();
  TempDir root_;
  fs::path shots_;
  EnvVar appdata_, asset_var_, user_;
  ecs::App app_;
  std::vector<Step> script_;
  std::vector<SDL_Event> next_frame_;
  glm::ivec2 cursor_{0, 0};
  size_t next_ = 0;
  int spent_ = 0;
  int wait_ = 5;  // the first frames: set-up, fonts
  std::string failed_;
  std::chrono::steady_clock::time_point step_clock_ = std::chrono::steady_clock::now();
};

}  // namespace bvtest
