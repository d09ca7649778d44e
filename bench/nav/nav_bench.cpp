// Benchmarks: grid build of the largest map, one full distance field on a
// 130 x 130 grid, 1,000 path steps on a warm cache, and a fog update.
#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
