// build/world_bench: the world view in a large match, timed.
//
//   world_bench [--units U] [--minutes M] [--frames F] [--soak-minutes S] [--profile] [--no-msaa]
//               [--no-shadows] [--no-bloom] [--delta D] [--waves W] [--width W --height H]
//               [--no-driver-limits] [--menu [--no-battle]]
//
// An eight-player computer match on "Lavakessel" is advanced headless for M
// game minutes and topped up with armies to at least U live units and
// buildings; the real game then draws it at 1600 × 900 with shadows and bloom.
// After the start-up frames (shaders, unit pictures; their times are printed
// apart) F frames are timed: frame time (median, worst), the
// CPU time per frame (less sensitive to a loaded machine than the wall clock)
// and the time of world synchronisation. With --soak-minutes the game then plays
// on for S minutes of game time while the heap in use and the allocations per
// frame are sampled. Over the whole run the live entities, materials, point
// lights and effects are counted every frame; their peaks are printed, and
// one line per game minute. --delta fixes the frame time (effects then age
// with the game); --waves sends every player a fresh army against its
// nearest enemy every W seconds of game time, so the battle never dies down.
// --no-driver-limits draws as on a graphics card also on a CPU rasterizer
// (full-size shadow maps; see render::DriverLimits). --menu times the main
// menu with its battle behind the card instead of the match; --no-battle
// switches the battle's camera off, so the difference is the battle's cost.
#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "alloc_count.h"
#include "engine/render/render.h"
#include "engine/window/window.h"
#include "match_scene.h"
#include "menu_bg/menu_bg.h"
#include "settings/settings.h"
#include "thumbs/thumbs.h"
#include "world/main_cam.h"
#include "world/system/fx.h"
#include "world/system/sync.h"

using namespace brunvalder;
namespace render = brunvalder::engine::render;
namespace window = brunvalder::engine::window;

namespace {

using Clock = std::chrono::steady_clock;
// The first frames compile shaders and render the unit pictures (one camera
// per model for thumbs::kFramesShown frames): start-up, timed apart.
constexpr uint64_t kWarmUp = thumbs::kFramesBeforeThumbs + thumbs::kFramesShown + 10;

struct Samples {
  std::vector<float> frame_ms, sync_ms, startup_ms;
  std::vector<uint64_t> units, instances, triangles, shadow_instances, shadow_triangles, draws, shadow_draws;
  uint32_t shadow_map_size = 0;
  std::vector<float> gather, shadow, main_pass, post;
  Clock::time_point last{};
  uint64_t timed = 0;
  // CPU seconds over the timed frames: every thread (the rasterizer's too) and the frame thread.
  double cpu_all_start = 0.0, cpu_all_end = 0.0, cpu_main_start = 0.0, cpu_main_end = 0.0;
  // Soak.
  float soak_start_time = -1.0f;
  size_t heap_start = 0, heap_end = 0;
  size_t entities_start = 0, entities_end = 0;
  uint64_t allocs_start = 0, soak_frames = 0;
  std::vector<uint64_t> allocs_per_frame;
  uint64_t allocs_last = 0;
};

// Live counts of what effects make, with their peaks.
struct Counts {
  size_t entities = 0, materials = 0, lights = 0, effects = 0;
  void peak_of(const Counts& c) {
    entities = std::max(entities, c.entities);
    materials = std::max(materials, c.materials);
    lights = std::max(lights, c.lights);
    effects = std::max(effects, c.effects);
  }
};
struct Census {
  Counts peak, minute_peak;
  int minute = -1;
  float next_wave = 0.0f;
};

Counts count_now(ecs::World& w) {
  Counts c;
  c.entities = w.entity_count();
  c.materials = w.resource<render::Assets<render::StandardMaterial>>().len();
  c.lights = w.query<render::PointLight>().count();
  c.effects = w.query<world::FxLife>().count();
  return c;
}

void print_counts(const char* label, const Counts& c) {
  std::printf("%s entities %zu, materials %zu, point lights %zu, effects %zu\n", label, c.entities, c.materials,
              c.lights, c.effects);
}

template <class T>
T median(std::vector<T> v) {
  if (v.empty()) return T{};
  std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

size_t heap_in_use() { return mallinfo2().uordblks; }

// The machine's load over the last minute; 0 when unknown.
double load_average() {
  double l[1] = {0.0};
  return getloadavg(l, 1) == 1 ? l[0] : 0.0;
}

// User and system CPU seconds of the process (who = RUSAGE_SELF) or the calling thread (RUSAGE_THREAD).
double cpu_seconds(int who) {
  rusage r{};
  getrusage(who, &r);
  const auto sec = [](const timeval& t) { return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec); };
  return sec(r.ru_utime) + sec(r.ru_stime);
}

}  // namespace

int main(int argc, char** argv) {
  worldbench::MatchOptions o;
  o.minutes = 10.0f;
  o.units = 1000;
  o.camera_distance = 260.0f;
  uint32_t frames = 300;
  float soak_minutes = 0.0f;
  bool profile = false;
  bool msaa = true, shadows = true, bloom = true, battle = true;
  float delta = 0.0f, waves = 0.0f;
  const std::vector<std::string> args(argv + 1, argv + argc);
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool has = i + 1 < args.size();
    bool ok = true;
    if (a == "--units" && has) ok = worldbench::parse_u32(args[++i], o.units);
    else if (a == "--minutes" && has) ok = worldbench::parse_float(args[++i], o.minutes);
    else if (a == "--frames" && has) ok = worldbench::parse_u32(args[++i], frames);
    else if (a == "--soak-minutes" && has) ok = worldbench::parse_float(args[++i], soak_minutes);
    else if (a == "--profile") profile = true;
    else if (a == "--no-msaa") msaa = false;
    else if (a == "--no-shadows") shadows = false;
    else if (a == "--no-bloom") bloom = false;
    else if (a == "--no-driver-limits") o.no_driver_limits = true;
    else if (a == "--menu") o.menu = true;
    else if (a == "--no-battle") battle = false;
    else if (a == "--delta" && has) ok = worldbench::parse_float(args[++i], delta) && delta > 0.0f && delta <= 0.1f;
    else if (a == "--waves" && has) ok = worldbench::parse_float(args[++i], waves) && waves > 0.0f;
    else if (a == "--width" && has) ok = worldbench::parse_u32(args[++i], o.width);
    else if (a == "--height" && has) ok = worldbench::parse_u32(args[++i], o.height);
    else ok = false;
    if (!ok) {
      std::fprintf(stderr, "usage: world_bench [--units U] [--minutes M] [--frames F] [--soak-minutes S] [--profile] "
                           "[--no-msaa] [--no-shadows] [--no-bloom] [--delta D] [--waves W] [--width W --height H] "
                           "[--no-driver-limits] [--menu [--no-battle]]\n");
      return 2;
    }
  }
  if (!battle && !o.menu) {
    std::fprintf(stderr, "world_bench: --no-battle only with --menu\n");
    return 2;
  }

  if (delta > 0.0f) o.fixed_delta = delta;
  Sim match = o.menu ? Sim{} : worldbench::make_match(o);
  const uint64_t start_units = worldbench::alive_count(match);
  ecs::App app;
  worldbench::assemble(app, o, std::move(match));
  // Shadows, bloom and multisampling on unless switched off.
  auto& settings = app.world().resource<settings::Settings>();
  settings.schatten = shadows;
  settings.leuchten = bloom;
  settings.kantenglaettung = msaa;
  app.insert_resource(world::SyncProfile{true});
  app.insert_resource(render::RenderProfile{profile});
  app.insert_resource(Samples{});
  app.insert_resource(Census{});
  if (!battle)
    app.add_update(ecs::Group::single("worldbench::no_battle", [](ecs::World& w) {
      w.each<world::MainCam, render::Camera>([](ecs::Entity, world::MainCam&, render::Camera& cam) {
        if (cam.active) cam.active = false;
      });
    }));
  app.add_update(ecs::Group::single("worldbench::census", [waves](ecs::World& w) {
                   auto& c = w.resource<Census>();
                   Sim& sim = w.resource<GameRes>().sim;
                   if (waves > 0.0f && sim.time >= c.next_wave) {
                     c.next_wave = sim.time + waves;
                     for (Index p = 0; p < sim.players.size(); ++p) {
                       const Vec2 at = p < sim.starts.size() ? sim.starts[p] : Vec2{};
                       menu_bg::spawn_demo_army(sim, p, at.x * 0.7f, at.z * 0.7f, 0.5f);
                     }
                   }
                   const Counts now = count_now(w);
                   c.peak.peak_of(now);
                   c.minute_peak.peak_of(now);
                   const int minute = static_cast<int>(sim.time / 60.0f);
                   if (minute != c.minute) {
                     if (c.minute >= 0) {
                       char label[64];
                       std::snprintf(label, sizeof label, "game minute %d (%llu units) peaks:", c.minute,
                                     static_cast<unsigned long long>(worldbench::alive_count(sim)));
                       print_counts(label, c.minute_peak);
                       std::fflush(stdout);
                     }
                     c.minute = minute;
                     c.minute_peak = now;
                   }
                 }).after("brunvalder::world::fx_system"));
  app.add_update(ecs::Group::single("worldbench::sample", [frames, soak_minutes](ecs::World& w) {
    auto& s = w.resource<Samples>();
    const auto now = Clock::now();
    const uint64_t frame = w.resource<ecs::Time>().frame;
    const Sim& sim = w.resource<GameRes>().sim;
    if (frame > 0 && frame <= kWarmUp)
      s.startup_ms.push_back(std::chrono::duration<float, std::milli>(now - s.last).count());
    if (frame == kWarmUp) {
      s.cpu_all_start = cpu_seconds(RUSAGE_SELF);
      s.cpu_main_start = cpu_seconds(RUSAGE_THREAD);
    }
    if (frame > kWarmUp && s.timed < frames) {
      s.frame_ms.push_back(std::chrono::duration<float, std::milli>(now - s.last).count());
      s.sync_ms.push_back(w.resource<world::SyncProfile>().last_ms);
      const auto& st = w.resource<render::RenderStats>();
      s.units.push_back(worldbench::alive_count(sim));
      s.instances.push_back(st.instances);
      s.triangles.push_back(st.triangles);
      s.shadow_instances.push_back(st.shadow_instances);
      s.shadow_triangles.push_back(st.shadow_triangles);
      s.draws.push_back(st.draw_calls);
      s.shadow_draws.push_back(st.shadow_draw_calls);
      s.shadow_map_size = st.shadow_map_size;
      s.gather.push_back(st.gather_ms);
      s.shadow.push_back(st.shadow_ms);
      s.main_pass.push_back(st.main_ms);
      s.post.push_back(st.post_ms);
      if (++s.timed == frames) {
        s.cpu_all_end = cpu_seconds(RUSAGE_SELF);
        s.cpu_main_end = cpu_seconds(RUSAGE_THREAD);
      }
    } else if (s.timed >= frames) {
      const uint64_t allocs = worldbench::allocation_count();
      if (s.soak_start_time < 0.0f) {
        s.soak_start_time = sim.time;
        s.allocs_start = allocs;
      } else {
        s.allocs_per_frame.push_back(allocs - s.allocs_last);
        ++s.soak_frames;
      }
      s.allocs_last = allocs;
      // The heap is compared from one minute into the soak, after the game settled.
      if (s.heap_start == 0 && sim.time - s.soak_start_time >= std::min(60.0f, soak_minutes * 30.0f)) {
        s.heap_start = heap_in_use();
        s.entities_start = w.entity_count();
      }
      if (sim.time - s.soak_start_time >= soak_minutes * 60.0f) {
        s.heap_end = heap_in_use();
        s.entities_end = w.entity_count();
        w.resource<ecs::AppExit>().requested = true;
      }
    }
    s.last = now;
  }));
  const int code = app.run();
  if (code != 0) return code;

  auto& w = app.world();
  const auto& s = w.resource<Samples>();
  const auto& win = w.resource<window::Window>();
  std::printf("world_bench: %zu %s frames at %ux%u (%s), shadows %s, bloom %s, multisampling %s\n",
              s.frame_ms.size(), o.menu ? "menu" : "match", win.physical_width, win.physical_height,
              w.resource<window::GlInfo>().renderer.c_str(), shadows ? "on" : "off", bloom ? "on" : "off",
              msaa ? "on" : "off");
  std::printf("live units and buildings: %llu at the start, median %llu while timed\n",
              static_cast<unsigned long long>(start_units), static_cast<unsigned long long>(median(s.units)));
  const float med = median(s.frame_ms);
  const float worst = s.frame_ms.empty() ? 0.0f : *std::max_element(s.frame_ms.begin(), s.frame_ms.end());
  const float sync = median(s.sync_ms);
  const float sync_worst = s.sync_ms.empty() ? 0.0f : *std::max_element(s.sync_ms.begin(), s.sync_ms.end());
  std::printf("frame time: median %.2f ms, worst %.2f ms\n", med, worst);
  if (!s.startup_ms.empty())
    std::printf("start-up frames before timing (shaders, unit pictures): %zu, median %.2f ms, worst %.2f ms\n",
                s.startup_ms.size(), median(s.startup_ms),
                *std::max_element(s.startup_ms.begin(), s.startup_ms.end()));
  if (!s.frame_ms.empty()) {
    const double n = static_cast<double>(s.frame_ms.size());
    std::printf("CPU per frame: %.1f ms in all threads, %.1f ms in the frame thread (load average %.1f)\n",
                1000.0 * (s.cpu_all_end - s.cpu_all_start) / n, 1000.0 * (s.cpu_main_end - s.cpu_main_start) / n,
                load_average());
  }
  std::printf("world sync: median %.3f ms (%.1f %% of the median frame), worst %.3f ms\n", sync,
              med > 0.0f ? 100.0f * sync / med : 0.0f, sync_worst);
  std::printf("objects drawn: median %llu (%llu triangles)\n", static_cast<unsigned long long>(median(s.instances)),
              static_cast<unsigned long long>(median(s.triangles)));
  std::printf("objects in shadow cascades: median %llu (%llu triangles, maps %u texels wide)\n",
              static_cast<unsigned long long>(median(s.shadow_instances)),
              static_cast<unsigned long long>(median(s.shadow_triangles)), s.shadow_map_size);
  std::printf("draw calls: median %llu in the main pass, %llu in the shadow cascades\n",
              static_cast<unsigned long long>(median(s.draws)), static_cast<unsigned long long>(median(s.shadow_draws)));
  if (profile)
    std::printf("render passes (ms, with waits): gather %.1f, shadows %.1f, main %.1f, bloom+tone %.1f\n",
                median(s.gather), median(s.shadow), median(s.main_pass), median(s.post));
  print_counts("peak over the run:", w.resource<Census>().peak);
  print_counts("at the end:", count_now(w));
  if (soak_minutes > 0.0f) {
    std::printf("soak: %llu frames over %.1f game minutes, median %llu allocations per frame\n",
                static_cast<unsigned long long>(s.soak_frames), static_cast<double>(soak_minutes),
                static_cast<unsigned long long>(median(s.allocs_per_frame)));
    std::printf("heap in use: %.1f MiB after the first minute, %.1f MiB at the end; entities %zu -> %zu\n",
                static_cast<double>(s.heap_start) / 1048576.0, static_cast<double>(s.heap_end) / 1048576.0,
                s.entities_start, s.entities_end);
  }
  return 0;
}
