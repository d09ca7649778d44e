// build/world_shot: a picture of a running match in the real game.
//
//   world_shot --shot FILE [--map N] [--players K] [--minutes M] [--units U]
//              [--frames F] [--seed S] [--distance D] [--width W --height H] [--menu]
//              [--explosion SIZE [--after K]] [--player P] [--site KIND] [--no-driver-limits]
//
// With --menu the picture shows the battle behind the main menu instead.
// With --explosion a building-sized explosion goes off where the camera looks,
// K frames (default 8) before the picture, with a few weapon hits around it.
// --player picks whose units and buildings the camera looks at (default 0);
// --site lays out a construction site of that building kind for the player
// on the first frame, beside the place the camera looks at.
// Every frame lasts 1/60 s, so the same options give the same picture. Only
// the pictured frame is drawn: the frames before it play the game on.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/window/window.h"
#include "match_scene.h"
#include "phase/phase.h"
#include "sim/sim.h"

using namespace brunvalder;
namespace window = brunvalder::engine::window;

int main(int argc, char** argv) {
  worldbench::MatchOptions o;
  o.minutes = 4.0f;
  o.players = 4;
  o.camera_distance = 160.0f;
  o.fixed_delta = 1.0f / 60.0f;
  uint32_t frames = 90;
  float explosion = 0.0f;
  uint32_t site = 0;
  uint32_t after = 8;
  std::string shot;
  const std::vector<std::string> args(argv + 1, argv + argc);
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool has = i + 1 < args.size();
    bool ok = has;
    uint32_t seed = 0;
    if (a == "--shot" && has) shot = args[++i];
    else if (a == "--map" && has) ok = worldbench::parse_u32(args[++i], o.map);
    else if (a == "--players" && has) ok = worldbench::parse_u32(args[++i], o.players);
    else if (a == "--minutes" && has) ok = worldbench::parse_float(args[++i], o.minutes);
    else if (a == "--units" && has) ok = worldbench::parse_u32(args[++i], o.units);
    else if (a == "--frames" && has) ok = worldbench::parse_u32(args[++i], frames);
    else if (a == "--seed" && has) ok = worldbench::parse_u32(args[++i], seed), o.seed = seed;
    else if (a == "--distance" && has) ok = worldbench::parse_float(args[++i], o.camera_distance);
    else if (a == "--width" && has) ok = worldbench::parse_u32(args[++i], o.width);
    else if (a == "--height" && has) ok = worldbench::parse_u32(args[++i], o.height);
    else if (a == "--menu") o.menu = true, ok = true;
    else if (a == "--no-driver-limits") o.no_driver_limits = true, ok = true;
    else if (a == "--explosion" && has) ok = worldbench::parse_float(args[++i], explosion) && explosion > 0.0f;
    else if (a == "--after" && has) ok = worldbench::parse_u32(args[++i], after);
    else if (a == "--player" && has) ok = worldbench::parse_u32(args[++i], o.focus_player);
    else if (a == "--site" && has) ok = worldbench::parse_u32(args[++i], site) && site >= 10 && site <= 16;
    else if (a == "--delta" && has) {
      float d = 0.0f;
      ok = worldbench::parse_float(args[++i], d) && d > 0.0f;
      o.fixed_delta = d;
    }
    else ok = false;
    if (!ok) {
      std::fprintf(stderr, "world_shot: bad option %s\n", a.c_str());
      return 2;
    }
  }
  if (shot.empty() || frames == 0 || o.players < 2 || o.players > 8) {
    std::fprintf(stderr, "usage: world_shot --shot FILE [--map N] [--players 2..8] [--minutes M] [--units U] "
                         "[--frames F] [--seed S] [--distance D] [--width W --height H] [--menu] "
                         "[--explosion SIZE [--after K]] [--player P] [--site KIND] [--no-driver-limits]\n");
    return 2;
  }

  ecs::App app;
  worldbench::assemble(app, o, o.menu ? Sim{} : worldbench::make_match(o));
  app.world().resource<window::FrameDrawing>().skip = true;
  if (site != 0) {
    const uint32_t player = o.focus_player;
    app.add_update(ecs::Group::single("worldbench::site", [site, player](ecs::World& w) {
                     if (w.resource<ecs::Time>().frame == 0) worldbench::start_site(w, static_cast<uint8_t>(site), player);
                   }).before("brunvalder::world::sync_world"));
  }
  if (explosion > 0.0f) {
    const uint64_t at = frames > after ? frames - 1 - after : 0;
    const uint32_t player = o.focus_player;
    app.add_update(ecs::Group::single("worldbench::explosion", [at, explosion, player](ecs::World& w) {
                     if (w.resource<ecs::Time>().frame == at) worldbench::set_off_explosion(w, explosion, player);
                   }).before("brunvalder::world::sync_world"));
  }
  app.add_update(ecs::Group::single("worldbench::shot", [frames, shot](ecs::World& w) {
    if (w.resource<ecs::Time>().frame + 1 >= frames) {
      window::request_screenshot(w, shot);
      w.resource<ecs::AppExit>().requested = true;
    }
  }));
  const int code = app.run();
  if (code != 0) return code;
  const auto& done = app.world().resource<window::ScreenshotResults>().done;
  if (done.empty() || !done.back().ok) {
    std::fprintf(stderr, "world_shot: no screenshot written%s%s\n", done.empty() ? "" : ": ",
                 done.empty() ? "" : done.back().error.c_str());
    return 1;
  }
  std::printf("world_shot: wrote %s (%llu live units and buildings)\n", shot.c_str(),
              static_cast<unsigned long long>(worldbench::alive_count(app.world().resource<GameRes>().sim)));
  return 0;
}
