// Applying the settings to the window, the interface scale and the match.
#include <gtest/gtest.h>

#include "engine/ecs/app.h"
#include "engine/render/render.h"
#include "engine/window/window.h"
#include "shell/apply_settings.h"
#include "world/main_cam.h"

namespace brunvalder::settings {
namespace {

namespace win = engine::window;
namespace gfx = engine::render;

// A match against two computer players that takes the settings.
Sim single_game() {
  // Player 0 is left as the human, and players 1 and 2 are played by the computer. The tests for
  // the copied settings rely on these positions.
  Sim sim;
  sim.players.resize(3);
  sim.players[1].computer = 1;
  sim.players[2].computer = 1;
  sim.ai_enabled = 1;
  // A fixed starting preset, so that a test can tell settings copied into the match from settings
  // left alone.
  sim.ai_settings = AI_PRESETS[0];
  return sim;
}

// An application with ApplySettings as its only system and just the resources it works on. The
// system object lives in the schedule and remembers between frames what it applied, so each test
// needs a fixture of its own to see a first frame.
struct Fixture {
  ecs::App app;
  // The match and the settings are taken by value and moved into the world. Later changes must go
  // through the accessors below, as the caller's own copies no longer reach the system.
  Fixture(Sim sim, uint8_t net_mode, Settings s) {
    win::add_window_resources(app.world());
    app.add_update(ecs::Group::single(kApplySettings, ApplySettings{}));
    app.insert_resource(GameRes{std::move(sim), nullptr, 1});
    net::Net net;
    net.mode = net_mode;
    app.insert_resource(std::move(net));
    app.insert_resource(std::move(s));
  }
  win::Window& window() { return app.world().resource<win::Window>(); }
  Sim& sim() { return app.world().resource<GameRes>().sim; }
  Settings& settings() { return app.world().resource<Settings>(); }
};

TEST(ApplySettings, TheFirstFrameAppliesTheStoredSettingsToTheWindow) {
  Settings s;
  s.vollbild = true;
  s.vsync = false;
  s.ui_skalierung = 1.25f;
  Fixture f(single_game(), net_mode::Offline, s);
  // The scale is limited by the window's size relative to 1600 × 900. Here 2560 / 1600 and 1440 /
  // 900 both give 1.6, which leaves 1.25 uncut.
  f.window().physical_width = 2560;  // room for the screens at 125 %
  f.window().physical_height = 1440;
  f.app.run_frame(0.016f);
  EXPECT_EQ(f.window().mode, win::WindowMode::BorderlessFullscreen);
  EXPECT_FALSE(f.window().vsync);
  EXPECT_FLOAT_EQ(f.window().scale_factor(), 1.25f);

  // Unchanged settings are not applied again...
  f.window().mode = win::WindowMode::Windowed;
  // The mode was changed by hand while the settings still ask for full screen. Applying them again
  // would bring BorderlessFullscreen back.
  f.app.run_frame(0.016f);
  EXPECT_EQ(f.window().mode, win::WindowMode::Windowed);
  // ...a change is, with every value.
  f.settings().vollbild = false;
  f.settings().ui_skalierung = 0.8f;
  // Set against the stored setting, which is still off. The next frame must write vsync again
  // although only other values changed.
  f.window().vsync = true;
  f.app.run_frame(0.016f);
  EXPECT_EQ(f.window().mode, win::WindowMode::Windowed);
  EXPECT_FALSE(f.window().vsync);
  EXPECT_FLOAT_EQ(f.window().scale_factor(), 0.8f);
}

TEST(ApplySettings, ShadowsEdgeSmoothingAndBloomReachTheRenderer) {
  Settings s;
  s.schatten = true;
  s.kantenglaettung = false;
  s.leuchten = true;
  Fixture f(single_game(), net_mode::Offline, s);
  auto& w = f.app.world();
  // The two lights differ by a single unit of illuminance: 5000 stays without shadows, 5001 gets
  // them.
  const auto dim = w.spawn_with(gfx::DirectionalLight{.illuminance = 5000.0f});
  const auto sun = w.spawn_with(gfx::DirectionalLight{.illuminance = 5001.0f});
  const auto camera = w.spawn_with(gfx::Camera{}, world::MainCam{});
  // Has no MainCam, so it must receive neither of the two camera components.
  const auto other_camera = w.spawn_with(gfx::Camera{});
  f.app.run_frame(0.016f);
  EXPECT_FALSE(w.get<gfx::DirectionalLight>(dim)->shadows_enabled);
  EXPECT_TRUE(w.get<gfx::DirectionalLight>(sun)->shadows_enabled);
  ASSERT_TRUE(w.has<gfx::Msaa>(camera));
  // Smoothing switched off is still a component, with one sample instead of four. Bloom switched
  // off means the component is removed, as the second half checks.
  EXPECT_EQ(w.get<gfx::Msaa>(camera)->samples, 1u);
  ASSERT_TRUE(w.has<gfx::Bloom>(camera));
  EXPECT_EQ(w.get<gfx::Bloom>(camera)->intensity, 0.15f);
  EXPECT_FALSE(w.has<gfx::Msaa>(other_camera) || w.has<gfx::Bloom>(other_camera));

  f.settings().schatten = false;
  f.settings().kantenglaettung = true;
  f.settings().leuchten = false;
  f.app.run_frame(0.016f);
  EXPECT_FALSE(w.get<gfx::DirectionalLight>(sun)->shadows_enabled);
  EXPECT_EQ(w.get<gfx::Msaa>(camera)->samples, 4u);
  EXPECT_FALSE(w.has<gfx::Bloom>(camera));
}

TEST(ApplySettings, TheInterfaceScaleMultipliesTheSystemsScaleFactor) {
  Settings s;
  s.ui_skalierung = 1.5f;
  Fixture f(single_game(), net_mode::Offline, s);
  f.window().system_scale_factor = 2.0f;
  // 4800 / 1600 and 2700 / 900 both give a limit of 3.0, exactly the expected 2.0 × 1.5, so the
  // limit does not cut the product.
  f.window().physical_width = 4800;
  f.window().physical_height = 2700;
  f.app.run_frame(0.016f);
  EXPECT_FLOAT_EQ(f.window().scale_factor(), 3.0f);
}

TEST(ApplySettings, TheInterfaceGrowsOnlyAsFarAsTheWindowHoldsIt) {
  Settings s;
  s.ui_skalierung = 1.5f;
  Fixture f(single_game(), net_mode::Offline, s);
  f.app.run_frame(0.016f);
  EXPECT_FLOAT_EQ(f.window().scale_factor(), 1.0f) << "the game's 1600 × 900 window holds the screens at 100 %";
  // The logical height is the physical one divided by the scale: 900 / 1.0.
  EXPECT_FLOAT_EQ(f.window().height(), 900.0f);

  // The settings unchanged, the window larger: the scale follows the window.
  f.window().physical_width = 1920;
  f.window().physical_height = 1080;
  f.app.run_frame(0.016f);
  // 1920 / 1600 and 1080 / 900 give 1.2, still below the 1.5 asked for, so the window decides.
  EXPECT_FLOAT_EQ(f.window().scale_factor(), 1.2f);
  f.window().physical_width = 2560;
  f.window().physical_height = 1440;
  f.app.run_frame(0.016f);
  // This window would hold 1.6, so now the setting decides.
  EXPECT_FLOAT_EQ(f.window().scale_factor(), 1.5f);
  f.window().physical_width = 1600;
  f.window().physical_height = 900;
  f.app.run_frame(0.016f);
  // The scale also shrinks again with the window, with no change to the settings.
  EXPECT_FLOAT_EQ(f.window().scale_factor(), 1.0f);
}

TEST(ApplySettings, ComputerPlayersTakeTheSettingsOnlyInAPlainSingleGame) {
  Settings s;
  s.ki = AI_PRESETS[2];
  // A percentage: 150 becomes an income factor of 1.5 for each computer player.
  s.ki.income = 150;
  // One situation and its expected outcome. The change is made to the match before the fixture
  // takes it over; lobby modes still count as a single game, while the two in-game network modes
  // do not.
  struct Case {
    const char* what;
    uint8_t net;
    void (*change)(Sim&);
    bool copied;
  };
  const Case cases[] = {
      {"single game", net_mode::Offline, [](Sim&) {}, true},
      {"hosting a lobby", net_mode::HostLobby, [](Sim&) {}, true},
      {"joining a lobby", net_mode::ClientLobby, [](Sim&) {}, true},
      {"host in game", net_mode::HostGame, [](Sim&) {}, false},
      {"client in game", net_mode::ClientGame, [](Sim&) {}, false},
      {"computer players off", net_mode::Offline, [](Sim& m) { m.ai_enabled = 0; }, false},
      {"one player", net_mode::Offline, [](Sim& m) { m.players.resize(1); }, false},
      {"campaign mission", net_mode::Offline, [](Sim& m) { m.mission = MissionState{}; }, false},
      {"menu battle", net_mode::Offline, [](Sim& m) { m.menu_battle = 1; }, false},
  };
  for (const auto& c : cases) {
    Sim sim = single_game();
    c.change(sim);
    // Copied before the match is moved into the fixture, since the original must not be read for
    // comparison afterwards.
    const Sim before = sim;
    Fixture f(std::move(sim), c.net, s);
    f.app.run_frame(0.016f);
    if (c.copied) {
      EXPECT_EQ(f.sim().ai_settings, s.ki) << c.what;
      EXPECT_FLOAT_EQ(f.sim().players[0].income, 1.0f) << c.what;  // the human keeps his
      EXPECT_FLOAT_EQ(f.sim().players[1].income, 1.5f) << c.what;
      EXPECT_FLOAT_EQ(f.sim().players[2].income, 1.5f) << c.what;
    } else {
      EXPECT_EQ(f.sim().ai_settings, before.ai_settings) << c.what;
      // Runs over the players of the copy, because the one-player case has no players 1 and 2 to
      // look at.
      for (size_t p = 0; p < before.players.size(); ++p)
        EXPECT_FLOAT_EQ(f.sim().players[p].income, before.players[p].income) << c.what;
    }
  }
}

TEST(ApplySettings, AChangeDuringTheGameReachesItAtOnce) {
  Fixture f(single_game(), net_mode::Offline, Settings{});
  f.app.run_frame(0.016f);
  EXPECT_EQ(f.sim().ai_settings, AiSettings{});  // the defaults, copied in the first frame
  // Changing one field inside the computer player settings is enough to be noticed, without
  // replacing the whole set.
  f.settings().ki.army_max = 40;
  f.app.run_frame(0.016f);
  EXPECT_EQ(f.sim().ai_settings.army_max, 40u);
}

}  // namespace
}  // namespace brunvalder::settings
