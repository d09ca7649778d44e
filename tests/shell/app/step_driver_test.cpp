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

// The match after one frame of the step with the phase, pause, network
// mode and the setting's speed.
GameRes one_frame(Sim sim, Phase phase, bool paused, uint8_t net_mode, float speed, float delta) {
  ecs::App app;
  app.add_update(ecs::Group::single(kSimSystem, sim_system));
  app.insert_resource(GameRes{std::move(sim), nullptr, 1});
  app.insert_resource(phase);
  app.insert_resource(Paused{paused});
  net::Net net;
  net.mode = net_mode;
  app.insert_resource(std::move(net));
  settings::Settings s;
  s.tempo = speed;
  app.insert_resource(s);
  app.run_frame(delta);
  return std::move(app.world().resource<GameRes>());
}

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
    Sim sim;
    sim.editor_preview = c.preview;
    const GameRes game = one_frame(std::move(sim), c.phase, c.paused, c.net, c.speed, c.delta);
    EXPECT_NEAR(game.sim.time, c.advance, 1e-6f) << c.what;
    EXPECT_EQ(game.match_counter, 1u) << c.what;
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
    Sim sim;
    sim.console_speed = c.console_speed;
    const GameRes game = one_frame(std::move(sim), Phase::Playing, false, c.net, 0.75f, 0.1f);
    EXPECT_NEAR(game.sim.time, c.advance, 1e-6f) << c.console_speed;
  }
}

// The game's resources are set up with the application; a step assembled
// without one is a wiring fault that stops at once and names the resource,
// instead of a match that silently never runs.
TEST(SimSystemDeathTest, AMissingResourceOfTheApplicationStopsTheStepByName) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ecs::App app;
  app.add_update(ecs::Group::single(kSimSystem, sim_system));
  app.insert_resource(Phase::Playing);
  app.insert_resource(Paused{});
  app.insert_resource(net::Net{});
  app.insert_resource(settings::Settings{});
  EXPECT_DEATH(app.run_frame(0.016f), "src/shell/sim_system.cpp:[0-9]+: .*missing resource brunvalder::GameRes");
  app.insert_resource(GameRes{});
  app.world().remove_resource<Paused>();
  EXPECT_DEATH(app.run_frame(0.016f), "missing resource brunvalder::Paused");
}

}  // namespace
}  // namespace brunvalder
