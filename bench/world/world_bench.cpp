// Benchmarks of the world view's frame work without a window: an eight-player
// match on "Lavakessel" topped up to 1,000 and 1,600 live units and buildings
// (as build/world_bench draws it), mirrored by world::sync_world, and the
// transform propagation over all of its model parts. The game advances 0.05 s
// between frames outside the timing. Counter "allocs": heap allocations per
// frame in steady play.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "alloc_count.h"
#include "engine/ecs/world.h"
#include "engine/render/render.h"
#include "match_scene.h"
#include "sim/tick.h"
#include "world/system/setup.h"
#include "world/system/sync.h"
#include "world/system/visuals.h"

namespace {

using namespace brunvalder;
namespace render = brunvalder::engine::render;

constexpr float kStep = 0.05f;

// The permanent scene and the match, after the first frame spawned every model.
struct Scene {
  ecs::World world;

  explicit Scene(uint32_t units) {
    worldbench::MatchOptions o;
    o.minutes = 10.0f;
    o.units = units;
    Sim match = worldbench::make_match(o);
    match.reveal_all = 1;
    world::setup_world(world);
    world.insert_resource(GameRes{});
    world.resource<GameRes>().replace(std::move(match));
    world.insert_resource(world::Visuals{});
    world.insert_resource(ecs::Time{});
    for (int i = 0; i < 3; ++i) frame();
  }
  void advance() {
    tick(world.resource<GameRes>().sim, kStep);
    auto& t = world.resource<ecs::Time>();
    t.delta = kStep;
    t.elapsed += kStep;
    ++t.frame;
  }
  void frame() {
    advance();
    world::sync_world(world);
    world.apply_commands();
    render::propagate_transforms(world);
  }
};

Scene& scene(uint32_t units) {
  static std::unique_ptr<Scene> cached;
  static uint32_t cached_units = 0;
  if (!cached || cached_units != units) {
    cached.reset();
    cached = std::make_unique<Scene>(units);
    cached_units = units;
  }
  return *cached;
}

void BM_SyncWorld(benchmark::State& state) {
  Scene& s = scene(static_cast<uint32_t>(state.range(0)));
  uint64_t allocations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    s.advance();
    state.ResumeTiming();
    const uint64_t before = worldbench::allocation_count();
    world::sync_world(s.world);
    s.world.apply_commands();
    allocations += worldbench::allocation_count() - before;
    state.PauseTiming();
    render::propagate_transforms(s.world);
    state.ResumeTiming();
  }
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
  state.counters["entities"] = static_cast<double>(s.world.entity_count());
}
BENCHMARK(BM_SyncWorld)->Arg(1000)->Arg(1600)->Unit(benchmark::kMicrosecond);

void BM_PropagateTransforms(benchmark::State& state) {
  Scene& s = scene(static_cast<uint32_t>(state.range(0)));
  uint64_t allocations = 0;
  for (auto _ : state) {
    const uint64_t before = worldbench::allocation_count();
    render::propagate_transforms(s.world);
    allocations += worldbench::allocation_count() - before;
  }
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
  state.counters["entities"] = static_cast<double>(s.world.entity_count());
}
BENCHMARK(BM_PropagateTransforms)->Arg(1600)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
