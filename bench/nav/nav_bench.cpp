// Benchmarks: grid build of the largest map, one full distance field on a
// 130 x 130 grid, 1,000 path steps on a warm cache, and a fog update for
// 1,600 units.
#include <benchmark/benchmark.h>

#include <cmath>

#include "nav/nav.h"
#include "sim/fog.h"

using namespace brunvalder;

namespace {

// Shaped like the largest built-in map (half size 560): two long rock walls,
// a river in three pieces and lakes, each with its point mirror.
maps::MapDef largest_map() {
  maps::MapDef m;
  m.half_size = 560;
  auto wall = [&](float x0, float z0, float x1, float z1, float t) {
    m.walls.push_back({x0, z0, x1, z1, t});
    m.walls.push_back({-x0, -z0, -x1, -z1, t});
  };
  auto water = [&](float x0, float z0, float x1, float z1, float w) {
    m.water.push_back({x0, z0, x1, z1, w});
    m.water.push_back({-x0, -z0, -x1, -z1, w});
  };
  wall(-330, -120, 40, 250, 13);
  wall(-400, 160, -70, 160, 14);
  water(-570, 570, -470, 450, 14);
  water(-470, 450, -370, 370, 14);
  water(-300, 300, -190, 200, 14);
  water(-60, 260, -60, 260, 30);
  water(-40, 280, -40, 280, 20);
  water(-80, 240, -80, 240, 18);
  m.moors = {{310, -310, 70}, {-310, 310, 70}};
  m.swamps = {{0, 0, 60}};
  return m;
}

// A lake district on the largest grid: 120 lakes and river pieces.
maps::MapDef lake_map() {
  maps::MapDef m;
  m.half_size = 700;
  uint32_t x = 12345;
  auto next = [&] {
    x = x * 1664525u + 1013904223u;
    return static_cast<float>(x >> 8) / 16777216.0f;
  };
  for (int i = 0; i < 100; ++i) {
    const float cx = (next() - 0.5f) * 1300, cz = (next() - 0.5f) * 1300;
    m.water.push_back({cx, cz, cx, cz, 8 + 20 * next()});
  }
  for (int i = 0; i < 20; ++i) {
    const float cx = (next() - 0.5f) * 1300, cz = (next() - 0.5f) * 1300;
    m.walls.push_back({cx, cz, cx + 100 * next(), cz + 100 * next(), 10});
  }
  return m;
}

void BM_BuildTerrainLargestMap(benchmark::State& state) {
  const maps::MapDef m = largest_map();
  Sim s;
  for (auto _ : state) {
    build_terrain(s, m);
    benchmark::DoNotOptimize(s.nav_cells.data());
  }
  state.counters["side"] = static_cast<double>(s.nav_side);
  state.counters["segments"] = static_cast<double>(s.barriers.size());
}
BENCHMARK(BM_BuildTerrainLargestMap)->Unit(benchmark::kMicrosecond);

void BM_BuildTerrainLakeDistrict(benchmark::State& state) {
  const maps::MapDef m = lake_map();
  Sim s;
  for (auto _ : state) {
    build_terrain(s, m);
    benchmark::DoNotOptimize(s.nav_cells.data());
  }
  state.counters["segments"] = static_cast<double>(s.barriers.size());
}
BENCHMARK(BM_BuildTerrainLakeDistrict)->Unit(benchmark::kMicrosecond);

// One field expanded over the whole reachable grid (130 x 130): the search is
// asked for a blocked cell, so it only stops when nothing is left.
void BM_DistanceFieldFull130(benchmark::State& state) {
  Sim s;
  build_terrain(s, largest_map());
  const uint64_t n = s.nav_side;
  uint64_t blocked = 0;
  while (!s.nav_cells[blocked]) ++blocked;
  const uint64_t target = nav_cell_of(s, -540, -540);
  uint64_t settled = 0;
  for (auto _ : state) {
    DistanceField f = make_field(n, target);
    expand_field(f, s.nav_cells, n, blocked);
    benchmark::DoNotOptimize(f.distance.data());
    settled = 0;
    for (uint8_t b : f.settled) settled += b;
  }
  state.counters["side"] = static_cast<double>(n);
  state.counters["settled"] = static_cast<double>(settled);
}
BENCHMARK(BM_DistanceFieldFull130)->Unit(benchmark::kMicrosecond);

// 1,000 units on one side of the long walls sent to one point behind them.
// Every call re-plans (timer run out); the field is already in the cache.
void path_steps(benchmark::State& state, bool replan) {
  Sim s;
  build_terrain(s, largest_map());
  std::vector<Unit> units(1000);
  for (size_t i = 0; i < units.size(); ++i) {
    Unit& u = units[i];
    u.x = -500.0f + static_cast<float>(i % 40) * 10.0f;
    u.z = 200.0f + static_cast<float>(i / 40) * 12.0f;
    u.radius = 1.9f;
    u.bob_phase = static_cast<float>(i) * 0.37f;
  }
  const Vec2 target{300, -400};
  for (Unit& u : units) follow_path(s, u, target, 0.8f, 0.05f);  // warm the cache
  for (auto _ : state) {
    for (Unit& u : units) {
      if (replan) u.repath_timer = 0.0f;
      benchmark::DoNotOptimize(follow_path(s, u, target, 0.8f, 0.0f));
    }
  }
  state.counters["fields"] = static_cast<double>(s.path_cache.size());
}
void BM_PathSteps1000Replan(benchmark::State& state) { path_steps(state, true); }
void BM_PathSteps1000Kept(benchmark::State& state) { path_steps(state, false); }
BENCHMARK(BM_PathSteps1000Replan)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PathSteps1000Kept)->Unit(benchmark::kMicrosecond);

// 1,600 units of 8 players (200 each: 170 units, 30 buildings) spread over
// the largest map; arg 0: every player alone, arg 1: two teams of four.
void BM_FogUpdate1600(benchmark::State& state) {
  Sim s;
  build_terrain(s, largest_map());
  s.players.resize(8);
  for (size_t p = 0; p < 8; ++p) s.players[p].team = state.range(0) ? p % 2 : p;
  uint32_t x = 777;
  auto next = [&] {
    x = x * 1664525u + 1013904223u;
    return static_cast<float>(x >> 8) / 16777216.0f;
  };
  for (Index p = 0; p < 8; ++p) {
    const float a = static_cast<float>(p) * 0.785398f;
    const float bx = 380 * std::cos(a), bz = 380 * std::sin(a);
    for (int i = 0; i < 200; ++i) {
      Unit u;
      u.owner = p;
      const bool building = i < 30;
      u.kind = building ? kind::Depot : kind::Fighter;
      // Half of the army stands at home, half roams the map.
      const bool home = building || i < 115;
      u.x = home ? bx + (next() - 0.5f) * 120 : (next() - 0.5f) * 1100;
      u.z = home ? bz + (next() - 0.5f) * 120 : (next() - 0.5f) * 1100;
      u.sight = building ? 30.0f : 40.0f + 30.0f * next();
      u.radius = building ? 5.0f : 1.9f;
      s.units.push_back(u);
    }
  }
  for (auto _ : state) {
    update_fog(s);
    benchmark::DoNotOptimize(s.fog.cells.data());
  }
  int visible = 0;
  for (const Unit& u : s.units) visible += u.visible;
  state.counters["visible"] = visible;
}
BENCHMARK(BM_FogUpdate1600)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
