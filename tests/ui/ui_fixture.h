// A headless world with the resources the interface systems use, in their
// start-up state, with the screens built by setup_ui when asked.
#pragma once

#include <filesystem>

#include "editor/editor.h"
#include "engine/ecs/app.h"
#include "engine/ui/ui.h"
#include "icon_images/icon_images.h"
#include "input/input.h"
#include "maps/map_list.h"
#include "maps/maps.h"
#include "menu_bg/menu_bg.h"
#include "net/net.h"
#include "phase/phase.h"
#include "settings/settings.h"
#include "settings/test_env.h"
#include "ui/components.h"
#include "ui/systems.h"
#include "ui/ui_state.h"

namespace brunvalder::ui {

// A laid-out node as a rectangle, and whether two such rectangles overlap
// (touching edges do not).
struct Rect {
  // x1 and y1 are the far edges, not a width and a height.
  float x0, y0, x1, y1;
};
inline Rect rect(const engine::ui::ComputedNode& c) { return {c.x, c.y, c.x + c.w, c.y + c.h}; }
// The comparisons are strict: spans 0 to 10 and 10 to 20 do not overlap, as 10 < 10 is false. Both
// axes must overlap at once.
inline bool overlap(Rect a, Rect b) { return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1; }

struct UiWorld {
  bvtest::TempDir appdata;
  // Members are built in the order of their declaration, so appdata must stay above env, which
  // needs its path, and both above the world. Destruction runs the other way round, so the
  // variable is still set while the world goes away.
  bvtest::EnvVar env{"APPDATA", appdata.path().string()};
  ecs::World w;

  // `assets`: the folder fonts and pictures are read from.
  explicit UiWorld(bool screens = true,
                   std::filesystem::path assets = std::filesystem::path(BV_BINARY_DIR) / "assets") {
    w.insert_resource(GameRes{menu_bg::start_menu_battle(11), nullptr, 1});
    w.insert_resource(Phase::Menu);
    w.insert_resource(Paused{});
    w.insert_resource(UiState{});
    w.insert_resource(net::Net{});
    settings::Settings s;
    s.name = "Anna";
    w.insert_resource(s);
    w.insert_resource(settings::SettingsOpen{});
    w.insert_resource(maps::MapList{maps::builtin_maps(), {maps::map_folder(BV_BINARY_DIR), {}}});
    w.insert_resource(editor::EditorState{});
    w.insert_resource(input::InputState{});
    w.insert_resource(input::CamState{});
    // The values agree with each other: 750 steps of 1/60 make 12.5. Tests that count down timers
    // rely on the first one as the length of a frame.
    w.insert_resource(ecs::Time{1.0f / 60.0f, 12.5, 750});
    w.insert_resource(ecs::AppExit{});
    w.insert_resource(engine::ui::Fonts(assets));
    w.insert_resource(engine::ui::Images(assets));
    w.insert_resource(icons::Icons{});  // an empty icon set
    // Runs last, when every resource above is in the world and can be looked up.
    if (screens) setup_ui(w);
  }

  template <class T>
  T& res() {
    return w.resource<T>();
  }
  UiState& ui() { return res<UiState>(); }
  Sim& sim() { return res<GameRes>().sim; }
  std::filesystem::path progress_file() const { return appdata.path() / "Brunvalder" / "kampagne.txt"; }

  // Entities with a UiNode of the kind (and index), in spawn order.
  std::vector<ecs::Entity> panels(uint8_t kind) {
    std::vector<ecs::Entity> out;
    w.each<UiNode>([&](ecs::Entity e, UiNode& n) {
      if (n.kind == kind) out.push_back(e);
    });
    return out;
  }
  // Reads the node's own setting and ignores its parents. The entity must have a Node, since the
  // result of get is dereferenced unchecked.
  bool displayed(ecs::Entity e) { return w.get<engine::ui::Node>(e)->display == engine::ui::Display::Flex; }
  // The first panel with this index decides. If there is none, the test is marked as failed but
  // goes on, so an EXPECT_FALSE on a missing panel cannot pass quietly.
  bool shown_panel(uint8_t kind, uint64_t idx = 0) {
    for (ecs::Entity e : panels(kind))
      if (w.get<UiNode>(e)->idx == idx) return displayed(e);
    ADD_FAILURE() << "no panel of kind " << int(kind);
    return false;
  }
  // The start value keeps "no such text" apart from a text that is empty. If several entities
  // match, the last one visited counts.
  std::string text(uint64_t kind, uint64_t idx = 0, uint64_t idx2 = 0) {
    std::string out = "<none>";
    w.each<UiText, engine::ui::Text>([&](ecs::Entity, UiText& t, engine::ui::Text& text) {
      if (t.kind == kind && t.idx == idx && t.idx2 == idx2) out = text.value;
    });
    return out;
  }
  // Compares the code, the argument and both indices. Without a match the result is a default
  // Entity.
  ecs::Entity button(UiButton want) {
    ecs::Entity found;
    w.each<UiButton>([&](ecs::Entity e, UiButton& b) {
      if (b.code == want.code && b.arg == want.arg && b.idx == want.idx && b.idx2 == want.idx2) found = e;
    });
    return found;
  }
  // A button that has no Visibility component counts as visible. As in displayed, parents are not
  // considered.
  bool button_visible(UiButton want) {
    const auto* v = w.get<engine::ui::Visibility>(button(want));
    return !v || *v != engine::ui::Visibility::Hidden;
  }
};

}  // namespace brunvalder::ui
