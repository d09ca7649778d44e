// Every way into a match and back to the menu, as a table: single games,
// campaign missions, the model show, the map editor and its test game, a
// parked game, the host's and the client's start of a LAN match, leaving
// each, and a client that loses its host. Each row checks what the way
// leaves behind: phase, pause, input state, camera, match counter, parked
// game and network mode.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "editor/panel.h"
#include "maps/maps.h"
#include "net/frame.h"
#include "net/net.h"
#include "net_proto/messages.h"
#include "ui/actions.h"
#include "ui/camera_focus.h"
#include "ui/map_preview.h"
#include "ui_fixture.h"

namespace brunvalder::ui {
namespace {

// The world of the interface and what the network step needs beside it.
struct Flow {
  UiWorld u{false};
  chat::ChatState chat;
  chat::ChatOutbox outbox;
  net::EventSender events;
  net::ByteReceiver to_host;

  void press(UiButton b) { press_button(u.w, b); }
  net::Net& net() { return u.res<net::Net>(); }

  // One network step over the world's records, as the engine system runs it.
  void net_step() {
    auto& ui = u.ui();
    auto& list = u.res<maps::MapList>();
    std::optional<maps::MapDef> map;
    if (net().mode == net_mode::HostLobby) map = selected_map(ui, list.maps);
    net::NetFrame f{net(),          u.res<GameRes>(),   u.res<Phase>(),          u.res<Paused>(),
                    u.res<input::CamState>(), u.res<input::InputState>(), ui.slots, ui.start_request,
                    ui.local_faction, map ? &*map : nullptr, u.res<settings::Settings>(), chat,
                    outbox,         list,               1.0f / 60.0f,            u.res<ecs::Time>().elapsed};
    net::net_frame(f);
  }

  // A LAN lobby opened on this machine, without its sockets.
  void host_lobby() {
    net().mode = net_mode::HostLobby;
    u.ui().lobby_role = 1;
    u.ui().menu_page = kPageLan;
  }
  void host_start() {
    press({act::StartGame});
    net_step();
  }
  // A client in a host's lobby; the test plays the host's connection.
  void join_lobby() {
    auto [tx, rx] = make_channel<net::NetEvent>();
    events = std::move(tx);
    net().events = std::move(rx);
    auto [btx, brx] = net::make_byte_channel();
    net().host_conn = std::move(btx);
    to_host = std::move(brx);
    net().mode = net_mode::ClientLobby;
    u.ui().lobby_role = 2;
    u.ui().menu_page = kPageLan;
  }
  // The host's START for player 1 of two on the first built-in map.
  void client_start() {
    net::msg::Start s;
    s.player = 1;
    s.players = {{"Gastgeber", 0, 0, 0}, {"Anna", 0, 2, 1}};
    s.map_text = maps::map_to_text(maps::builtin_maps().front());
    events.send(net::event::Data{0, net::encode_message(s)});
    net_step();
  }
  void lose_host() {
    events.send(net::event::Disconnected{0});
    net_step();
    phase_system(u.w);
  }
  // The map editor's "TESTSPIEL", as its button system passes it on.
  void test_game() {
    auto& ui = u.ui();
    auto& list = u.res<maps::MapList>();
    editor::EditorContext ctx{u.res<GameRes>(),          list.maps,      ui.map_index,
                              ui.local_faction,          ui.test_opponent, u.res<settings::Settings>(),
                              u.res<input::CamState>(),  u.res<input::InputState>(),
                              u.res<ecs::Time>().elapsed, list.folders};
    editor::editor_press(editor::EditorButtonKind::TestGame, 0, u.res<editor::EditorState>(), ctx);
  }
  // The camera somewhere else than where the match opened it.
  void look_elsewhere() { u.res<input::CamState>().focus = {30, 1, -40}; }
  // The match is decided for the local player's team and the end shows.
  void decide() {
    u.sim().winner = u.sim().players.at(u.sim().local_player).team;
    phase_system(u.w);
  }
};

// Where the camera is after the step.
enum class View : uint8_t {
  Stays,       // as before the step
  FirstStart,  // looking from the match's first start point
  OwnStart,    // looking from the local player's start point
  Placed,      // the row's placement
  Parked,      // as the parked game's record had it
};

struct Pose {
  glm::vec3 focus;
  float yaw, pitch, distance;
};

using Step = std::function<void(Flow&)>;

Step pressing(uint8_t code) {
  return [code](Flow& f) { f.press({code}); };
}

struct Path {
  const char* name;
  std::vector<Step> before;  // the way to the moment before the step
  Step step;
  Phase phase;
  bool paused;  // Paused is set just before the step
  bool input_reset;
  View view;
  uint32_t counter_rise;
  bool parks;  // the match stepped out of becomes the parked game
  net::NetMode net_mode = net_mode::Offline;
  Pose placed{};
};

const Path kPaths[] = {
    // ---- Entering.
    {"single game", {}, pressing(act::StartGame), Phase::Playing, false, true, View::FirstStart, 1, false},
    {"campaign mission", {}, pressing(act::StartMission), Phase::Playing, false, true, View::FirstStart, 1, false},
    {"model show", {}, pressing(act::ModelShow), Phase::Playing, false, true, View::Placed, 1, false,
     net_mode::Offline, {{-150, 0, -110}, 0, 0.9f, 160}},
    {"map editor", {}, pressing(act::MapEditor), Phase::Playing, false, true, View::Placed, 1, false,
     net_mode::Offline, {{0, 0, 0}, 0, 1.25f, 420}},
    // The test game takes the preview's place: the phase and the pause stay.
    {"editor test game", {pressing(act::MapEditor)}, &Flow::test_game,  //
     Phase::Playing, true, true, View::FirstStart, 1, false},
    {"parked game resumed", {pressing(act::StartGame), &Flow::look_elsewhere, pressing(act::Menu)},
     pressing(act::Resume), Phase::Playing, false, true, View::Parked, 1, false},
    {"host start", {&Flow::host_lobby}, &Flow::host_start,  //
     Phase::Playing, false, true, View::FirstStart, 1, false, net_mode::HostGame},
    {"client start", {&Flow::join_lobby}, &Flow::client_start,  //
     Phase::Playing, false, true, View::OwnStart, 1, false, net_mode::ClientGame},

    // ---- Leaving.
    {"single game parked by MENÜ", {pressing(act::StartGame)}, pressing(act::Menu),  //
     Phase::Menu, false, true, View::Stays, 1, true},
    {"decided single game by MENÜ", {pressing(act::StartGame), &Flow::decide}, pressing(act::Menu),  //
     Phase::Menu, false, true, View::Stays, 1, false},
    {"decided single game by NEUE MISSION", {pressing(act::StartGame), &Flow::decide}, pressing(act::NewMission),
     Phase::Menu, false, true, View::Stays, 1, false},
    {"won campaign mission", {pressing(act::StartMission), &Flow::decide}, pressing(act::NewMission),  //
     Phase::Menu, false, true, View::Stays, 1, false},
    {"model show by MENÜ", {pressing(act::ModelShow)}, pressing(act::Menu),  //
     Phase::Menu, false, true, View::Stays, 1, true},
    {"map editor by MENÜ", {pressing(act::MapEditor)}, pressing(act::Menu),  //
     Phase::Menu, false, true, View::Stays, 1, true},
    {"editor test game by MENÜ", {pressing(act::MapEditor), &Flow::test_game}, pressing(act::Menu),  //
     Phase::Menu, false, true, View::Stays, 1, true},
    // In a network match MENÜ only opens the leave dialog.
    {"host match left", {&Flow::host_lobby, &Flow::host_start, pressing(act::Menu)}, pressing(act::DialogLeave),
     Phase::Menu, false, true, View::Stays, 1, false},
    {"client match left", {&Flow::join_lobby, &Flow::client_start, pressing(act::Menu)},
     pressing(act::DialogLeave), Phase::Menu, false, true, View::Stays, 1, false},
    // A lost host ends the match where it stands; only the end card's button
    // leaves it.
    {"host lost", {&Flow::join_lobby, &Flow::client_start}, &Flow::lose_host,  //
     Phase::Over, true, false, View::Stays, 0, false},
    {"match of a lost host left", {&Flow::join_lobby, &Flow::client_start, &Flow::lose_host},
     pressing(act::NewMission), Phase::Menu, false, true, View::Stays, 1, false},

};

void expect_pose(const input::CamState& cam, const input::CamState& want, const char* what) {
  EXPECT_NEAR(cam.focus.x, want.focus.x, 1e-4f) << what;
  EXPECT_NEAR(cam.focus.y, want.focus.y, 1e-4f) << what;
  EXPECT_NEAR(cam.focus.z, want.focus.z, 1e-4f) << what;
  EXPECT_NEAR(cam.yaw, want.yaw, 1e-6f) << what;
  EXPECT_EQ(cam.pitch, want.pitch) << what;
  EXPECT_EQ(cam.distance, want.distance) << what;
  EXPECT_EQ(cam.target_distance, want.target_distance) << what;
  EXPECT_EQ(cam.limit, want.limit) << what << ": the limit stays";
}

input::CamState at_start(const input::CamState& before, Vec2 start) {
  input::CamState cam = before;
  camera_focus_on(cam, start.x, start.z);
  return cam;
}

TEST(GameFlow, EveryWayIntoAMatchAndOutOfItLeavesItsState) {
  for (const Path& p : kPaths) {
    Flow f;
    for (const Step& s : p.before) s(f);

    // Marks that show what the step changes.
    auto& cam = f.u.res<input::CamState>();
    cam.focus = {7, 0.5f, 9};
    cam.yaw = 0.3f;
    cam.pitch = 1.1f;
    cam.distance = 200;
    cam.target_distance = 210;
    cam.limit = 123;
    auto& input = f.u.res<input::InputState>();
    input.build_kind = 3;
    input.last_group = 4;
    input.groups[2] = {1};
    f.u.res<Paused>().value = true;
    const input::CamState before = cam;
    const auto& game = f.u.res<GameRes>();
    const uint32_t counter = game.match_counter;
    std::optional<input::CamState> parked_view;
    if (game.parked) {
      const auto& c = game.parked->camera;
      parked_view = before;
      parked_view->focus = {c[0], c[1], c[2]};
      parked_view->yaw = c[3];
      parked_view->pitch = c[4];
      parked_view->distance = parked_view->target_distance = c[5];
    }
    const bool had_parked = game.parked != nullptr;
    const Sim* parked_sim = had_parked ? &game.parked->sim : nullptr;

    p.step(f);

    EXPECT_EQ(f.u.res<Phase>(), p.phase) << p.name;
    EXPECT_EQ(f.u.res<Paused>().value, p.paused) << p.name;
    EXPECT_EQ(input.build_kind == input::kNoPlacement && input.last_group == 0 && input.groups[2].empty(),
              p.input_reset)
        << p.name;
    EXPECT_EQ(game.match_counter, counter + p.counter_rise) << p.name;
    EXPECT_EQ(f.net().mode, p.net_mode) << p.name;
    if (p.phase == Phase::Menu) {
      EXPECT_EQ(f.u.sim().menu_battle, 1) << p.name << ": the menu shows a background battle";
      EXPECT_EQ(f.u.ui().lobby_role, 0) << p.name;
      for (const std::string* line : {&f.net().status, &f.net().web_status})
        EXPECT_TRUE(*line != net::kHostMatchRunning && *line != net::kClientMatchRunning &&
                    *line != net::kMatchViaRelay)
            << p.name << ": the LAN page still says a match runs: " << *line;
    }

    const Sim& sim = f.u.sim();
    switch (p.view) {
      case View::Stays: expect_pose(cam, before, p.name); break;
      case View::FirstStart:
        ASSERT_FALSE(sim.starts.empty()) << p.name;
        expect_pose(cam, at_start(before, sim.starts.front()), p.name);
        break;
      case View::OwnStart:
        ASSERT_LT(sim.local_player, sim.starts.size()) << p.name;
        expect_pose(cam, at_start(before, sim.starts[sim.local_player]), p.name);
        break;
      case View::Placed: {
        input::CamState want = before;
        want.focus = p.placed.focus;
        want.yaw = p.placed.yaw;
        want.pitch = p.placed.pitch;
        want.distance = want.target_distance = p.placed.distance;
        expect_pose(cam, want, p.name);
        break;
      }
      case View::Parked:
        ASSERT_TRUE(parked_view) << p.name;
        expect_pose(cam, *parked_view, p.name);
        break;
    }

    if (p.parks) {
      ASSERT_TRUE(game.parked) << p.name;
      const auto& c = game.parked->camera;
      EXPECT_EQ((std::array<float, 6>{before.focus.x, before.focus.y, before.focus.z, before.yaw, before.pitch,
                                      before.distance}),
                c)
          << p.name << ": the camera of the moment is parked with the match";
    } else if (p.view == View::Parked) {
      EXPECT_FALSE(game.parked) << p.name << ": the parked slot is empty again";
    } else {
      EXPECT_EQ(game.parked != nullptr, had_parked) << p.name << ": a parked game is not touched";
      if (had_parked) EXPECT_EQ(&game.parked->sim, parked_sim) << p.name;
    }
  }
}

}  // namespace
}  // namespace brunvalder::ui
