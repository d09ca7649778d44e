// Mesh generation, renderer conversion and STL parsing, the costs paid when
// the models are built or imported.
#include <benchmark/benchmark.h>

#include <bit>
#include <string>

#include "geom/mesh.h"
#include "geom/render_mesh.h"
#include "stl/stl_format.h"

using namespace brunvalder;

// Times mesh building, conversion of a mesh for the renderer, and STL reading. The two parse
// benchmarks generate their input before the timed loop and pass it to the same stl::parse_stl,
// which gets only the bytes and no format flag. Conversion and parsing report throughput in
// triangles.
static void BM_Primitives(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(geom::sphere_mesh(0, 16, 28, 0, 1));
    for (int i = 0; i < 6; ++i)
      benchmark::DoNotOptimize(geom::sphere_mesh(static_cast<float>(i) * 3.1f + 10.0f, 7, 10, 0.6f, 1.6f));
    benchmark::DoNotOptimize(geom::frustum_mesh(20, 0));
    benchmark::DoNotOptimize(geom::torus_mesh(16));
  }
}
BENCHMARK(BM_Primitives);

static void BM_RenderMesh(benchmark::State& state) {
  const geom::MeshData sphere = geom::sphere_mesh(0, 16, 28, 0, 1);
  for (auto _ : state) benchmark::DoNotOptimize(geom::render_mesh(sphere));
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(sphere.triangle_count()));
}
BENCHMARK(BM_RenderMesh);

// Builds a binary STL of 84 + 50 * n bytes: header, count, then fixed-size records. The 100,000
// triangles used below give 5,000,084 bytes.
static std::string binary_file(uint32_t n) {
  std::string s(80, ' ');
  auto u32 = [&](uint32_t v) {
    // Low byte first whatever the host's byte order, as binary STL requires.
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>(v >> (8 * i)));
  };
  u32(n);
  for (uint32_t i = 0; i < n; ++i) {
    // Twelve floats: the normal, then three corners. Triangle 5 holds 5 to 16.
    for (int k = 0; k < 12; ++k) u32(std::bit_cast<uint32_t>(static_cast<float>(i + k)));
    s.push_back('\0');
    // With the zero before it, this forms the attribute word 0x8000.
    s.push_back('\x80');
  }
  return s;
}

static void BM_ParseBinary(benchmark::State& state) {
  const std::string bytes = binary_file(static_cast<uint32_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(stl::parse_stl(bytes));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ParseBinary)->Arg(100'000);

static void BM_ParseAscii(benchmark::State& state) {
  std::string text = "solid bench\n";
  for (int64_t i = 0; i < state.range(0); ++i) {
    text += "facet normal 0 0 1\n outer loop\n";
    // For i = 7, k = 2 this gives "vertex 7.25 2 -1.5e-1", so fraction, integer and exponent forms
    // are all parsed.
    for (int k = 0; k < 3; ++k) text += "  vertex " + std::to_string(i) + ".25 " + std::to_string(k) + " -1.5e-1\n";
    text += " endloop\nendfacet\n";
  }
  for (auto _ : state) benchmark::DoNotOptimize(stl::parse_stl(text));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ParseAscii)->Arg(100'000);

BENCHMARK_MAIN();
