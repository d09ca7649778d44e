// The menu frame without the GPU: one frame of the background battle, the
// card animation, the frame update with the map preview key, and the layout
// and draw list of the whole interface; then the preview key and the preview
// picture on their own. The world bench's goal for a whole frame is a median
// under 50 ms; the menu's own share must stay a small part of it.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "editor/editor.h"
#include "engine/ecs/app.h"
#include "engine/ui/ui.h"
#include "icon_images/icon_images.h"
#include "input/input.h"
#include "maps/map_list.h"
#include "maps/maps.h"
#include "maps/preview.h"
#include "menu_bg/menu_bg.h"
#include "net/net.h"
#include "phase/phase.h"
#include "settings/settings.h"
#include "ui/components.h"
#include "ui/map_preview.h"
#include "ui/systems.h"
#include "ui/ui_state.h"

namespace {

using namespace brunvalder;
namespace eui = engine::ui;

void menu_world(ecs::World& w) {
  const auto assets = std::filesystem::path(BV_BINARY_DIR) / "assets";
  w.insert_resource(GameRes{menu_bg::start_menu_battle(2024), nullptr, 1});
  w.insert_resource(Phase::Menu);
  w.insert_resource(Paused{});
  w.insert_resource(ui::UiState{});
  w.insert_resource(net::Net{});
  w.insert_resource(settings::Settings{});
  w.insert_resource(settings::SettingsOpen{});
  w.insert_resource(maps::MapList{maps::builtin_maps(), {maps::map_folder(BV_BINARY_DIR), {}}});
  w.insert_resource(editor::EditorState{});
  w.insert_resource(input::InputState{});
  w.insert_resource(input::CamState{});
  w.insert_resource(ecs::Time{});
  w.insert_resource(ecs::AppExit{});
  w.insert_resource(eui::Fonts(assets));
  w.insert_resource(eui::Images(assets));
  w.insert_resource(icons::Icons{});
  ui::setup_ui(w);
}

void BM_MenuFrame(benchmark::State& state) {
  ecs::World w;
  menu_world(w);
  menu_bg::MenuBgSystem battle;
  ui::MenuQuobsSystem card;
  auto& time = w.resource<ecs::Time>();
  for (auto _ : state) {
    time.delta = 1.0f / 60.0f;
    time.elapsed += time.delta;
    ++time.frame;
    battle(w);
    card(w);
    ui::ui_update(w);
    ui::map_preview_system(w);
    eui::update_layout(w);
    benchmark::DoNotOptimize(eui::build_draw_list(w));
  }
}
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_PreviewKey(benchmark::State& state) {
  const auto map = maps::builtin_maps()[4];
  for (auto _ : state) benchmark::DoNotOptimize(ui::preview_key(map));
}
BENCHMARK(BM_PreviewKey)->Unit(benchmark::kMicrosecond);

void BM_RenderPreview(benchmark::State& state) {
  const auto maps = maps::builtin_maps();
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(maps::render_map_preview(&maps[i++ % maps.size()], 176));
}
BENCHMARK(BM_RenderPreview)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
