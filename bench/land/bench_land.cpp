// Land rebuilds: what a new match costs the terrain dressing, swamp and water
// systems on the largest built-in maps (every piece despawned and spawned
// again, the commands applied); the fog picture's repaint; the wall layout;
// and the land's start-up pictures. The argument of the rebuilds is the
// index of a built-in map.
#include <benchmark/benchmark.h>

#include "geom/palette.h"
#include "geom/render_mesh.h"
#include "land/ground_art.h"
#include "land/system/land.h"
#include "maps/maps.h"
#include "menu_bg/menu_bg.h"
#include "models/gpu_models.h"
#include "sim/new_game.h"
#include "world/fog_paint.h"
#include "world/system/dressing.h"
#include "world/wall_layout.h"

namespace {

using namespace brunvalder;
namespace render = engine::render;

// The largest maps (half size 560): Lavaströme with its poison swamp, and Wüstenstrom.
constexpr int kLavastroeme = 4, kWuestenstrom = 9;

struct LandWorld {
  ecs::World world;
  land::SwampSpawnSystem swamps;
  land::WaterSpawnSystem water;
  world::TerrainSystem terrain;

  explicit LandWorld(size_t map) {
    land::setup_land(world);
    world.apply_commands();
    auto& meshes = world.resource<render::Assets<render::Mesh>>();
    models::Prims prims;
    prims.quad = meshes.add(render::rectangle_mesh(0.5f, 0.5f));
    for (auto& rock : prims.rocks) rock = meshes.add(render::cuboid_mesh({1, 1, 1}));
    world.insert_resource(prims);
    world.insert_resource(models::build_materials(world.resource<render::Assets<render::StandardMaterial>>(),
                                                  geom::build_palette()));
    world.insert_resource(GameRes{quick_start(0, 1, {}, 1, maps::builtin_maps().at(map)), nullptr, 1});
  }
  // One frame of a new match on the same map.
  void rebuild() {
    ++world.resource<GameRes>().match_counter;
    terrain(world);
    world.apply_commands();
    swamps(world);
    world.apply_commands();
    water(world);
    world.apply_commands();
  }
};

void BM_LandRebuild(benchmark::State& state) {
  LandWorld w(static_cast<size_t>(state.range(0)));
  w.rebuild();  // the water art is made on the first rebuild only
  for (auto _ : state) w.rebuild();
  state.counters["pieces"] = static_cast<double>(
      w.world.query<land::WaterVis>().count() + w.world.query<land::SwampWater>().count() +
      w.world.query<land::SwampPuff>().count() + w.world.query<world::WallVis>().count());
}
BENCHMARK(BM_LandRebuild)->Arg(kLavastroeme)->Arg(kWuestenstrom)->Unit(benchmark::kMillisecond);

void BM_LandLayout(benchmark::State& state) {
  const Sim sim = quick_start(0, 1, {}, 1, maps::builtin_maps().at(static_cast<size_t>(state.range(0))));
  for (auto _ : state) {
    auto pieces = land::water_pieces(sim.water, sim.moors);
    size_t puffs = 0;
    for (size_t i = 0; i < sim.swamps.size(); ++i) puffs += land::swamp_puffs(static_cast<uint32_t>(i), sim.swamps[i]).size();
    benchmark::DoNotOptimize(pieces.data());
    benchmark::DoNotOptimize(puffs);
  }
}
BENCHMARK(BM_LandLayout)->Arg(kLavastroeme)->Arg(kWuestenstrom)->Unit(benchmark::kMicrosecond);

void BM_GroundAndSkyPictures(benchmark::State& state) {
  textures::WorkPool pool(static_cast<unsigned>(state.range(0)));
  for (auto _ : state)
    for (uint8_t c = 0; c < land::kClimates; ++c) {
      benchmark::DoNotOptimize(land::paint_ground(c, pool).normal.data.data());
      benchmark::DoNotOptimize(land::sky_bytes(c, pool).data());
    }
}
BENCHMARK(BM_GroundAndSkyPictures)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The fog picture's repaint (the allied units' vision discs, and the texels
// they see now or saw at the repaint before):
// argument 0 a fresh match on Lavaströme, 1 the menu battle with its armies,
// 2 no unit at all.
void BM_FogRepaint(benchmark::State& state) {
  Sim sim = state.range(0) == 1 ? menu_bg::start_menu_battle(11)
                                : quick_start(0, 1, {}, 1, maps::builtin_maps().at(kLavastroeme));
  if (state.range(0) == 2) sim.units.clear();
  world::FogPainter painter;
  const uint32_t n = world::FogPainter::side(sim);
  std::vector<uint8_t> pixels(size_t{n} * n * 4);
  painter.paint(sim, 1, pixels);  // the noise is made once per run
  for (auto _ : state) {
    painter.paint(sim, 1, pixels, true);
    benchmark::DoNotOptimize(pixels.data());
  }
  size_t seeing = 0;
  for (const Unit& u : sim.units) seeing += u.alive && sim.allied(u.owner, sim.local_player);
  state.counters["seeing_units"] = static_cast<double>(seeing);
}
BENCHMARK(BM_FogRepaint)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The first repaint of an image (or of a match): every texel written.
void BM_FogRepaintWhole(benchmark::State& state) {
  const Sim sim = menu_bg::start_menu_battle(11);
  world::FogPainter painter;
  const uint32_t n = world::FogPainter::side(sim);
  std::vector<uint8_t> pixels(size_t{n} * n * 4);
  painter.paint(sim, 1, pixels);
  for (auto _ : state) {
    painter.paint(sim, 1, pixels, false);
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(BM_FogRepaintWhole)->Unit(benchmark::kMicrosecond);

void BM_WallLayout(benchmark::State& state) {
  const Sim sim = quick_start(0, 1, {}, 1, maps::builtin_maps().at(static_cast<size_t>(state.range(0))));
  for (auto _ : state) benchmark::DoNotOptimize(world::wall_pieces(sim.barriers, sim.wall_count, 6).data());
  state.counters["pieces"] = static_cast<double>(world::wall_pieces(sim.barriers, sim.wall_count, 6).size());
}
BENCHMARK(BM_WallLayout)->Arg(kLavastroeme)->Arg(kWuestenstrom)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
