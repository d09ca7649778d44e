// The chat in the real application: a single game is opened, lines and
// commands are typed as SDL key and text events, and the window is written
// to tests/shots/chat_panel.png with the chat line open over the history.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "chat/chat.h"
#include "chat/submit.h"
#include "engine/png/png.h"
#include "engine/window/push_events.h"
#include "engine/window/window.h"
#include "input/input.h"
#include "maps/maps.h"
#include "phase/phase.h"
#include "settings/settings.h"
#include "settings/test_env.h"
#include "shell/app.h"
#include "sim/new_game.h"
#include "sim/tables.h"
#include "test_support/fast_forward.h"

namespace brunvalder::chat {
namespace {

namespace fs = std::filesystem;

using bvtest::push_key;

void push_modifier(SDL_Scancode sc, SDL_Keycode kc, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym = {sc, kc, KMOD_NONE, 0};
  SDL_PushEvent(&e);
}

// Text as an input method commits it: pieces of whole characters that fit
// SDL's text event.
void push_text(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    size_t n = 0;
    while (i + n < text.size()) {
      size_t len = 1;
      const auto b = static_cast<unsigned char>(text[i + n]);
      if (b >= 0xF0) len = 4; else if (b >= 0xE0) len = 3; else if (b >= 0xC0) len = 2;
      if (n + len >= SDL_TEXTINPUTEVENT_TEXT_SIZE) break;
      n += len;
    }
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::memcpy(e.text.text, text.data() + i, n);
    SDL_PushEvent(&e);
    i += n;
  }
}

void enter() { push_key(SDL_SCANCODE_RETURN, SDLK_RETURN); }
void tab() { push_key(SDL_SCANCODE_TAB, SDLK_TAB); }
// Opens the line, types the text and sends it.
void say(std::string_view text) {
  enter();
  push_text(text);
  enter();
}

TEST(ChatShot, ThePanelWithItsHistoryInASingleGame) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  bvtest::TempDir appdata;
  bvtest::EnvVar env("APPDATA", appdata.path().string());
  // The picture is of the chat panel alone: the in-game HUD stays hidden.
  bvtest::EnvVar no_hud("BRUNVALDER_NOHUD", "1");
  bvtest::reset_keymap();
  const fs::path shot = fs::path(BV_BINARY_DIR) / "tests" / "shots" / "chat_panel.png";
  fs::create_directories(shot.parent_path());
  fs::remove(shot);

  ecs::App app;
  startup::AppOptions options;
  options.asset_root = BV_BINARY_DIR;
  options.seed = 11;
  startup::assemble_app(app, options);
  ecs::World& w = app.world();
  bvtest::draw_only_checked_frames(w);

  // A single game, opened as the menu's start button opens one.
  auto& s = w.resource<settings::Settings>();
  s.name = "Anna";
  s.konsole = true;
  auto& game = w.resource<GameRes>();
  game.replace(quick_start(faction::Menschen, faction::Orks, s.ki, 11, maps::builtin_maps().front()));
  w.resource<Phase>() = Phase::Playing;
  const Vec2 start = game.sim.starts.front();
  w.resource<input::CamState>().focus = {start.x, 0.0f, start.z};
  const size_t units_before = game.sim.units.size();
  const float gold_before = game.sim.players[0].gold;

  // What to do after each frame; the events reach the next frame's poll.
  constexpr uint64_t kShotFrame = 40;
  std::map<uint64_t, std::function<void()>> script = {
      {2, [] { say("Hallo zusammen! Wer baut die Ölraffinerie?"); }},
      {4, [] { say("/geld 500"); }},
      {6, [] { say("/spawn heiler 3"); }},
      {8, [] { say("/tempo 1e39"); }},
      {10, [] { say("/gegner drache"); }},
      {12, [&w] { post_received_chat(w.resource<ChatState>(), "Bob", "Ich nehme die Orks – bis gleich!"); }},
      {14, [] { say("   "); }},  // a blank line only closes
      {16,
       [] {
         enter();
         push_text("/sp");
         tab();
         tab();
       }},
      {18,
       [] {
         // Shift+Left nine times selects the type word and its space; the
         // caret blinks at the selection's start. Shift is let go a frame
         // later: the chat reads the keys held when it runs.
         push_modifier(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, true);
         for (int i = 0; i < 9; ++i) push_key(SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_LSHIFT);
       }},
      {20, [] { push_modifier(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, false); }},
  };
  engine::window::frame_hooks(w).add_after_update("test::script", 0, [&](ecs::World& world) {
    const uint64_t frame = world.resource<ecs::Time>().frame;
    if (auto it = script.find(frame); it != script.end()) it->second();
    if (frame == kShotFrame) engine::window::request_screenshot(world, shot.string());
    if (frame > kShotFrame) world.resource<ecs::AppExit>().requested = true;
  });

  engine::window::RunnerConfig cfg;
  cfg.vsync = false;
  cfg.fixed_delta = 1.0f / 60.0f;  // the caret is shown at frame 40 (0.68 s)
  cfg.max_frames = kShotFrame + 10;
  engine::window::install_window_runner(app, cfg);
  ASSERT_EQ(app.run(), 0);

  // The chat did what was typed.
  const ChatState& chat = w.resource<ChatState>();
  std::vector<std::string> texts;
  for (const auto& l : chat.lines) texts.push_back(l.text);
  const std::vector<std::string> want = {
      "Anna: Hallo zusammen! Wer baut die Ölraffinerie?",
      "(Einzelspieler – Befehle beginnen mit /, z.B. /hilfe)",
      "> /geld 500",
      "+500 Gold gutgeschrieben.",
      "> /spawn heiler 3",
      "3× " + std::string(unit_name(faction::Menschen, kind::Support)) + " (Menschen) für dir erzeugt.",
      "> /tempo 1e39",
      "/tempo <Prozent>",
      "> /gegner drache",
      "Unbekannter Einheitentyp. Beispiel: /spawn heiler 2 – Tab zeigt alle Typen.",
      "Bob: Ich nehme die Orks – bis gleich!",
      "Möglich: arbeiter, späher, nahkämpfer, fernkämpfer, riesentöter, reiterei, belagerung, heiler, "
      "schutzträger, geschütz, bestienführer, luftkoloss, begleiter, held",
  };
  EXPECT_EQ(texts, want);
  EXPECT_TRUE(chat.open);
  EXPECT_EQ(chat.input, "/spawn arbeiter ");
  EXPECT_EQ(chat.caret(), 7u);
  EXPECT_EQ(chat.anchor, 16u);
  EXPECT_EQ(game.sim.units.size(), units_before + 3);
  EXPECT_EQ(game.sim.players[0].gold, gold_before + 500.0f);

  // The picture: the input box's border and the selection's green show at
  // the bottom left, and nothing of the panel reaches the right half.
  std::string error;
  const auto png = engine::read_png(shot.string(), &error);
  ASSERT_TRUE(png) << error;
  ASSERT_EQ(png->width, 1600u);
  ASSERT_EQ(png->height, 900u);
  auto count = [&](int r, int g, int b, uint32_t x0, uint32_t x1, uint32_t y0, uint32_t y1) {
    size_t n = 0;
    for (uint32_t y = y0; y < y1; ++y)
      for (uint32_t x = x0; x < x1; ++x) {
        const uint8_t* p = &png->rgba[(size_t(y) * png->width + x) * 4];
        n += std::abs(p[0] - r) <= 3 && std::abs(p[1] - g) <= 3 && std::abs(p[2] - b) <= 3;
      }
    return n;
  };
  const size_t border = count(43, 133, 66, 0, 640, 700, 900);    // sRGB (0.17, 0.52, 0.26)
  const size_t selection = count(89, 199, 107, 0, 640, 700, 900);  // sRGB (0.35, 0.78, 0.42)
  EXPECT_GT(border, 600u) << "the input box's frame";
  EXPECT_GT(selection, 20u) << "the selected word";
  EXPECT_EQ(count(43, 133, 66, 800, 1600, 0, 900), 0u);
  std::cout << "Chat panel picture: " << shot.string() << "\n";
}

}  // namespace
}  // namespace brunvalder::chat
