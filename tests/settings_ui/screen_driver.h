// A driver for screen tests of the real game: it assembles the application
// as the program does, opens its window on the test display, and plays a
// script of steps, one step every few frames. Steps push real SDL mouse and
// keyboard events (taken up by the window layer in the next frame, as the
// player's would be) at the laid-out positions of buttons, and ask the
// window layer for screenshots; only the frames that take one are drawn
// (test_support/fast_forward.h). The game's folders (settings, asset root
// with its map folder) are a fresh temporary folder.
#pragma once

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/ecs/app.h"
#include "engine/ui/ui.h"
#include "engine/window/window.h"
#include "settings/test_env.h"
#include "shell/app.h"
#include "test_support/fast_forward.h"

namespace bvtest {

namespace bv = brunvalder;
namespace ecs = brunvalder::ecs;

class ScreenDriver {
 public:
  // `name` names the folder of the screenshots below the build's "shots".
  explicit ScreenDriver(const std::string& name)
      : shots_(fs::path(BV_BINARY_DIR) / "shots" / name),
        appdata_("APPDATA", (root_.path() / "appdata").string()),
        asset_var_("BRUNVALDER_ASSET_ROOT", root_.path().string()),
        user_("USERNAME", std::string("Tester")) {
    fs::create_directories(shots_);
    fs::create_symlink(fs::path(BV_BINARY_DIR) / "assets", root_.path() / "assets");
    bvtest::reset_keymap();
    bv::engine::window::RunnerConfig config;
    config.title = bv::startup::kWindowTitle;
    config.width = bv::startup::kWindowWidth;
    config.height = bv::startup::kWindowHeight;
    config.vsync = false;
    config.fixed_delta = 1.0f / 60.0f;
    config.max_frames = 5000;  // a guard against a script that never ends
    bv::engine::window::install_window_runner(app_, config);
    bv::startup::AppOptions options;
    options.asset_root = root_.path();
    options.seed = 4242;
    bv::startup::assemble_app(app_, options);
    app_.add_update(ecs::Group::single("bvtest::screen_driver", [this](ecs::World& w) { frame(w); }));
    draw_only_checked_frames(app_.world());
  }
  ~ScreenDriver() { bvtest::reset_keymap(); }

  ecs::World& world() { return app_.world(); }
  const fs::path& asset_root() const { return root_.path(); }
  fs::path settings_file() const { return root_.path() / "appdata" / "Brunvalder" / "einstellungen.txt"; }
  fs::path shot_path(const std::string& name) const { return shots_ / (name + ".png"); }

  // Adds a step; the next one runs `wait` frames later.
  void step(std::function<void(ecs::World&)> f, int wait = 3) { script_.push_back({std::move(f), wait}); }

  // Runs the game until the script has ended; the runner's exit code.
  int run() {
    step([](ecs::World& w) { w.resource<ecs::AppExit>().requested = true; }, 0);
    return app_.run();
  }

  // ---- Input (from inside a step) ----

  // Centre of a laid-out node in window pixels (the scale factor is 1).
  static glm::vec2 centre(ecs::World& w, ecs::Entity e) {
    const auto* cn = w.get<bv::engine::ui::ComputedNode>(e);
    EXPECT_TRUE(cn && cn->visible) << "the node is not on screen";
    if (!cn) return {-1, -1};
    return {cn->x + cn->w / 2, cn->y + cn->h / 2};
  }

  void click_at(glm::vec2 p, uint8_t button = SDL_BUTTON_LEFT) {
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = static_cast<Sint32>(p.x);
    motion.motion.y = static_cast<Sint32>(p.y);
    SDL_PushEvent(&motion);
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = button;
    down.button.state = SDL_PRESSED;
    down.button.x = motion.motion.x;
    down.button.y = motion.motion.y;
    SDL_PushEvent(&down);
    SDL_Event up = down;
    up.type = SDL_MOUSEBUTTONUP;
    up.button.state = SDL_RELEASED;
    next_frame_.push_back(up);
  }
  void click(ecs::World& w, ecs::Entity e) { click_at(centre(w, e)); }

  void key(SDL_Scancode scancode, SDL_Keycode sym, const char* text = nullptr) {
    SDL_Event down{};
    down.type = SDL_KEYDOWN;
    down.key.state = SDL_PRESSED;
    down.key.keysym.scancode = scancode;
    down.key.keysym.sym = sym;
    SDL_PushEvent(&down);
    if (text) {
      SDL_Event t{};
      t.type = SDL_TEXTINPUT;
      std::snprintf(t.text.text, sizeof t.text.text, "%s", text);
      SDL_PushEvent(&t);
    }
    SDL_Event up = down;
    up.type = SDL_KEYUP;
    up.key.state = SDL_RELEASED;
    next_frame_.push_back(up);
  }
  // Lower-case ASCII letters and digits, as typed on a US layout.
  void type(const std::string& text) {
    for (const char c : text) {
      const char s[2] = {c, 0};
      if (c >= 'a' && c <= 'z')
        key(static_cast<SDL_Scancode>(SDL_SCANCODE_A + (c - 'a')), c, s);
      else if (c >= '1' && c <= '9')
        key(static_cast<SDL_Scancode>(SDL_SCANCODE_1 + (c - '1')), c, s);
      else
        ADD_FAILURE() << "cannot type " << c;
    }
  }

  void shot(ecs::World& w, const std::string& name) {
    fs::remove(shot_path(name));
    bv::engine::window::request_screenshot(w, shot_path(name).string());
  }

  // The first entity with component T that `match` accepts.
  template <class T, class F>
  static ecs::Entity find(ecs::World& w, F&& match) {
    ecs::Entity found = ecs::Entity::null();
    w.query<T>().each([&](ecs::Entity e, T& t) {
      if (found.is_null() && match(t)) found = e;
    });
    EXPECT_FALSE(found.is_null()) << "no such entity";
    return found;
  }

 private:
  struct Step {
    std::function<void(ecs::World&)> run;
    int wait;
  };

  void frame(ecs::World& w) {
    for (auto& ev : next_frame_) SDL_PushEvent(&ev);
    next_frame_.clear();
    if (wait_ > 0) {
      --wait_;
      return;
    }
    if (next_ >= script_.size()) return;
    Step& s = script_[next_++];
    s.run(w);
    wait_ = s.wait;
  }

  TempDir root_;
  fs::path shots_;
  EnvVar appdata_, asset_var_, user_;
  ecs::App app_;
  std::vector<Step> script_;
  std::vector<SDL_Event> next_frame_;
  size_t next_ = 0;
  int wait_ = 5;  // the first frames: fonts load, the tree is laid out
};

}  // namespace bvtest
