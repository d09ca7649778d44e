// Snapshot speed at full supply: eight players with 200 units each (1,600
// units) plus their main buildings, two seconds into a battle so that units
// carry targets and orders and projectiles fly. Reports the bytes per
// snapshot beside the times of encoding (straight from the Sim, as the host
// does for every receiver) and decoding.
#include <benchmark/benchmark.h>

#include <cmath>

#include "net_proto/net_proto.h"
#include "sim/spawn.h"
#include "sim/tick.h"

namespace {

using namespace brunvalder;

constexpr UnitKind kMix[] = {kind::Worker, kind::Scout,   kind::Fighter, kind::Frigate,
                             kind::Heavy,  kind::Torpedo, kind::Escort,  kind::Cruiser};

const Sim& battle() {
  static const Sim sim = [] {
    Sim s;
    s.half_size = 300.0f;
    for (uint8_t p = 0; p < 8; ++p) {
      Player pl;
      pl.faction = p % 3;
      pl.team = p;
      s.players.push_back(pl);
      s.stats.push_back({});
      // Armies in a ring, 20 x 10 blocks facing the centre.
      const float a = 0.7853982f * p, cx = 70.0f * std::cos(a), cz = 70.0f * std::sin(a);
      spawn_building(s, p, pl.faction, kind::Hq, 3.0f * cx, 3.0f * cz, true);
      for (int i = 0; i < 200; ++i)
        spawn_unit(s, p, pl.faction, kMix[i % 8], cx + 4.0f * (i % 20 - 10), cz + 4.0f * (i / 20 - 5));
    }
    for (int i = 0; i < 40; ++i) tick(s, 0.05f);
    return s;
  }();
  return sim;
}

void report(benchmark::State& state, const Sim& sim, size_t bytes) {
  state.counters["units"] = static_cast<double>(sim.units.size());
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["projectiles"] = static_cast<double>(sim.projectiles.size());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void BM_EncodeSnapshot(benchmark::State& state) {
  const Sim& sim = battle();
  size_t bytes = 0;
  for (auto _ : state) {
    net::Bytes b = net::encode_snapshot(net::sim_view(sim, sim.events, {}, 0));
    bytes = b.size();
    benchmark::DoNotOptimize(b.data());
  }
  report(state, sim, bytes);
}
BENCHMARK(BM_EncodeSnapshot)->Unit(benchmark::kMicrosecond);

void BM_DecodeSnapshot(benchmark::State& state) {
  const Sim& sim = battle();
  const net::Bytes b = net::encode_snapshot(net::sim_view(sim, sim.events, {}, 0));
  for (auto _ : state) {
    auto m = net::decode_message(b);
    if (!m) state.SkipWithError("snapshot did not decode");
    benchmark::DoNotOptimize(m);
  }
  report(state, sim, b.size());
}
BENCHMARK(BM_DecodeSnapshot)->Unit(benchmark::kMicrosecond);

// The whole host path for one receiver: copy the lists into a Snapshot
// message and encode it.
void BM_CopyAndEncodeMessage(benchmark::State& state) {
  const Sim& sim = battle();
  size_t bytes = 0;
  for (auto _ : state) {
    net::Snapshot s{sim.winner, sim.players, sim.units, sim.nodes, sim.projectiles, sim.events,
                    {}, sim.stats[0], sim.time};
    net::Bytes b = net::encode_message(net::msg::SnapshotBox(std::move(s)));
    bytes = b.size();
    benchmark::DoNotOptimize(b.data());
  }
  report(state, sim, bytes);
}
BENCHMARK(BM_CopyAndEncodeMessage)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
