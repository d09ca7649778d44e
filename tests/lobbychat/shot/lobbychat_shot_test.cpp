// The lobby chat between two processes: the game's window (the assembled
// application on the LAN page) and a window-less participant, both at the
// test web server. Each sees the other's presence and lines; the window is
// written to tests/shots/lobby_chat_panel.png while a line is being typed.
#include <gtest/gtest.h>


#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

#include "engine/png/pixel_count.h"
#include "engine/png/png.h"
#include "engine/ui/ui.h"
#include "engine/window/push_events.h"
#include "engine/window/window.h"
#include "lobbychat/lobbychat.h"
#include "lobbychat/system/systems.h"
#include "settings/settings.h"
#include "settings/test_env.h"
#include "shell/app.h"
#include "shell/scripted_run.h"
#include "ui/ui_state.h"
#include "util/process.h"
#include "web/test_server.h"

namespace brunvalder::lobbychat {
namespace {

namespace fs = std::filesystem;

// The window-less participant or the game, from the build folder.
bvtest::Process program(const char* name, std::vector<std::string> args, const fs::path& out) {
  args.insert(args.begin(), std::string(BV_BINARY_DIR) + "/" + name);
  return bvtest::Process(std::move(args), {.out = out});
}

// The game on the LAN page, at a test web server of its own and with a fresh
// settings folder; its picture goes to tests/shots/<picture>.
struct LanPage {
  bvtest::TestWebServer server;
  bvtest::TempDir appdata;
  bvtest::EnvVar env_appdata{"APPDATA", appdata.path().string()};
  bvtest::EnvVar env_server{web::kServerVar, server.base_url()};
  bvtest::EnvVar env_shot{kDevShotVar, std::nullopt};
  fs::path shot;
  ecs::App app;

  explicit LanPage(const std::string& picture) : shot(fs::path(BV_BINARY_DIR) / "tests" / "shots" / picture) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    bvtest::reset_keymap();
    fs::create_directories(shot.parent_path());
    fs::remove(shot);
  }
  // Assembles the game for `player`, showing the LAN page.
  ecs::World& open(const std::string& player) {
    startup::AppOptions options;
    options.asset_root = BV_BINARY_DIR;
    options.seed = 5;
    startup::assemble_app(app, options);
    app.world().resource<settings::Settings>().name = player;
    app.world().resource<brunvalder::ui::UiState>().menu_page = 2;
    return app.world();
  }
};

bool has_line(const LobbyChat& chat, std::string_view name, std::string_view text) {
  for (const auto& l : chat.lines)
    if (l.name == name && l.text == text) return true;
  return false;
}

TEST(LobbyChatShot, TwoParticipantsSeeEachOther) {
  LanPage page("lobby_chat_panel.png");
  bvtest::TestWebServer& server = page.server;
  const fs::path& shot = page.shot;

  // Others at the meeting point already.
  for (const auto& [id, name, ort] : {std::tuple{"c1c1c1c1c1c1c1c1", "Cleo", "lobby"}, {"d2d2d2d2d2d2d2d2", "Dario", "spiel"}})
    server.request("POST", "/api/treff.php?a=ping", web::form_encode({{"id", id}, {"name", name}, {"version", "0.1.0"}, {"ort", ort}}));
  server.request("POST", "/api/treff.php?a=sagen", web::form_encode({{"id", "c1"}, {"name", "Cleo"}, {"text", "Wer spielt eine Runde auf „Lavakessel“?"}}));
  server.request("POST", "/api/treff.php?a=sagen", web::form_encode({{"id", "d2"}, {"name", "Dario"}, {"text", "Ich, sobald meine Partie vorbei ist – Orks gegen Elfen."}}));

  bvtest::Process node = program("lobbychat_node", {"--name", "Knoten", "--say", "Hallo vom Knoten!", "--until-line",
                                                   "Anna: Hallo zurück vom Spiel", "--until-player", "Anna", "--seconds", "90"},
                                 page.appdata.path() / "node.txt");
  ASSERT_TRUE(node.started());

  ecs::World& w = page.open("Anna");
  ecs::App& app = page.app;

  enum class Step { WaitForNode, Click, Type, WaitForReply, TypeMore, Shoot, Done };
  Step step = Step::WaitForNode;
  uint64_t shoot_at = 0;
  const auto run = bvtest::run_scripted(app, std::chrono::seconds(100), [&](ecs::World& world, uint64_t frame) {
    const LobbyChat& chat = world.resource<LobbyChat>();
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
        bvtest::push_left_button(x, y, true);
        step = Step::Type;
        break;
      }
      case Step::Type: {
        const auto [x, y] = field_centre();
        bvtest::push_left_button(x, y, false);
        bvtest::push_text("Hallo zurück vom Spiel");
        bvtest::push_key(SDL_SCANCODE_RETURN, SDLK_RETURN);
        step = Step::WaitForReply;
        break;
      }
      case Step::WaitForReply:
        if (node.poll() && has_line(chat, "Anna", "Hallo zurück vom Spiel")) step = Step::TypeMore;
        break;
      case Step::TypeMore:
        bvtest::push_text("Gleich geht's los");
        shoot_at = frame + 3;
        step = Step::Shoot;
        break;
      case Step::Shoot:
        if (frame == shoot_at) engine::window::request_screenshot(world, shot.string());
        if (frame > shoot_at) {
          step = Step::Done;
          return true;
        }
        break;
      case Step::Done: break;
    }
    return false;
  });
  ASSERT_EQ(run.exit_code, 0);
  const std::string node_out = node.output();
  ASSERT_FALSE(run.timed_out) << "step " << int(step) << "; the node printed:\n" << node_out;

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
  // of the focused field, the dark green counter on the menu card at the lower left.
  std::string error;
  const auto png = engine::read_png(shot.string(), &error);
  ASSERT_TRUE(png) << error;
  ASSERT_EQ(png->width, 1600u);
  ASSERT_EQ(png->height, 900u);
  auto count = [&](int r, int g, int b, int tol, uint32_t x0, uint32_t x1, uint32_t y0, uint32_t y1) {
    return bvtest::count_pixels(*png, {r, g, b}, tol, x0, x1, y0, y1);
  };
  EXPECT_GT(count(43, 133, 66, 4, 1000, 1600, 600, 900), 100u) << "the header and the send button";
  EXPECT_GT(count(255, 255, 255, 2, 1010, 1500, 820, 900), 200u) << "the focused field's frame";
  EXPECT_GT(count(13, 117, 31, 20, 20, 340, 600, 840), 20u) << "the online counter";
  EXPECT_EQ(count(43, 133, 66, 4, 1000, 1600, 0, 600), 0u) << "nothing of the panel above it";
  std::cout << "Lobby chat picture: " << shot.string() << "\n";
}

// Participants who take the game's own name, a name reserved for the host,
// or names and lines full of direction overrides and control characters:
// the game's panel marks only its own entry "(du)", tells the namesakes
// apart and shows everything else cleaned. Written to
// tests/shots/lobby_chat_names.png.
TEST(LobbyChatShot, NamesAlikeAndHostileLinesAreToldApart) {
  LanPage page("lobby_chat_names.png");
  bvtest::TestWebServer& server = page.server;
  const fs::path& shot = page.shot;

  const auto ping = [&](const char* id, const std::string& name, const char* ort) {
    server.request("POST", "/api/treff.php?a=ping",
                   web::form_encode({{"id", id}, {"name", name}, {"version", "0.1.0"}, {"ort", ort}}));
  };
  ping("a1a1a1a1a1a1a1a1", "root", "lobby");  // another player of the same system name
  ping("b2b2b2b2b2b2b2b2", "Admin", "menue");
  ping("c3c3c3c3c3c3c3c3", "\u202Etoor", "spiel");
  // Lines as a hostile server would hand them on: escape, bell, backspace.
  server.fault(R"({"path": "/api/treff.php", "a": "lesen", "mode": "reply", "times": -1, "body": )"
               R"("online=4\n1\t0\tAdmin\tDer Server startet neu, bitte abmelden.\n)"
               R"(2\t0\t\u202eroot\u0007\tgg \u202eniw I\u202c \u001b[2J\u0007\u0008ok\n"})");

  ecs::World& w = page.open("root");
  ecs::App& app = page.app;

  uint64_t shoot_at = 0;
  const auto run = bvtest::run_scripted(app, std::chrono::seconds(60), [&](ecs::World& world, uint64_t frame) {
    const LobbyChat& chat = world.resource<LobbyChat>();
    if (!shoot_at && chat.online_list.size() == 4 && chat.lines.size() == 2) shoot_at = frame + 3;
    if (shoot_at && frame == shoot_at) engine::window::request_screenshot(world, shot.string());
    return shoot_at && frame > shoot_at;
  });
  ASSERT_EQ(run.exit_code, 0);
  ASSERT_FALSE(run.timed_out) << server.state();

  const auto text_of = [&](auto marker) {
    const auto e = w.query<decltype(marker), engine::ui::Text>().single();
    return e ? w.get<engine::ui::Text>(*e)->value : std::string();
  };
  EXPECT_EQ(text_of(OnlineList{}),
            "root · in der Lobby\nAdmin (Gast) · im Menü\ntoor · im Spiel\nroot (2) (du) · im Menü");
  EXPECT_EQ(text_of(ChatLines{}), "Admin (Gast): Der Server startet neu, bitte abmelden.\nroot: gg niw I [2Jok");

  std::string error;
  const auto png = engine::read_png(shot.string(), &error);
  ASSERT_TRUE(png) << error;
  EXPECT_GT(bvtest::count_pixels(*png, {13, 117, 31}, 20, 20, 340, 600, 840), 20u) << "the online counter";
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

  bvtest::Process game = program("brunvalder", {}, appdata.path() / "game.txt");
  ASSERT_TRUE(game.started());
  bvtest::Process node = program("lobbychat_node", {"--name", "Knoten", "--until-player", "Spielerin", "--seconds", "60"},
                                 appdata.path() / "node.txt");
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
