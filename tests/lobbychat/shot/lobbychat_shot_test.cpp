// The lobby chat between two processes: the game's window (the assembled
// application on the LAN page) and a window-less participant, both at the
// test web server. Each sees the other's presence and lines; the window is
// written to tests/shots/lobby_chat_panel.png while a line is being typed.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <fcntl.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

#include "engine/png/png.h"
#include "engine/ui/ui.h"
#include "engine/window/window.h"
#include "lobbychat/lobbychat.h"
#include "lobbychat/systems.h"
#include "main/app.h"
#include "settings/settings.h"
#include "settings/test_env.h"
#include "ui/ui_state.h"
#include "web/test_server.h"

namespace brunvalder::lobbychat {
namespace {

namespace fs = std::filesystem;

void push_text(const char* text) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  std::strncpy(e.text.text, text, SDL_TEXTINPUTEVENT_TEXT_SIZE - 1);
  SDL_PushEvent(&e);
}

void push_key(SDL_Scancode sc, SDL_Keycode kc) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.keysym = {sc, kc, KMOD_NONE, 0};
  SDL_PushEvent(&e);
  e.type = SDL_KEYUP;
  e.key.state = SDL_RELEASED;
  SDL_PushEvent(&e);
}

void push_mouse(float x, float y, bool down) {
  SDL_Event m{};
  m.type = SDL_MOUSEMOTION;
  m.motion.x = static_cast<int>(x);
  m.motion.y = static_cast<int>(y);
  SDL_PushEvent(&m);
  SDL_Event b{};
  b.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  b.button.button = SDL_BUTTON_LEFT;
  b.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  b.button.x = static_cast<int>(x);
  b.button.y = static_cast<int>(y);
  SDL_PushEvent(&b);
}

// A program of the build folder, its output in a file.
class Node {
 public:
  Node(const fs::path& out, std::vector<std::string> args, const char* program = "lobbychat_node") : out_(out) {
    args.insert(args.begin(), std::string(BV_BINARY_DIR) + "/" + program);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Node() {
    if (pid_ > 0 && !status_) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  // The exit status once it has ended.
  std::optional<int> poll() {
    if (!status_ && pid_ > 0) {
      int st = 0;
      if (waitpid(pid_, &st, WNOHANG) == pid_) status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128;
    }
    return status_;
  }
  std::string output() const { return bvtest::read_bytes(out_); }
  bool started() const { return pid_ > 0; }

 private:
  fs::path out_;
  pid_t pid_ = -1;
  std::optional<int> status_;
};

bool has_line(const LobbyChat& chat, std::string_view name, std::string_view text) {
  for (const auto& l : chat.lines)
    if (l.name == name && l.text == text) return true;
  return false;
}

TEST(LobbyChatShot, TwoParticipantsSeeEachOther) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  bvtest::TestWebServer server;
  bvtest::TempDir appdata;
  bvtest::EnvVar env_appdata("APPDATA", appdata.path().string());
  bvtest::EnvVar env_server(web::kServerVar, server.base_url());
  bvtest::EnvVar env_shot(kDevShotVar, std::nullopt);
  bvtest::reset_keymap();
  const fs::path shot = fs::path(BV_BINARY_DIR) / "tests" / "shots" / "lobby_chat_panel.png";
  fs::create_directories(shot.parent_path());
  fs::remove(shot);

  // Others at the meeting point already.
  for (const auto& [id, name, ort] : {std::tuple{"c1c1c1c1c1c1c1c1", "Cleo", "lobby"}, {"d2d2d2d2d2d2d2d2", "Dario", "spiel"}})
    server.request("POST", "/api/treff.php?a=ping", web::form_encode({{"id", id}, {"name", name}, {"version", "0.1.0"}, {"ort", ort}}));
  server.request("POST", "/api/treff.php?a=sagen", web::form_encode({{"id", "c1"}, {"name", "Cleo"}, {"text", "Wer spielt eine Runde auf „Lavakessel“?"}}));
  server.request("POST", "/api/treff.php?a=sagen", web::form_encode({{"id", "d2"}, {"name", "Dario"}, {"text", "Ich, sobald meine Partie vorbei ist – Orks gegen Elfen."}}));

  Node node(appdata.path() / "node.txt", {"--name", "Knoten", "--say", "Hallo vom Knoten!", "--until-line",
                                           "Anna: Hallo zurück vom Spiel", "--until-player", "Anna", "--seconds", "90"});
  ASSERT_TRUE(node.started());

  ecs::App app;
  startup::AppOptions options;
  options.asset_root = BV_BINARY_DIR;
  options.seed = 5;
  startup::assemble_app(app, options);
  ecs::World& w = app.world();
  w.resource<settings::Settings>().name = "Anna";
  w.resource<brunvalder::ui::UiState>().menu_page = 2;  // the LAN page

  enum class Step { WaitForNode, Click, Type, WaitForReply, TypeMore, Shoot, Done };
  Step step = Step::WaitForNode;
  uint64_t shoot_at = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(100);
  bool timed_out = false;
  engine::window::frame_hooks(w).add_after_update("test::script", 0, [&](ecs::World& world) {
    const LobbyChat& chat = world.resource<LobbyChat>();
    const uint64_t frame = world.resource<ecs::Time>().frame;
    if (std::chrono::steady_clock::now() > deadline) {
      timed_out = true;
      world.resource<ecs::AppExit>().requested = true;
      return;
    }
    auto field_centre = [&] {
      const auto e = world.query<ChatInputField>().single();
      const auto* c = world.get<engine::ui::ComputedNode>(*e);
      return std::pair{c->x + c->w / 2, c->y + c->h / 2};
    };
    switch (step) {
      case Step::WaitForNode: {
        bool knoten = false;
        for (const auto& p : chat.online_list) knoten |= p.name == "Knoten";
        if (knoten && has_line(chat, "Knoten", "Hallo vom Knoten!")) step = Step::Click;
        break;
      }
      case Step::Click: {
        const auto [x, y] = field_centre();
        push_mouse(x, y, true);
        step = Step::Type;
        break;
      }
      case Step::Type: {
        const auto [x, y] = field_centre();
        push_mouse(x, y, false);
        push_text("Hallo zurück vom Spiel");
        push_key(SDL_SCANCODE_RETURN, SDLK_RETURN);
        step = Step::WaitForReply;
        break;
      }
      case Step::WaitForReply:
        if (node.poll() && has_line(chat, "Anna", "Hallo zurück vom Spiel")) step = Step::TypeMore;
        break;
      case Step::TypeMore:
        push_text("Gleich geht's los");
        shoot_at = frame + 3;
        step = Step::Shoot;
        break;
      case Step::Shoot:
        if (frame == shoot_at) engine::window::request_screenshot(world, shot.string());
        if (frame > shoot_at) {
          step = Step::Done;
          world.resource<ecs::AppExit>().requested = true;
        }
        break;
      case Step::Done: break;
    }
  });

  engine::window::RunnerConfig cfg;
  cfg.vsync = false;
  cfg.max_frames = 100000;
  engine::window::install_window_runner(app, cfg);
  ASSERT_EQ(app.run(), 0);
  const std::string node_out = node.output();
  ASSERT_FALSE(timed_out) << "step " << int(step) << "; the node printed:\n" << node_out;

  // The node saw the game's player and line.
  EXPECT_EQ(node.poll(), 0) << node_out;
  EXPECT_NE(node_out.find("LINE Anna: Hallo zurück vom Spiel"), std::string::npos) << node_out;
  EXPECT_NE(node_out.find("Anna · menue"), std::string::npos) << node_out;
  EXPECT_NE(node_out.find("LINE Cleo: Wer spielt"), std::string::npos) << node_out;

  // The game saw the node and the others, in order.
  const LobbyChat& chat = w.resource<LobbyChat>();
  ASSERT_GE(chat.lines.size(), 4u);
  EXPECT_EQ(chat.lines[0].name, "Cleo");
  EXPECT_EQ(chat.lines[1].name, "Dario");
  EXPECT_EQ(chat.input_text, "Gleich geht's los");
  EXPECT_TRUE(chat.typing);
  EXPECT_GE(chat.online_count.value_or(0), 4u);
  EXPECT_EQ(w.resource<settings::Settings>().online_id.size(), 32u);
  // The new client id was saved.
  EXPECT_NE(bvtest::read_bytes(settings::settings_path()).find(w.resource<settings::Settings>().online_id),
            std::string::npos);

  // The picture: the panel's green frame at the lower right, the white frame
  // of the focused field, the bright green counter at the lower left.
  std::string error;
  const auto png = engine::read_png(shot.string(), &error);
  ASSERT_TRUE(png) << error;
  ASSERT_EQ(png->width, 1600u);
  ASSERT_EQ(png->height, 900u);
  auto count = [&](int r, int g, int b, int tol, uint32_t x0, uint32_t x1, uint32_t y0, uint32_t y1) {
    size_t n = 0;
    for (uint32_t y = y0; y < y1; ++y)
      for (uint32_t x = x0; x < x1; ++x) {
        const uint8_t* p = &png->rgba[(size_t(y) * png->width + x) * 4];
        n += std::abs(p[0] - r) <= tol && std::abs(p[1] - g) <= tol && std::abs(p[2] - b) <= tol;
      }
    return n;
  };
  EXPECT_GT(count(43, 133, 66, 4, 1000, 1600, 600, 900), 100u) << "the header and the send button";
  EXPECT_GT(count(255, 255, 255, 2, 1010, 1500, 820, 900), 200u) << "the focused field's frame";
  EXPECT_GT(count(115, 255, 140, 30, 20, 340, 600, 840), 20u) << "the online counter";
  EXPECT_EQ(count(43, 133, 66, 4, 0, 900, 0, 600), 0u) << "nothing of the panel at the upper left";
  std::cout << "Lobby chat picture: " << shot.string() << "\n";
}

// The game program itself: started with a settings file naming its player,
// it announces itself at the meeting point, and the participant sees it.
TEST(LobbyChatShot, TheGameProgramAnnouncesItself) {
  bvtest::TestWebServer server;
  bvtest::TempDir appdata;
  bvtest::EnvVar env_appdata("APPDATA", appdata.path().string());
  bvtest::EnvVar env_server(web::kServerVar, server.base_url());
  bvtest::EnvVar env_shot(kDevShotVar, std::nullopt);
  std::optional<bvtest::EnvVar> video;
  if (!std::getenv("DISPLAY")) video.emplace("SDL_VIDEODRIVER", "offscreen");
  bvtest::write_bytes(settings::settings_path(), "name=Spielerin\nonline.updates=0\nonline.id=kurz\n");

  Node game(appdata.path() / "game.txt", {}, "brunvalder");
  ASSERT_TRUE(game.started());
  Node node(appdata.path() / "node.txt", {"--name", "Knoten", "--until-player", "Spielerin", "--seconds", "60"});
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(70);
  while (!node.poll() && !game.poll() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(game.poll()) << "the game ended early:\n" << game.output();
  EXPECT_EQ(node.poll(), 0) << node.output();
  EXPECT_NE(node.output().find("Spielerin · menue"), std::string::npos) << node.output();

  // The game asked with its own agent and kept a new client id.
  EXPECT_GE(server.count("POST /api/treff.php?a=ping\tBrunvalder/0.1.0\tid="), 1u);
  const std::string saved = bvtest::read_bytes(settings::settings_path());
  EXPECT_EQ(saved.find("online.id=kurz"), std::string::npos) << saved;
  EXPECT_NE(saved.find("name=Spielerin"), std::string::npos) << saved;
}

}  // namespace
}  // namespace brunvalder::lobbychat
