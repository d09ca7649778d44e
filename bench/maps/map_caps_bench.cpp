// Starting a match (reading the map text and new_game with eight computer
// players) on maps that hold as many walls, water pieces, swamps and moors as
// the reader allows. Shapes: short walls spread over the map; walls that cross
// the whole map; walls with coordinates far outside it. Goal: well under 1 s.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "maps/maps.h"
#include "sim/new_game.h"

using namespace brunvalder;

namespace {

enum Shape { kShort = 0, kAcross = 1, kFarOut = 2 };

std::string capped_map_text(Shape shape) {
  maps::MapDef m;
  m.name = "Am Limit";
  m.half_size = 700;
  for (int i = 0; i < 8; ++i) {
    const float a = 6.2831855f * static_cast<float>(i) / 8.0f;
    m.starts.push_back({600.0f * std::cos(a), 600.0f * std::sin(a)});
  }
  uint32_t x = 12345;
  auto next = [&] {
    x = x * 1664525u + 1013904223u;
    return static_cast<float>(x >> 8) / 16777216.0f;  // [0, 1)
  };
  auto coord = [&] { return (next() - 0.5f) * 1300.0f; };
  for (size_t i = 0; i < maps::kMaxWalls; ++i) {
    const float cx = coord(), cz = coord();
    switch (shape) {
      case kShort: m.walls.push_back({cx, cz, cx + 40 * next(), cz + 40 * next(), 3}); break;
      case kAcross: m.walls.push_back({-700, cz, 700, -cz, 2}); break;
      case kFarOut: m.walls.push_back({cx * 1e25f, cz * 1e25f, -cz * 1e25f, cx * 1e25f, 3}); break;
    }
  }
  for (size_t i = 0; i < maps::kMaxWaterPieces; ++i) {
    const float cx = coord(), cz = coord();
    if (i % 2 == 0)
      m.water.push_back({cx, cz, cx, cz, 4 + 10 * next()});
    else
      m.water.push_back({cx, cz, cx + 30 * next(), cz + 30 * next(), 3});
  }
  for (size_t i = 0; i < maps::kMaxSwamps; ++i) m.swamps.push_back({coord(), coord(), 5 + 10 * next()});
  for (size_t i = 0; i < maps::kMaxMoors; ++i) m.moors.push_back({coord(), coord(), 5 + 10 * next()});
  return maps::map_to_text(m);
}

void BM_StartMatchAtCaps(benchmark::State& state) {
  const std::string text = capped_map_text(static_cast<Shape>(state.range(0)));
  std::vector<GameSlot> slots;
  for (uint8_t i = 0; i < 8; ++i) slots.push_back({"", 1, static_cast<Faction>(i % 3), i});
  for (auto _ : state) {
    const auto map = maps::parse_map(text);
    if (!map) state.SkipWithError(map.error.c_str());
    Sim sim = new_game(slots, AiSettings{}, 7, *map.value);
    benchmark::DoNotOptimize(sim.nav_cells.data());
  }
}
BENCHMARK(BM_StartMatchAtCaps)->Arg(kShort)->Arg(kAcross)->Arg(kFarOut)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
