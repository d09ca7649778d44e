// The simulation step as a frame system: when it ticks the match, and by how much.
#include <gtest/gtest.h>

#include "engine/ecs/app.h"
#include "net/net.h"
#include "phase/phase.h"
#include "settings/settings.h"
#include "shell/sim_system.h"
#include "sim/sim.h"

namespace brunvalder {
namespace {

TEST(SimSystem, TicksOnlyARunningUnpausedMatchThatIsNoClientOrPreview) {
  struct Case {
    const char* what;
    Phase phase;
    bool paused;
    uint8_t net;
    uint8_t preview;
    float speed;
    float delta;
    float advance;  // game seconds after one frame
  };
  const Case cases[] = {
      {"running", Phase::Playing, false, net_mode::Offline, 0, 1.0f, 0.016f, 0.016f},
      {"menu", Phase::Menu, false, net_mode::Offline, 0, 1.0f, 0.016f, 0.0f},
      {"decided", Phase::Over, false, net_mode::Offline, 0, 1.0f, 0.016f, 0.0f},
      {"paused", Phase::Playing, true, net_mode::Offline, 0, 1.0f, 0.016f, 0.0f},
      {"client in game", Phase::Playing, false, net_mode::ClientGame, 0, 1.0f, 0.016f, 0.0f},
      {"client in lobby", Phase::Playing, false, net_mode::ClientLobby, 0, 1.0f, 0.016f, 0.016f},
      {"editor preview", Phase::Playing, false, net_mode::Offline, 1, 1.0f, 0.016f, 0.0f},
      {"slow frame capped", Phase::Playing, false, net_mode::Offline, 0, 1.0f, 0.5f, 0.1f},
      {"game speed", Phase::Playing, false, net_mode::Offline, 0, 1.5f, 0.1f, 0.15f},
      {"host in game runs at 1", Phase::Playing, false, net_mode::HostGame, 0, 1.5f, 0.1f, 0.1f},
      {"host in lobby keeps the speed", Phase::Playing, false, net_mode::HostLobby, 0, 1.5f, 0.1f, 0.15f},
      {"speed 0", Phase::Playing, false, net_mode::Offline, 0, 0.0f, 0.1f, 0.0f},
  };
  for (const auto& c : cases) {
    ecs::App app;
    app.add_update(ecs::Group::single(kSimSystem, sim_system));
    GameRes game;
    game.sim.editor_preview = c.preview;
    app.insert_resource(std::move(game));
    app.insert_resource(c.phase);
    app.insert_resource(Paused{c.paused});
    net::Net net;
    net.mode = c.net;
    app.insert_resource(std::move(net));
    settings::Settings s;
    s.tempo = c.speed;
    app.insert_resource(s);
    app.run_frame(c.delta);
    EXPECT_NEAR(app.world().resource<GameRes>().sim.time, c.advance, 1e-6f) << c.what;
    EXPECT_EQ(app.world().resource<GameRes>().match_counter, 1u) << c.what;
  }
}

// The console's speed holds for its match over the setting's, also at 400 %;
// a network host still runs at 1.
TEST(SimSystem, TheConsoleSpeedOfTheMatchWinsOverTheSetting) {
  struct Case {
    uint8_t net;
    float console_speed;
    float advance;
  };
  const Case cases[] = {
      {net_mode::Offline, 0.0f, 0.075f},  // the setting's 75 %
      {net_mode::Offline, 4.0f, 0.4f},
      {net_mode::Offline, 0.1f, 0.01f},
      {net_mode::HostGame, 4.0f, 0.1f},
  };
  for (const auto& c : cases) {
    ecs::App app;
    app.add_update(ecs::Group::single(kSimSystem, sim_system));
    GameRes game;
    game.sim.console_speed = c.console_speed;
    app.insert_resource(std::move(game));
    app.insert_resource(Phase::Playing);
    app.insert_resource(Paused{});
    net::Net net;
    net.mode = c.net;
    app.insert_resource(std::move(net));
    settings::Settings s;
    s.tempo = 0.75f;
    app.insert_resource(s);
    app.run_frame(0.1f);
    EXPECT_NEAR(app.world().resource<GameRes>().sim.time, c.advance, 1e-6f) << c.console_speed;
  }
}

}  // namespace
}  // namespace brunvalder
