// Benchmarks at full supply: eight players with 200 units each (1,600 units)
// on a 600 x 600 map. One target search by scan and through the position
// index (armies crowded in the middle: arg 0, camped apart: arg 1), and one
// whole tick with the armies camped apart and with them fighting.
#include <benchmark/benchmark.h>

#include <cmath>

#include "sim/combat.h"
#include "sim/rng.h"
#include "sim/spawn.h"
#include "sim/tick.h"
#include "sim/tick_phases.h"

namespace {

using namespace brunvalder;

constexpr UnitKind kArmy[] = {kind::Fighter, kind::Frigate, kind::Heavy,  kind::Scout,
                              kind::Torpedo, kind::Escort,  kind::Worker, kind::Support};

// 8 players, 200 units each; `spread` is the radius of each army's camp.
Sim full_match(float camp_distance, float spread) {
  rng_seed(12345);
  Sim s;
  s.half_size = 300.0f;
  s.fog_timer = 1e9f;
  s.elimination_timer = 1e9f;
  for (int p = 0; p < 8; ++p) {
    Player pl;
    pl.faction = static_cast<Faction>(p % 3);
    pl.team = static_cast<uint8_t>(p);
    s.players.push_back(pl);
    s.stats.push_back({});
    const float a = static_cast<float>(p) * 0.785398f;
    const float cx = camp_distance * std::cos(a), cz = camp_distance * std::sin(a);
    spawn_building(s, p, pl.faction, kind::Hq, cx * 1.2f, cz * 1.2f, true);
    for (int i = 0; i < 200; ++i) {
      const float r = spread * std::sqrt(rng_draw()), t = 6.2831855f * rng_draw();
      spawn_unit(s, p, pl.faction, kArmy[i % 8], cx + r * std::cos(t), cz + r * std::sin(t));
    }
  }
  return s;
}

void BM_FindTarget(benchmark::State& state) {
  const Sim s = full_match(60.0f, 40.0f);
  size_t i = 0;
  for (auto _ : state) {
    const Unit& seeker = s.units[1 + (i++ * 7919) % (s.units.size() - 1)];
    benchmark::DoNotOptimize(find_target(s, seeker, seeker.sight));
  }
}
BENCHMARK(BM_FindTarget);

void BM_FindTargetNear(benchmark::State& state) {
  const Sim s = full_match(state.range(0) ? 220.0f : 60.0f, 40.0f);
  const TargetIndex index(s);
  size_t i = 0;
  for (auto _ : state) {
    const Unit& seeker = s.units[1 + (i++ * 7919) % (s.units.size() - 1)];
    benchmark::DoNotOptimize(find_target_near(s, index, seeker, seeker.sight));
  }
}
BENCHMARK(BM_FindTargetNear)->Arg(0)->Arg(1);

void BM_TickArmiesApart(benchmark::State& state) {
  Sim s = full_match(220.0f, 40.0f);
  for (auto _ : state) tick(s, 0.05f);
  state.counters["units"] = static_cast<double>(s.units.size());
}
BENCHMARK(BM_TickArmiesApart)->Unit(benchmark::kMillisecond);

void BM_TickBattle(benchmark::State& state) {
  Sim s = full_match(60.0f, 40.0f);
  for (auto _ : state) tick(s, 0.05f);
  state.counters["units"] = static_cast<double>(s.units.size());
}
BENCHMARK(BM_TickBattle)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
