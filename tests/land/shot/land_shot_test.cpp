// The land in the real application: one built-in map of each climate is
// started in turn, with the fog of war off, and the window is written to
// tests/shots/land_<climate>.png; the pictures are checked where the map says
// water or swamp lies. Then the fog of war over a running match, written to
// tests/shots/fog_of_war.png.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "engine/png/png.h"
#include "engine/render/render.h"
#include "engine/window/window.h"
#include "input/input.h"
#include "land/system/land.h"
#include "maps/maps.h"
#include "phase/phase.h"
#include "settings/test_env.h"
#include "shell/app.h"
#include "sim/formation.h"
#include "sim/new_game.h"
#include "sim/tables.h"
#include "sim/tick.h"
#include "test_support/fast_forward.h"
#include "world/main_cam.h"

namespace brunvalder::land {
namespace {

namespace fs = std::filesystem;
namespace render = engine::render;

struct View {
  const char* name;
  size_t map;           // index into the built-in maps
  glm::vec3 focus;      // the camera looks here
  float yaw, pitch;     // radians; pitch down from the horizontal
  float distance;
  glm::vec3 wet;        // a point on water or swamp
  bool swamp;           // the point is greener than the ground (else bluer)
};

// A built-in map of each climate, seen from a low camera so the sky shows.
const std::array<View, 4> kViews = {{
    {"wiese", 0, {-20, -4, 20}, 0.9f, 0.2f, 260, {0, -3.89f, 0}, false},        // Mühlbach: the pond
    {"wueste", 1, {150, -4, -60}, 2.2f, 0.2f, 240, {150, -3.89f, -60}, false},  // Oasenland: an oasis
    {"winter", 2, {-200, -4, -60}, 1.2f, 0.2f, 300, {-335, -3.89f, -100}, false},  // Nordmark: a frozen lake
    {"vulkanland", 4, {40, -4, -60}, 2.6f, 0.2f, 300, {0, -3.95f, 0}, true},     // Lavaströme: the poison swamp
}};

glm::vec3 eye_of(const View& v) {
  return v.focus + v.distance * glm::vec3(std::cos(v.pitch) * std::sin(v.yaw), std::sin(v.pitch),
                                          std::cos(v.pitch) * std::cos(v.yaw));
}

// The camera system places the main camera from the camera state.
void place_camera(ecs::World& w, const View& v) {
  auto& cam = w.resource<input::CamState>();
  cam.focus = v.focus;
  cam.yaw = v.yaw;
  cam.pitch = v.pitch;
  cam.distance = cam.target_distance = v.distance;
  // The camera system keeps the sky dome on the viewer.
  for (ecs::Entity dome : w.query<world::SkyDome, render::Transform>().entities())
    w.get<render::Transform>(dome)->translation = eye_of(v);
}

// The game as the program assembles it, with its settings in a temporary
// folder, run under the test display at 30 frames a second of game time.
struct GameUnderTest {
  bvtest::TempDir appdata;
  bvtest::EnvVar env{"APPDATA", appdata.path().string()};
  ecs::App app;

  GameUnderTest() {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    startup::AppOptions options;
    options.asset_root = BV_BINARY_DIR;
    options.seed = 5;
    startup::assemble_app(app, options);
    bvtest::draw_only_checked_frames(app.world());
  }
  ecs::World& world() { return app.world(); }
  int run(uint64_t frames) {
    engine::window::RunnerConfig cfg;
    cfg.vsync = false;
    cfg.fixed_delta = 1.0f / 30.0f;
    cfg.max_frames = frames;
    engine::window::install_window_runner(app, cfg);
    return app.run();
  }
};

TEST(LandShot, EveryClimateOnABuiltInMap) {
  const fs::path dir = fs::path(BV_BINARY_DIR) / "tests" / "shots";
  fs::create_directories(dir);
  GameUnderTest game;
  ecs::World& w = game.world();

  // Each map is started, shown for a few frames and pictured.
  constexpr uint64_t kFramesPerMap = 12;
  std::array<std::optional<glm::vec2>, 4> wet_at;
  uint64_t frame = 0;
  engine::window::frame_hooks(w).add_after_update("test::land_views", 0, [&](ecs::World& world) {
    const uint64_t this_frame = frame++;
    const size_t i = this_frame / kFramesPerMap;
    if (i >= kViews.size()) {
      world.resource<ecs::AppExit>().requested = true;
      return;
    }
    const View& v = kViews[i];
    if (this_frame % kFramesPerMap == 0) {
      auto& res = world.resource<GameRes>();
      res.replace(quick_start(faction::Menschen, faction::Orks, {}, 3, maps::builtin_maps()[v.map]));
      res.sim.reveal_all = 1;  // the whole landscape, as the fog-off console command shows it
      world.resource<Phase>() = Phase::Playing;
    }
    place_camera(world, v);
    if (this_frame % kFramesPerMap == kFramesPerMap - 1) {
      engine::window::request_screenshot(world, (dir / ("land_" + std::string(v.name) + ".png")).string());
      const auto cam = world.query<world::MainCam>().single();
      if (cam) wet_at[i] = render::world_to_viewport(world, *cam, v.wet);
    }
  });

  ASSERT_EQ(game.run(kFramesPerMap * kViews.size() + 2), 0);

  std::array<int, 4> sky_warmth{};
  for (size_t i = 0; i < kViews.size(); ++i) {
    const View& v = kViews[i];
    const std::string path = (dir / ("land_" + std::string(v.name) + ".png")).string();
    std::string error;
    const auto png = engine::read_png(path, &error);
    ASSERT_TRUE(png) << error;
    ASSERT_EQ(png->width, 1600u);
    ASSERT_EQ(png->height, 900u);
    auto pixel = [&](uint32_t x, uint32_t y) {
      const uint8_t* p = &png->rgba[(size_t(y) * png->width + x) * 4];
      return glm::ivec3(p[0], p[1], p[2]);
    };
    const glm::ivec3 sky = pixel(800, 4);
    sky_warmth[i] = sky.r - sky.b;
    // The ground is textured, not one flat colour.
    int lo = 255, hi = 0;
    for (uint32_t x = 0; x < 1600; x += 7) {
      const int g = pixel(x, 860).g;
      lo = std::min(lo, g);
      hi = std::max(hi, g);
    }
    EXPECT_GT(hi - lo, 12) << v.name << " ground";
    // Where the map has water the picture is bluer than the ground below
    // it, where it has a poison swamp greener.
    ASSERT_TRUE(wet_at[i]) << v.name;
    const auto px = static_cast<uint32_t>(wet_at[i]->x), py = static_cast<uint32_t>(wet_at[i]->y);
    ASSERT_LT(px, 1600u);
    ASSERT_LT(py, 900u);
    const glm::ivec3 wet = pixel(px, py), dry = pixel(px, std::min(py + 200, 899u));
    auto hue = [&](glm::ivec3 c) { return v.swamp ? c.g - c.r : c.b - c.r; };
    EXPECT_GT(hue(wet) - hue(dry), 12) << v.name << " at " << px << "," << py;
    std::cout << "Land picture: " << path << "\n";
  }
  // The skies keep the order of their horizons from cool to warm:
  // meadow, winter, desert, volcanic.
  EXPECT_LT(sky_warmth[0], sky_warmth[2]);
  EXPECT_LT(sky_warmth[2], sky_warmth[1]);
  EXPECT_LT(sky_warmth[1], sky_warmth[3]);
}

// Mean brightness of a 9 × 9 block around a point of the picture.
float brightness(const engine::PngImage& png, glm::vec2 at) {
  float sum = 0.0f;
  int n = 0;
  for (int dy = -4; dy <= 4; ++dy)
    for (int dx = -4; dx <= 4; ++dx) {
      const int x = static_cast<int>(at.x) + dx, y = static_cast<int>(at.y) + dy;
      if (x < 0 || y < 0 || x >= static_cast<int>(png.width) || y >= static_cast<int>(png.height)) continue;
      const uint8_t* p = &png.rgba[(size_t(y) * png.width + x) * 4];
      sum += (p[0] + p[1] + p[2]) / 3.0f;
      ++n;
    }
  return n ? sum / static_cast<float>(n) : 0.0f;
}

TEST(LandShot, FogOfWarOverARunningMatch) {
  const fs::path shot = fs::path(BV_BINARY_DIR) / "tests" / "shots" / "fog_of_war.png";
  fs::create_directories(shot.parent_path());
  fs::remove(shot);

  // Mühlbach, the local player against the computer. While the picture
  // runs, the hero walks to the pond and back: its path stays explored but
  // is no longer seen.
  Sim sim = quick_start(faction::Menschen, faction::Orks, {}, 9, maps::builtin_maps()[0]);
  Index hero = 0;
  for (Index i = 0; i < sim.units.size(); ++i)
    if (sim.units[i].owner == 0 && sim.units[i].kind == kind::Hero) hero = i;
  const Vec2 start = {sim.units[hero].x, sim.units[hero].z};

  GameUnderTest game;
  ecs::World& w = game.world();
  w.resource<GameRes>().replace(std::move(sim));
  w.resource<Phase>() = Phase::Playing;

  const Vec2 base = w.resource<GameRes>().sim.starts[0];
  const glm::vec3 home{base.x, -4.0f, base.z}, trail{-70.0f, -4.0f, -70.0f}, enemy{-base.x, -4.0f, -base.z};
  const View view{"fog", 0, {-50, -4, -50}, 0.785398f + 3.14159265f, 1.1f, 560, home, false};
  std::optional<glm::vec2> home_at, trail_at, enemy_at;
  uint64_t frame = 0;
  constexpr uint64_t kWalk = 40, kShotFrame = 2 * kWalk + 10;
  engine::window::frame_hooks(w).add_after_update("test::fog_view", 0, [&](ecs::World& world) {
    place_camera(world, view);
    // Out to the pond in kWalk frames, back in as many.
    ++frame;
    const float t = frame <= kWalk ? static_cast<float>(frame) / kWalk
                                   : std::max(0.0f, 2.0f - static_cast<float>(frame) / kWalk);
    Unit& h = world.resource<GameRes>().sim.units[hero];
    h.x = start.x * (1.0f - t);
    h.z = start.z * (1.0f - t);
    if (frame == kShotFrame) {
      engine::window::request_screenshot(world, shot.string());
      if (const auto cam = world.query<world::MainCam>().single()) {
        home_at = render::world_to_viewport(world, *cam, home);
        trail_at = render::world_to_viewport(world, *cam, trail);
        enemy_at = render::world_to_viewport(world, *cam, enemy);
      }
    }
    if (frame > kShotFrame) world.resource<ecs::AppExit>().requested = true;
  });
  ASSERT_EQ(game.run(kShotFrame + 5), 0);

  std::string error;
  const auto png = engine::read_png(shot.string(), &error);
  ASSERT_TRUE(png) << error;
  ASSERT_TRUE(home_at && trail_at && enemy_at);
  const float seen = brightness(*png, *home_at), explored = brightness(*png, *trail_at),
              hidden = brightness(*png, *enemy_at);
  std::cout << "Fog of war picture: " << shot.string() << " (seen " << seen << ", explored " << explored
            << ", unexplored " << hidden << ")\n";
  // The base is clear, the hero's old path half veiled, the enemy's side dark.
  EXPECT_GT(seen, explored + 25.0f);
  EXPECT_GT(explored, hidden + 25.0f);
}

}  // namespace
}  // namespace brunvalder::land
