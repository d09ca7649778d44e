// A full army: eight players on "Lavakessel", each with 200 units of a mixed
// army (the match of `simrun --map 4 --players 8 --army 200`), sent to meet
// in the middle. One iteration is the first 120 sub-steps of that match from
// a fresh copy; the counters give sub-steps per second and the worst one.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string_view>
#include <vector>

#include "runner.h"
#include "sim/tick.h"

namespace {

using namespace brunvalder;

constexpr int kWindow = 120;

Sim army_match() {
  const std::vector<std::string_view> args = {"--map", "4", "--players", "8", "--army", "200"};
  auto options = simrun::parse_options(args);
  auto match = simrun::setup_match(*options.value);
  return std::move(*match.value);
}

void BM_ArmyWindow(benchmark::State& state) {
  const Sim start = army_match();
  using Clock = std::chrono::steady_clock;
  double worst_ms = 0.0;
  size_t units = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Sim sim = start;
    state.ResumeTiming();
    for (int t = 0; t < kWindow; ++t) {
      const Clock::time_point t0 = Clock::now();
      tick(sim, 0.05f);
      sim.events.clear();
      sim.notices.clear();
      const std::chrono::duration<double, std::milli> ms = Clock::now() - t0;
      worst_ms = std::max(worst_ms, ms.count());
    }
    units = 0;
    for (const Unit& u : sim.units) units += u.alive;
  }
  state.counters["substeps"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kWindow, benchmark::Counter::kIsRate);
  state.counters["worst_ms"] = worst_ms;
  state.counters["units_at_end"] = static_cast<double>(units);
}
BENCHMARK(BM_ArmyWindow)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
