// The set-up's map picture (176 × 176 pixels): every built-in map, and maps
// that hold as much as the reader allows, drawn where it costs most. The
// picture is drawn on the frame thread when the shown map changes, so no map
// may take longer than a frame (about 30 ms). Every menu frame writes the
// shown map's text and hashes it, to notice a change (BM_PreviewKeyText).
//   BM_PreviewBuiltin/i   built-in map i
//   BM_PreviewAtCaps/s    s = 0: walls and rivers of the greatest width across the whole map;
//                         1: the same with ends far outside the map;
//                         2: swamps and moors of the greatest radius;
//                         3: everything at once on the smallest map;
//                         4: swamps of the greatest radius on one spot of the smallest map (each
//                            pixel is near the edge of all of them, none is nearest by much)
#include <benchmark/benchmark.h>

#include <cstdint>

#include "maps/maps.h"
#include "maps/preview.h"
#include "util/hash.h"

using namespace brunvalder;

namespace {

constexpr uint32_t kSide = 176;

enum Shape { kAcross = 0, kFarEnds = 1, kRound = 2, kEverything = 3, kHuddle = 4 };

maps::MapDef capped_map(Shape shape) {
  maps::MapDef m;
  m.name = "Am Limit";
  m.half_size = shape == kEverything || shape == kHuddle ? 150.0f : 300.0f;
  const float h = m.effective_half_size();
  m.starts = {{-0.8f * h, -0.8f * h}, {0.8f * h, -0.8f * h}};
  uint32_t x = 4711;
  auto next = [&] {
    x = x * 1664525u + 1013904223u;
    return static_cast<float>(x >> 8) / 16777216.0f;  // [0, 1)
  };
  auto coord = [&] { return (2.0f * next() - 1.0f) * h; };
  const float far = shape == kFarEnds ? 40.0f : 1.0f;
  if (shape == kHuddle) {
    for (size_t i = 0; i < maps::kMaxSwamps; ++i) m.swamps.push_back({140 + 2 * next(), 140 + 2 * next(), 200});
    return m;
  }
  if (shape != kRound) {
    for (size_t i = 0; i < maps::kMaxWalls; ++i) {
      const float z = coord();
      m.walls.push_back({-far * h, z * far, far * h, -z * far, 60});
    }
    for (size_t i = 0; i < maps::kMaxWaterPieces; ++i) {
      const float a = coord(), b = coord();
      m.water.push_back({a * far, -far * h, b * far, far * h, 60});
    }
  }
  if (shape == kRound || shape == kEverything) {
    for (size_t i = 0; i < maps::kMaxSwamps; ++i) m.swamps.push_back({coord(), coord(), 200});
    for (size_t i = 0; i < maps::kMaxMoors; ++i) m.moors.push_back({coord(), coord(), 200});
  }
  if (shape == kEverything) {
    for (int i = 0; i < 15; ++i) m.gold_fields.push_back({coord(), coord(), 16, 10000, i % 2 == 0});
    for (int i = 0; i < 20; ++i) m.oil_sources.push_back({coord(), coord(), 20000});
  }
  return m;
}

void BM_PreviewBuiltin(benchmark::State& state) {
  const maps::MapDef map = maps::builtin_maps()[static_cast<size_t>(state.range(0))];
  for (auto _ : state) benchmark::DoNotOptimize(maps::render_map_preview(&map, kSide));
}
BENCHMARK(BM_PreviewBuiltin)->DenseRange(0, maps::kBuiltinMapCount - 1)->Unit(benchmark::kMillisecond);

void BM_PreviewAtCaps(benchmark::State& state) {
  const maps::MapDef map = capped_map(static_cast<Shape>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(maps::render_map_preview(&map, kSide));
}
BENCHMARK(BM_PreviewAtCaps)->DenseRange(kAcross, kHuddle)->Unit(benchmark::kMillisecond);

void BM_PreviewKeyText(benchmark::State& state) {
  const maps::MapDef map = capped_map(static_cast<Shape>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(fnv1a64(maps::map_to_text(map)));
}
BENCHMARK(BM_PreviewKeyText)->Arg(kEverything)->Unit(benchmark::kMillisecond);

}  // namespace
