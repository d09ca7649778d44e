// The windowed runner under a real display (Xvfb) or SDL's offscreen driver:
// input reaches the resources, hooks run in order, screenshots, fast-forwarded
// frames, window settings, closing, and the error without a display.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/window/gl.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/window/png.h"
#include "engine/window/window.h"

namespace brunvalder::engine::window {
namespace {

// Without a display the tests use SDL's offscreen driver, which they must name.
void use_display_or_offscreen() {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
}

std::string temp_path(const std::string& name) {
  return (std::filesystem::temp_directory_path() /
          (name + "_" + std::to_string(::getpid()) + ".png"))
      .string();
}

void push_key(Uint32 type, SDL_Scancode sc, SDL_Keycode kc, bool repeat = false) {
  SDL_Event e{};
  e.type = type;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = repeat;
  e.key.keysym.scancode = sc;
  e.key.keysym.sym = kc;
  SDL_PushEvent(&e);
}

void push_text(const char* t) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  SDL_strlcpy(e.text.text, t, sizeof(e.text.text));
  SDL_PushEvent(&e);
}

TEST(WindowRunner, InputHooksScreenshotAndClose) {
  use_display_or_offscreen();
  ecs::App app;
  std::vector<std::string> log;
  std::vector<KeyboardInput> keys_seen;
  bool a_just_pressed = false, left_held = false;
  std::optional<glm::vec2> cursor;
  float wheel = 0.0f;
  const std::string shot = temp_path("bv_runner_shot");

  app.add_startup(ecs::Group::single("startup", [&](ecs::World& w) {
    log.push_back("startup");
    EXPECT_TRUE(w.resource<Window>().created);
  }));
  app.add_update(ecs::Group::single("update", [&](ecs::World& w) {
    const uint64_t frame = w.resource<ecs::Time>().frame;
    log.push_back("update");
    static ecs::EventReader<KeyboardInput> reader;
    static ecs::EventReader<MouseWheel> wheels;
    reader.read(w.resource<ecs::Events<KeyboardInput>>(),
                [&](const KeyboardInput& k) { keys_seen.push_back(k); });
    wheels.read(w.resource<ecs::Events<MouseWheel>>(), [&](const MouseWheel& m) { wheel += m.y; });
    if (frame == 0) {
      push_key(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a);
      push_text("A");
      push_key(SDL_KEYDOWN, SDL_SCANCODE_SPACE, SDLK_SPACE);
      push_text(" ");
      SDL_Event e{};
      e.type = SDL_MOUSEBUTTONDOWN;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = SDL_PRESSED;
      SDL_PushEvent(&e);
      e = SDL_Event{};
      e.type = SDL_MOUSEMOTION;
      e.motion.x = 120;
      e.motion.y = 45;
      SDL_PushEvent(&e);
      e = SDL_Event{};
      e.type = SDL_MOUSEWHEEL;
      e.wheel.y = 2;
      e.wheel.preciseY = 2.0f;
      SDL_PushEvent(&e);
    }
    if (frame == 1) {
      a_just_pressed = w.resource<Keys>().just_pressed(KeyCode::KeyA);
      left_held = w.resource<MouseButtons>().pressed(MouseButton::Left);
      cursor = w.resource<Window>().cursor_position();
      request_screenshot(w, shot);
    }
    if (frame == 2) {
      // Still held, no longer "just" pressed.
      EXPECT_TRUE(w.resource<Keys>().pressed(KeyCode::KeyA));
      EXPECT_FALSE(w.resource<Keys>().just_pressed(KeyCode::KeyA));
      SDL_Event q{};
      q.type = SDL_QUIT;
      SDL_PushEvent(&q);
    }
  }));
  auto& hooks = frame_hooks(app.world());
  hooks.add_gl_init("init", 0, [&](ecs::World&) { log.push_back("gl_init"); });
  hooks.add_after_update("after", 0, [&](ecs::World&) { log.push_back("after_update"); });
  int renders = 0;
  hooks.add_render("render", 0, [&](ecs::World& w) {
    log.push_back("render");
    // The second frame's renderer asks for the overlays' preparation itself
    // (twice): it runs once, there and not again before the overlays.
    if (++renders == 2) {
      prepare_overlays(w);
      prepare_overlays(w);
      log.push_back("render-end");
    }
  });
  hooks.add_prepare_overlay("prepare", 0, [&](ecs::World&) { log.push_back("prepare"); });
  hooks.add_overlay("late", 10, [&](ecs::World&) { log.push_back("overlay10"); });
  hooks.add_overlay("early", -5, [&](ecs::World&) {
    log.push_back("overlay-5");
    // The promised state: default framebuffer, no scissor, no blending.
    GLint fb = -1;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &fb);
    EXPECT_EQ(fb, 0);
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    glEnable(GL_SCISSOR_TEST);
    glScissor(100, 900 - 300, 200, 200);  // GL origin is bottom-left
    glClearColor(1.0f, 0.5f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
  });
  hooks.add_gl_shutdown("down", 0, [&](ecs::World&) { log.push_back("gl_shutdown"); });

  RunnerConfig cfg;
  cfg.vsync = false;
  cfg.max_frames = 50;  // safety net; the quit event ends it on frame 3
  install_window_runner(app, cfg);
  ASSERT_EQ(app.run(), 0);

  EXPECT_EQ(app.world().resource<ecs::Time>().frame, 3u) << "closing ends the loop";
  EXPECT_TRUE(app.world().resource<ecs::AppExit>().requested);
  std::vector<std::string> expected = {"gl_init", "startup"};
  for (const auto& frame : {std::vector<std::string>{"render", "prepare"},
                            std::vector<std::string>{"render", "prepare", "render-end"},
                            std::vector<std::string>{"render", "prepare"}}) {
    expected.insert(expected.end(), {"update", "after_update"});
    expected.insert(expected.end(), frame.begin(), frame.end());
    expected.insert(expected.end(), {"overlay-5", "overlay10"});
  }
  expected.push_back("gl_shutdown");
  EXPECT_EQ(log, expected);

  ASSERT_EQ(keys_seen.size(), 2u);
  EXPECT_EQ(keys_seen[0].key, KeyCode::KeyA);
  EXPECT_EQ(keys_seen[0].logical, Key::Character);
  EXPECT_EQ(keys_seen[0].text, "A");
  EXPECT_EQ(keys_seen[1].logical, Key::Space);
  EXPECT_TRUE(a_just_pressed);
  EXPECT_TRUE(left_held);
  ASSERT_TRUE(cursor.has_value());
  EXPECT_FLOAT_EQ(cursor->x, 120.0f);
  EXPECT_FLOAT_EQ(cursor->y, 45.0f);
  EXPECT_FLOAT_EQ(wheel, 2.0f);

  const auto& results = app.world().resource<ScreenshotResults>().done;
  ASSERT_EQ(results.size(), 1u);
  EXPECT_TRUE(results[0].ok) << results[0].error;
  std::string err;
  auto png = read_png(shot, &err);
  ASSERT_TRUE(png) << err;
  EXPECT_EQ(png->width, 1600u);
  EXPECT_EQ(png->height, 900u);
  auto px = [&](uint32_t x, uint32_t y) {
    const uint8_t* p = &png->rgba[(size_t(y) * png->width + x) * 4];
    return std::vector<int>{p[0], p[1], p[2], p[3]};
  };
  EXPECT_EQ(px(150, 150), (std::vector<int>{255, 128, 0, 255})) << "orange square, top-left origin";
  EXPECT_EQ(px(50, 50), (std::vector<int>{0, 0, 0, 255}));
  EXPECT_EQ(px(1500, 800), (std::vector<int>{0, 0, 0, 255}));
  std::filesystem::remove(shot);
}

// Fast-forwarded frames run their update, input and layout but draw nothing
// in the window, except the frame that asks for a screenshot; the render
// hooks are told so. The screenshot shows that frame's drawing alone.
TEST(WindowRunner, FastForwardedFramesDrawOnlyTheScreenshotFrame) {
  use_display_or_offscreen();
  ecs::App app;
  const std::string shot = temp_path("bv_runner_fast");
  std::vector<std::string> log;
  bool key_seen = false;
  app.add_update(ecs::Group::single("update", [&](ecs::World& w) {
    const uint64_t frame = w.resource<ecs::Time>().frame;
    log.push_back("update");
    if (frame == 0) {
      w.resource<FrameDrawing>().skip = true;
      push_key(SDL_KEYDOWN, SDL_SCANCODE_B, SDLK_b);
    }
    if (frame == 1) key_seen = w.resource<Keys>().just_pressed(KeyCode::KeyB);
    if (frame == 2) request_screenshot(w, shot);
    if (frame == 4) w.resource<ecs::AppExit>().requested = true;
  }));
  auto& hooks = frame_hooks(app.world());
  hooks.add_after_update("after", 0, [&](ecs::World&) { log.push_back("after_update"); });
  hooks.add_render("render", 0, [&](ecs::World& w) {
    log.push_back(w.resource<FrameDrawing>().window_drawn ? "render" : "render-skipped");
  });
  hooks.add_prepare_overlay("prepare", 0, [&](ecs::World&) { log.push_back("prepare"); });
  hooks.add_overlay("overlay", 0, [&](ecs::World& w) {
    log.push_back("overlay");
    // A square whose place moves every frame (the clock has already counted
    // this frame: the screenshot frame's square is the fourth place).
    const auto x = static_cast<GLint>(100 * w.resource<ecs::Time>().frame);
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, 900 - 100, 100, 100);
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
  });

  RunnerConfig cfg;
  cfg.vsync = false;
  cfg.max_frames = 50;
  install_window_runner(app, cfg);
  ASSERT_EQ(app.run(), 0);

  std::vector<std::string> expected;
  for (const bool drawn : {false, false, true, false, false}) {
    expected.insert(expected.end(), {"update", "after_update", drawn ? "render" : "render-skipped", "prepare"});
    if (drawn) expected.push_back("overlay");
  }
  EXPECT_EQ(log, expected);
  EXPECT_TRUE(key_seen) << "input arrives in skipped frames";
  EXPECT_EQ(app.world().resource<FrameDrawing>().skipped, 4u);

  std::string err;
  auto png = read_png(shot, &err);
  ASSERT_TRUE(png) << err;
  auto green = [&](uint32_t x) { return png->rgba[(size_t(50) * png->width + x) * 4 + 1] == 255; };
  EXPECT_TRUE(green(350)) << "the screenshot frame's square";
  EXPECT_FALSE(green(150));
  EXPECT_FALSE(green(250));
  EXPECT_FALSE(green(450));
  std::filesystem::remove(shot);
}

// A slow frame (about 150 ms) holds a whole Ctrl+2 chord and a click after
// which the cursor moved on: the next frame has every event in order, each
// with the modifiers, time and place of its own moment.
TEST(WindowRunner, SlowFrameKeepsEachEventsModifiersTimeAndPlace) {
  use_display_or_offscreen();
  ecs::App app;
  std::vector<ButtonEvent<KeyCode>> keys;
  std::vector<ButtonEvent<MouseButton>> buttons;
  std::optional<glm::vec2> cursor;
  double frame_start = 0.0, frame_end = 0.0;
  app.add_update(ecs::Group::single("update", [&](ecs::World& w) {
    const uint64_t frame = w.resource<ecs::Time>().frame;
    if (frame == 1) {
      frame_start = w.resource<ecs::Time>().elapsed;
      const auto wait = [] { SDL_Delay(30); };
      push_key(SDL_KEYDOWN, SDL_SCANCODE_LCTRL, SDLK_LCTRL);
      wait();
      push_key(SDL_KEYDOWN, SDL_SCANCODE_2, SDLK_2);
      push_key(SDL_KEYUP, SDL_SCANCODE_2, SDLK_2);
      wait();
      push_key(SDL_KEYUP, SDL_SCANCODE_LCTRL, SDLK_LCTRL);
      wait();
      SDL_Event e{};
      e.type = SDL_MOUSEBUTTONDOWN;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = SDL_PRESSED;
      e.button.x = 300;
      e.button.y = 200;
      SDL_PushEvent(&e);
      e.type = SDL_MOUSEBUTTONUP;
      e.button.state = SDL_RELEASED;
      SDL_PushEvent(&e);
      wait();
      e = SDL_Event{};
      e.type = SDL_MOUSEMOTION;
      e.motion.x = 900;
      e.motion.y = 600;
      SDL_PushEvent(&e);
      wait();
    }
    if (frame == 2) {
      frame_end = w.resource<ecs::Time>().elapsed;
      keys = w.resource<Keys>().events();
      buttons = w.resource<MouseButtons>().events();
      cursor = w.resource<Window>().cursor_position();
      w.resource<ecs::AppExit>().requested = true;
    }
  }));
  RunnerConfig cfg;
  cfg.vsync = false;
  cfg.hidden = true;
  cfg.max_frames = 50;
  install_window_runner(app, cfg);
  ASSERT_EQ(app.run(), 0);

  ASSERT_EQ(keys.size(), 4u);
  EXPECT_EQ(keys[1].button, KeyCode::Digit2);
  EXPECT_TRUE(keys[1].down);
  EXPECT_TRUE(keys[1].info.mods.ctrl) << "Ctrl was down when 2 went down";
  EXPECT_FALSE(keys[3].down);
  ASSERT_EQ(buttons.size(), 2u);
  EXPECT_EQ(buttons[0].info.position, glm::vec2(300, 200)) << "where the button went down";
  EXPECT_FALSE(buttons[0].info.mods.ctrl) << "Ctrl was up again";
  ASSERT_TRUE(cursor);
  EXPECT_EQ(*cursor, glm::vec2(900, 600)) << "the cursor moved on";
  // The events lie in order inside the frame's clock interval, spaced as
  // they came (30 ms steps within a frame of about 150 ms).
  EXPECT_GE(keys[0].info.time, frame_start);
  EXPECT_LE(buttons[1].info.time, frame_end);
  EXPECT_GE(keys[3].info.time - keys[0].info.time, 0.05);
  EXPECT_GE(buttons[0].info.time, keys[3].info.time);
}

TEST(WindowRunner, SettingsIconAndClipboard) {
  use_display_or_offscreen();
  ecs::App app;
  std::vector<uint32_t> widths;
  std::string clip;
  app.add_update(ecs::Group::single("settings", [&](ecs::World& w) {
    auto& win = w.resource<Window>();
    const uint64_t frame = w.resource<ecs::Time>().frame;
    widths.push_back(win.physical_width);
    if (frame == 0) {
      std::vector<uint8_t> icon(64 * 64 * 4, 200);
      EXPECT_FALSE(set_window_icon(w, icon.data(), icon.size() - 1, 64, 64));
      EXPECT_TRUE(set_window_icon(w, icon.data(), icon.size(), 64, 64));
      win.mode = WindowMode::BorderlessFullscreen;
      win.vsync = false;
      win.title = "Brunvalder – Test";
      EXPECT_TRUE(set_clipboard_text("Grüße"));
    }
    if (frame == 1) clip = clipboard_text();
    if (frame == 2) {
      SDL_DisplayMode dm{};
      ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &dm), 0);
      EXPECT_EQ(win.physical_width, static_cast<uint32_t>(dm.w)) << "full screen on the display";
    }
    if (frame == 4) win.mode = WindowMode::Windowed;
    if (frame == 8) w.resource<ecs::AppExit>().requested = true;
  }));
  RunnerConfig cfg;
  cfg.vsync = true;
  install_window_runner(app, cfg);
  ASSERT_EQ(app.run(), 0);
  EXPECT_TRUE(app.world().resource<WindowIcon>().applied);
  EXPECT_EQ(clip, "Grüße");
  
  ASSERT_EQ(widths.size(), 9u);
  EXPECT_EQ(widths[0], 1600u);
  EXPECT_EQ(widths.back(), 1600u) << "back to the window's own size";

}

TEST(WindowRunner, MissingDisplayIsAClearError) {
  // Everything that could name a display is removed; SDL would fall back to
  // its offscreen driver, which the runner refuses unless asked for.
  // Without XDG_RUNTIME_DIR, libwayland would complain on its own while SDL
  // looks for a Wayland display: that goes to the log, not to the player.
  for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "XDG_RUNTIME_DIR"}) unsetenv(v);
  SDL_Quit();  // forget a window system an earlier test of this process started
  ecs::App app;
  bool ran = false;
  app.add_startup(ecs::Group::single("startup", [&](ecs::World&) { ran = true; }));
  install_window_runner(app, RunnerConfig{});
  testing::internal::CaptureStderr();
  const int code = app.run();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, 1);
  EXPECT_FALSE(ran);
  EXPECT_NE(err.find("kein Bildschirm"), std::string::npos) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << "only the game's own line:\n" << err;
}

}  // namespace
}  // namespace brunvalder::engine::window
