// The map editor in the real game window, driven by SDL events: opened as the
// menu opens it, the map named by typing, starts, gold and a lake placed by
// clicks on the ground, a removal, a click outside the map, the map saved
// (the file appears and reads back), a test game started on it, and, back
// in the editor, the map deleted with two presses.
#include <gtest/gtest.h>

#include "editor_ui/editor_ui.h"
#include "engine/png/png.h"
#include "engine/render/camera.h"
#include "engine/render/transform.h"
#include "maps/map_list.h"
#include "maps/preview.h"
#include "phase/phase.h"
#include "settings_ui/screen_driver.h"
#include "ui/ui_state.h"
#include "world/main_cam.h"

namespace brunvalder::editor {
namespace {

using bvtest::ScreenDriver;
namespace eui = engine::ui;
namespace gfx = engine::render;

ecs::Entity button(ecs::World& w, EditorButtonKind kind, uint64_t param = 0) {
  return ScreenDriver::find<EBtn>(w, [&](const EBtn& b) { return b.kind == kind && b.param == param; });
}

const std::string& text(ecs::World& w, EditorTextKind kind) {
  const ecs::Entity e = ScreenDriver::find<EText>(w, [&](const EText& t) { return t.kind == kind; });
  return w.get<eui::Text>(e)->value;
}

bool panel_shown(ecs::World& w) {
  const auto root = w.query<ERoot>().single();
  const auto* cn = root ? w.get<eui::ComputedNode>(*root) : nullptr;
  return cn && cn->visible;
}

// What the menu's "KARTENEDITOR" does: the editor on a map, a running match,
// the camera over the whole map.
void open_editor(ecs::World& w, const maps::MapDef& map) {
  edit_map(w.resource<EditorState>(), w.resource<GameRes>(), map);
  w.resource<Phase>() = Phase::Playing;
  auto& cam = w.resource<input::CamState>();
  cam.focus = {0, 0, 0};
  cam.yaw = 0;
  cam.pitch = 1.25f;
  // Further out than the menu puts it, so the whole map fits between the
  // panel and the right-hand HUD.
  cam.distance = cam.target_distance = 700;
}

// The main camera where the world view puts it: looking from CamState.
void place_main_camera(ecs::World& w) {
  const auto& cam = w.resource<input::CamState>();
  gfx::Transform t = gfx::Transform::from_translation(cam.eye());
  t.look_at(cam.focus, {0, 1, 0});
  auto existing = w.query<brunvalder::world::MainCam>().single();
  const ecs::Entity e = existing ? *existing : w.spawn_with(gfx::Camera{}, gfx::Projection{}, brunvalder::world::MainCam{});
  w.insert(e, t);
  w.insert(e, gfx::GlobalTransform{t.matrix()});
}

// The window position of a ground point, checked to be one the map takes clicks at.
glm::vec2 screen_of(ecs::World& w, float x, float z) {
  const auto cam = w.query<brunvalder::world::MainCam>().single();
  EXPECT_TRUE(cam);
  const auto p = gfx::world_to_viewport(w, *cam, {x, 0, z});
  EXPECT_TRUE(p);
  if (!p) return {-1, -1};
  EXPECT_TRUE(click_reaches_map(p->x, p->y, 1600)) << x << ", " << z << " lies at " << p->x << ", " << p->y;
  return *p;
}

void write_map_picture(const maps::MapDef& map, const std::filesystem::path& path) {
  const auto bytes = maps::preview_bytes(maps::render_map_preview(&map, 256));
  EXPECT_EQ(engine::write_png(path.string(), 256, 256, bytes.data()), "");
}

TEST(EditorScreen, PlaceSaveTestGameAndDeleteThroughTheWindow) {
  BVTEST_NEEDS_DISPLAY();
  ScreenDriver d("editor_screen");
  const auto player_maps = d.settings_file().parent_path() / "maps";
  const maps::MapDef empty;

  d.step([&](ecs::World& w) {
    EXPECT_FALSE(panel_shown(w)) << "hidden in the menu";
    open_editor(w, empty);
    place_main_camera(w);
  });
  d.step([&](ecs::World& w) {
    EXPECT_TRUE(panel_shown(w));
    EXPECT_EQ(text(w, EditorTextKind::Status), "Linksklick setzt, Rechtsklick entfernt.");
    EXPECT_EQ(text(w, EditorTextKind::SizeLabel), "Größe: Mittel");
    EXPECT_EQ(text(w, EditorTextKind::MirrorLabel), "Spiegeln: An");
    EXPECT_EQ(text(w, EditorTextKind::BrushLabel), "Pinsel: Mittel");
    d.shot(w, "1_leer");
    d.click(w, button(w, EditorButtonKind::NameField));
  });
  d.step([&](ecs::World& w) {
    EXPECT_TRUE(w.resource<EditorState>().naming);
    d.type("testkarte");
  }, 12);
  d.step([&](ecs::World& w) {
    EXPECT_EQ(text(w, EditorTextKind::Name), "testkarte_");
    d.key(SDL_SCANCODE_RETURN, SDLK_RETURN);
  });

  // Starts (tool 0 is chosen), then gold, then a lake; mirror mode twins each.
  d.step([&](ecs::World& w) {
    EXPECT_FALSE(w.resource<EditorState>().naming);
    d.click_at(screen_of(w, 120, 60));
    // The cursor moves on before the frame reads the press: it counts where it went down.
    SDL_Event on{};
    on.type = SDL_MOUSEMOTION;
    const glm::vec2 away = screen_of(w, -20, -60);
    on.motion.x = static_cast<Sint32>(away.x);
    on.motion.y = static_cast<Sint32>(away.y);
    SDL_PushEvent(&on);
  });
  d.step([&](ecs::World& w) { d.click(w, button(w, EditorButtonKind::Tool, 1)); });
  d.step([&](ecs::World& w) { d.click_at(screen_of(w, 60, -110)); });
  d.step([&](ecs::World& w) {
    EXPECT_EQ(w.resource<EditorState>().map.gold_fields.size(), 2u);
    d.click_at(screen_of(w, 60, -110), SDL_BUTTON_RIGHT);
  });
  d.step([&](ecs::World& w) {
    EXPECT_TRUE(w.resource<EditorState>().map.gold_fields.empty()) << "a right click removes it and its twin";
    d.click_at(screen_of(w, 50, -100));
  });
  d.step([&](ecs::World& w) { d.click(w, button(w, EditorButtonKind::Tool, 9)); });
  d.step([&](ecs::World& w) { d.click_at(screen_of(w, -110, 130)); });
  d.step([&](ecs::World& w) {
    const auto& st = w.resource<EditorState>();
    ASSERT_EQ(st.map.starts.size(), 2u);
    EXPECT_NEAR(st.map.starts[0].x, 120, 2);  // within a pixel's reach
    EXPECT_NEAR(st.map.starts[0].z, 60, 2);
    EXPECT_EQ(st.map.starts[1].x, -st.map.starts[0].x);
    EXPECT_EQ(st.map.starts[1].z, -st.map.starts[0].z);
    EXPECT_EQ(st.map.gold_fields.size(), 2u);
    EXPECT_EQ(st.map.water.size(), 6u) << "a lake of three circles and its twin";
    EXPECT_EQ(text(w, EditorTextKind::Info),
              "Startpunkte 2 · Goldvorkommen 2 · Ölquellen 0\nWände 0 · Sümpfe 0 · Moore 0\n"
              "Flussstücke 0 · Seekreise 6");
    const auto& sim = w.resource<GameRes>().sim;
    EXPECT_EQ(sim.editor_preview, 1);
    size_t main_buildings = 0;
    for (const auto& u : sim.units) main_buildings += u.alive && u.kind == kind::Hq;
    EXPECT_EQ(main_buildings, 2u) << "the preview shows a main building per start";
    write_map_picture(st.map, d.shot_path("2_karte"));
    d.shot(w, "2_gesetzt");
    // Beyond the edge (half size 300 leaves 288), at the far edge: the left
    // one lies behind the panel in the view beside the HUD's side panel.
    const auto cam = w.query<brunvalder::world::MainCam>().single();
    const auto outside = gfx::world_to_viewport(w, *cam, {0, 0, -295});
    ASSERT_TRUE(outside);
    d.click_at(*outside);
  });
  d.step([&](ecs::World& w) {
    EXPECT_EQ(w.resource<EditorState>().status, "Außerhalb der Karte.");
    EXPECT_EQ(w.resource<EditorState>().map.water.size(), 6u);
    d.click(w, button(w, EditorButtonKind::Save));
  });
  d.step([&](ecs::World& w) {
    const auto& st = w.resource<EditorState>();
    EXPECT_EQ(st.status, "Gespeichert: testkarte.qvmap");
    // Into the player's folder beside the settings file, never the installation's.
    const auto file = player_maps / "testkarte.qvmap";
    EXPECT_FALSE(std::filesystem::exists(maps::map_folder(d.asset_root())));
    const auto back = maps::read_map(file);
    ASSERT_TRUE(back) << "the saved file reads back";
    EXPECT_TRUE(maps::same_map_text(*back, st.map));
    const auto& list = w.resource<maps::MapList>().maps;
    const auto index = w.resource<brunvalder::ui::UiState>().map_index;
    ASSERT_LT(index, list.size());
    EXPECT_EQ(list[index].name, "testkarte");
    d.shot(w, "3_gespeichert");
    d.click(w, button(w, EditorButtonKind::TestGame));
  });
  d.step([&](ecs::World& w) {
    const auto& sim = w.resource<GameRes>().sim;
    EXPECT_EQ(sim.editor_preview, 0);
    EXPECT_EQ(sim.player_names, (std::vector<std::string>{"Tester", "Computer"}));
    EXPECT_EQ(sim.map_name, "testkarte");
    EXPECT_EQ(sim.players.size(), 2u);
    EXPECT_FALSE(panel_shown(w)) << "the test game hides the panel";
    d.shot(w, "4_testspiel");
    // Back into the editor on the saved map, as the menu would.
    const auto& list = w.resource<maps::MapList>().maps;
    open_editor(w, list[w.resource<brunvalder::ui::UiState>().map_index]);
    place_main_camera(w);
  });
  // The confirmation comes as a click of its own, not as a double click's second.
  d.step([&](ecs::World& w) {
    EXPECT_EQ(w.resource<EditorState>().map.name, "testkarte");
    d.click(w, button(w, EditorButtonKind::Delete));
  }, 30);
  d.step([&](ecs::World& w) {
    EXPECT_EQ(text(w, EditorTextKind::DeleteLabel), "SICHER?");
    EXPECT_TRUE(std::filesystem::exists(player_maps / "testkarte.qvmap"));
    d.shot(w, "5_sicher");
    d.click(w, button(w, EditorButtonKind::Delete));
  });
  d.step([&](ecs::World& w) {
    EXPECT_FALSE(std::filesystem::exists(player_maps / "testkarte.qvmap"));
    const auto& st = w.resource<EditorState>();
    EXPECT_EQ(st.status.rfind("Karte gelöscht. Geladen: ", 0), 0u) << st.status;
    EXPECT_NE(st.map.name, "testkarte");
    EXPECT_EQ(text(w, EditorTextKind::DeleteLabel), "LÖSCHEN");
    d.shot(w, "6_geloescht");
  });
  ASSERT_EQ(d.run(), 0);

  // The panel stands at the left edge: its dark ground there, much darker
  // than the lit land to the right of it.
  const auto img = engine::read_png(d.shot_path("2_gesetzt").string());
  ASSERT_TRUE(img);
  auto sum = [&](uint32_t x, uint32_t y) {
    const size_t i = (size_t{y} * img->width + x) * 4;
    return img->rgba[i] + img->rgba[i + 1] + img->rgba[i + 2];
  };
  EXPECT_LT(sum(20, 60), 100);
  EXPECT_LT(sum(20, 60) * 3, sum(800, 60));
}

}  // namespace
}  // namespace brunvalder::editor
