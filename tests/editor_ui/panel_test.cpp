// The editor panel without a window: its DATEI buttons and its frame stand
// still for every tool's help sentence, every status line and every map
// problem the counts line warns of, and the panel stays above the edge below
// which a click reaches the map; a double click on "LÖSCHEN" only asks.
#include <gtest/gtest.h>

#include <optional>

#include "editor_ui/editor_ui.h"
#include "engine/ecs/app.h"
#include "engine/ui/ui.h"
#include "input/input.h"
#include "maps/map_list.h"
#include "maps/maps.h"
#include "phase/phase.h"
#include "settings/settings.h"
#include "settings/test_env.h"
#include "settings_ui/layout_world.h"
#include "sim/sim.h"
#include "ui/ui_state.h"

namespace brunvalder::editor {
namespace {

namespace eui = engine::ui;

struct PanelWorld : bvtest::LayoutWorld {
  PanelWorld() {
    w.insert_resource(maps::MapList{maps::builtin_maps(), {maps::map_folder(BV_BINARY_DIR), appdata.path()}});
    w.insert_resource(brunvalder::ui::UiState{});
    w.insert_resource(input::CamState{});
    w.insert_resource(input::InputState{});
    w.insert_resource(settings::Settings{});
    w.insert_resource(ecs::Time{1.0f / 60.0f, 20.0, 1200});
    w.insert_resource(eui::UiPointer{true, true, 0, 0});
    w.insert_resource(EditorState{});
    GameRes game{Sim{}, nullptr, 1};
    game.sim.editor_preview = 1;  // the editor is open
    w.insert_resource(std::move(game));
    w.insert_resource(Phase::Playing);
    setup_editor_ui(w);
  }
  EditorState& state() { return w.resource<EditorState>(); }
  eui::ComputedNode box_of_button(EditorButtonKind kind) {
    eui::ComputedNode out;
    w.each<EBtn, eui::ComputedNode>([&](ecs::Entity, EBtn& b, eui::ComputedNode& c) {
      if (b.kind == kind) out = c;
    });
    return out;
  }
  eui::ComputedNode panel() {
    eui::ComputedNode out;
    w.each<ERoot, eui::ComputedNode>([&](ecs::Entity, ERoot&, eui::ComputedNode& c) { out = c; });
    return out;
  }
};

// A map of two starts, with the problem the counts line warns of.
maps::MapDef map_with(int problem) {
  maps::MapDef m;
  m.name = "Hildegards Kartenwerk Nummer 12";  // 31 characters: past the longest name that can be typed
  m.starts = {{-200, -200}, {200, 200}};
  if (problem == 1) m.starts.pop_back();  // one start: a short warning
  if (problem == 2) m.water = {{-240, -200, -160, -200, 12}};  // a start in a river: a long one
  return m;
}

TEST(EditorPanelLayout, TheFileButtonsAndTheFrameStandStillWhateverTheTextsSay) {
  PanelWorld p;
  const EditorButtonKind fixed[] = {EditorButtonKind::LoadPrev, EditorButtonKind::NewMap, EditorButtonKind::Save,
                                    EditorButtonKind::Delete, EditorButtonKind::TestGame};
  std::vector<float> first;
  std::optional<eui::ComputedNode> first_panel;
  for (int problem = 0; problem < 3; ++problem)
    for (size_t tool = 0; tool < kToolCount; ++tool)
      for (const char* status :
           {"", "Gespeichert: hildegards_kartenwerk_nummer_12.qvmap", "Fluss: Endpunkt anklicken.",
            "„Hildegards Kartenwerk Nummer 12“ wirklich löschen? Zum Bestätigen noch einmal auf LÖSCHEN "
            "klicken.",
            "Löschen fehlgeschlagen: Keine Berechtigung"}) {
        SCOPED_TRACE("problem " + std::to_string(problem) + ", tool " + std::to_string(tool) + ", „" + status + "“");
        p.state().map = map_with(problem);
        p.state().tool = static_cast<EditorTool>(tool);
        p.state().status = status;
        p.state().confirm_delete = std::string_view(status).find("wirklich") != std::string_view::npos;
        editor_ui(p.w);
        eui::update_layout(p.w);
        for (size_t b = 0; b < std::size(fixed); ++b) {
          const float y = p.box_of_button(fixed[b]).y;
          if (first.size() <= b) first.push_back(y);
          EXPECT_FLOAT_EQ(y, first[b]) << "button " << b;
        }
        const eui::ComputedNode panel = p.panel();
        if (!first_panel) first_panel = panel;
        EXPECT_FLOAT_EQ(panel.h, first_panel->h) << "the frame";
        EXPECT_LT(panel.y + panel.h, 890.0f) << "clicks below 890 px reach the map";
      }
}

// One real click on a button: pressed in one frame, released in the next.
void click(PanelWorld& p, EditorButtonKind kind, double at) {
  const eui::ComputedNode b = p.box_of_button(kind);
  auto& pointer = p.w.resource<eui::UiPointer>();
  p.w.resource<ecs::Time>().elapsed = at;
  for (bool down : {true, false}) {
    pointer.x = b.x + b.w / 2;
    pointer.y = b.y + b.h / 2;
    pointer.left_just_pressed = down;
    pointer.left_down = down;
    eui::update_interaction(p.w);
    editor_buttons(p.w);
    editor_ui(p.w);
    eui::update_layout(p.w);
  }
}

TEST(EditorPanelClicks, ADoubleClickOnLoeschenOnlyAsks) {
  PanelWorld p;
  p.state().map = map_with(0);
  editor_ui(p.w);
  eui::update_layout(p.w);
  click(p, EditorButtonKind::Delete, 20.0);
  EXPECT_TRUE(p.state().confirm_delete);
  click(p, EditorButtonKind::Delete, 20.2);  // the second click of a double click, on "SICHER?"
  EXPECT_TRUE(p.state().confirm_delete) << "still asking";
  EXPECT_NE(p.state().status.find("wirklich löschen?"), std::string::npos) << p.state().status;
  click(p, EditorButtonKind::Delete, 21.0);  // a deliberate second click confirms
  EXPECT_FALSE(p.state().confirm_delete);
  EXPECT_EQ(p.state().status, "Diese Karte ist nicht gespeichert.");

  // Buttons that do the same on every press count every time.
  const uint8_t brush = p.state().brush;
  click(p, EditorButtonKind::Brush, 30.0);
  click(p, EditorButtonKind::Brush, 30.2);
  EXPECT_EQ(p.state().brush, (brush + 2) % 3);
}

}  // namespace
}  // namespace brunvalder::editor
