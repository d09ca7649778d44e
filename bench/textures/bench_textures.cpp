// Wall time of the start-up textures: the six material texture sets, both
// environment cube maps and the five effect sprites. The argument is the
// thread count (0 = all cores); the pool is made outside the timing, as the
// game makes one per start-up step.
#include <benchmark/benchmark.h>

#include <thread>

#include "textures/textures.h"

namespace {

using namespace brunvalder::textures;

void BM_AllStartupTextures(benchmark::State& state) {
  WorkPool pool(static_cast<unsigned>(state.range(0)));
  for (auto _ : state) {
    auto sets = paint_texture_sets(pool);
    auto env = compute_environment_maps(pool);
    auto fx = paint_fx_images(pool);
    benchmark::DoNotOptimize(sets[0].base_color.data.data());
    benchmark::DoNotOptimize(env.specular.data.data());
    benchmark::DoNotOptimize(fx.glow.data.data());
  }
  state.counters["threads"] = pool.threads();
}
BENCHMARK(BM_AllStartupTextures)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TextureSets(benchmark::State& state) {
  WorkPool pool(static_cast<unsigned>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(paint_texture_sets(pool)[5].normal.data.data());
}
BENCHMARK(BM_TextureSets)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EnvironmentMaps(benchmark::State& state) {
  WorkPool pool(static_cast<unsigned>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(compute_environment_maps(pool).specular.data.data());
}
BENCHMARK(BM_EnvironmentMaps)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FxSprites(benchmark::State& state) {
  WorkPool pool(static_cast<unsigned>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(paint_fx_images(pool).puff.data.data());
}
BENCHMARK(BM_FxSprites)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Starting the pool's threads, which every start-up step pays once.
void BM_PoolStart(benchmark::State& state) {
  for (auto _ : state) {
    WorkPool pool;
    benchmark::DoNotOptimize(pool.threads());
  }
}
BENCHMARK(BM_PoolStart)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
