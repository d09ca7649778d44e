// The in-game HUD on the CPU: a frame of the interface systems in a match
// with 200 selected units (the frame UI update forced to refresh, the health
// bars and the player list), the HUD refresh on its own, and one minimap
// redraw. Goal: the per-frame UI update under 1 ms.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "editor/editor.h"
#include "engine/ecs/app.h"
#include "engine/render/camera.h"
#include "engine/render/transform.h"
#include "engine/ui/ui.h"
#include "engine/window/window.h"
#include "icon_images/icon_images.h"
#include "input/input.h"
#include "maps/map_list.h"
#include "maps/maps.h"
#include "net/net.h"
#include "phase/phase.h"
#include "settings/settings.h"
#include "sim/new_game.h"
#include "sim/spawn.h"
#include "ui/bars.h"
#include "ui/hud.h"
#include "ui/minimap.h"
#include "ui/players_overlay.h"
#include "ui/systems.h"
#include "ui/ui_state.h"
#include "world/main_cam.h"

namespace {

using namespace brunvalder;
namespace eui = engine::ui;
namespace render = engine::render;

// Four players on the first built-in map; the local player has 200
// more units of mixed kinds around its start, all selected, and the camera
// looks at them.
void match_world(ecs::World& w, engine::render::Assets<engine::render::Image>& store) {
  const auto assets = std::filesystem::path(BV_BINARY_DIR) / "assets";
  const auto maps = maps::builtin_maps();
  std::vector<GameSlot> slots = {{"Anna", 0, 1, 0}, {"", 1, 0, 1}, {"", 1, 2, 1}, {"", 1, 1, 2}};
  Sim sim = new_game(slots, AiSettings{}, 7, maps[0]);
  const Vec2 start = sim.starts.empty() ? Vec2{} : sim.starts[0];
  sim.selection.clear();
  for (int i = 0; i < 200; ++i) {
    const UnitKind k = UnitKind(i % 9);
    const Index u = spawn_unit(sim, 0, 1, k, start.x + float(i % 20) * 3.0f, start.z + float(i / 20) * 3.0f);
    sim.units[u].hp *= 0.7f;
    sim.units[u].selected = 1;
    sim.selection.push_back(u);
  }
  w.insert_resource(GameRes{std::move(sim), nullptr, 1});
  w.insert_resource(Phase::Playing);
  w.insert_resource(Paused{});
  w.insert_resource(ui::UiState{});
  w.insert_resource(net::Net{});
  w.insert_resource(settings::Settings{});
  w.insert_resource(settings::SettingsOpen{});
  w.insert_resource(maps::MapList{maps, {maps::map_folder(BV_BINARY_DIR), {}}});
  w.insert_resource(editor::EditorState{});
  w.insert_resource(input::InputState{});
  input::CamState cam;
  cam.focus = {start.x, 0.0f, start.z};
  w.insert_resource(cam);
  w.insert_resource(ecs::Time{1.0f / 60.0f, 10.0, 600});
  w.insert_resource(ecs::AppExit{});
  w.insert_resource(eui::Fonts(assets));
  w.insert_resource(eui::Images(assets));
  w.insert_resource(engine::window::Window{});
  icons::Icons set;
  for (const icons::IconKey k : icons::kDrawnIconKeys) set.insert(k, store.add(render::Image{}));
  w.insert_resource(std::move(set));
  render::Transform t;
  t.translation = cam.eye();
  t.look_at(cam.focus, {0.0f, 1.0f, 0.0f});
  w.spawn_with(render::Camera{}, render::Projection{}, render::GlobalTransform{t.matrix()}, t, world::MainCam{});
  ui::setup_ui(w);
}

void BM_HudFrame200Selected(benchmark::State& state) {
  ecs::World w;
  render::Assets<render::Image> store;
  match_world(w, store);
  auto& ui = w.resource<ui::UiState>();
  for (auto _ : state) {
    ui.hud_timer = 0.0f;  // every frame a refresh: the worst frame
    ui::bars_system(w);
    ui::ui_update(w);
    ui::players_overlay_system(w);
  }
}
BENCHMARK(BM_HudFrame200Selected)->Unit(benchmark::kMicrosecond);

void BM_HudRefresh200Selected(benchmark::State& state) {
  ecs::World w;
  render::Assets<render::Image> store;
  match_world(w, store);
  for (auto _ : state) benchmark::DoNotOptimize(ui::refresh_hud(w));
}
BENCHMARK(BM_HudRefresh200Selected)->Unit(benchmark::kMicrosecond);

void BM_MinimapRedraw(benchmark::State& state) {
  ecs::World w;
  render::Assets<render::Image> store;
  match_world(w, store);
  auto& ui = w.resource<ui::UiState>();
  for (auto _ : state) {
    ui.minimap_timer = 0.0f;
    ui::minimap_system(w);
  }
}
BENCHMARK(BM_MinimapRedraw)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
