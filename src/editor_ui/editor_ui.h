// The map editor on screen: the panel at the left edge (name, size, climate,
// mirror, brush, the palette of twelve painted tool icons, counts, file
// buttons, status) and the editor's keyboard and mouse input. The editor is
// open while a match runs whose game is the editor's frozen preview. Its
// rules, texts and actions are headless, in editor/panel.h; this library
// lays the panel out and runs it.
//
// Systems (full names; their places are in the frame schedule table):
//   brunvalder::editor::setup_editor_ui  start-up: fonts, icons and the tree
//   brunvalder::editor::editor_keys      typing the map name
//   brunvalder::editor::editor_buttons   presses of the panel's buttons
//   brunvalder::editor::editor_mouse     left click places, right click removes
//   brunvalder::editor::editor_ui        shows, writes and colours the panel
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <glm/vec2.hpp>

#include "editor/panel.h"
#include "engine/ecs/schedule.h"
#include "engine/ecs/world.h"
#include "engine/ui/color.h"
#include "settings_ui/settings_ui.h"

namespace brunvalder::editor {

namespace ui = engine::ui;

// Tags the systems find the panel's entities by.
struct ERoot {};
struct EBtn {
  EditorButtonKind kind = EditorButtonKind::NameField;
  uint64_t param = 0;  // palette index of a Tool button
};
struct EText {
  EditorTextKind kind = EditorTextKind::Name;
};

namespace palette {
inline constexpr ui::Color kAccent = ui::Color::srgba(0.17f, 0.52f, 0.26f);
inline constexpr ui::Color kPanelDark = ui::Color::srgba(0.03f, 0.03f, 0.035f);
inline constexpr ui::Color kHeadingGrey = ui::Color::srgba(0.7f, 0.68f, 0.64f);
inline constexpr ui::Color kTextLight = ui::Color::srgba(0.85f, 0.83f, 0.78f);
inline constexpr ui::Color kStatusAmber = ui::Color::srgba(1.0f, 0.85f, 0.5f);
inline constexpr ui::Color kHintGrey = ui::Color::srgba(0.6f, 0.58f, 0.55f);
inline constexpr ui::Color kWarningRed = ui::Color::srgba(0.6f, 0.08f, 0.05f);
}  // namespace palette

// Whether the editor is open: a match runs and its game is the preview.
bool editor_open(ecs::World& world);

void setup_editor_ui(ecs::World& world);

// Keeps its read position in the keyboard events. Tests hand it their own
// clipboard.
class EditorKeys {
 public:
  explicit EditorKeys(settings::Clipboard clipboard = settings::system_clipboard())
      : clipboard_(std::move(clipboard)) {}
  void operator()(ecs::World& world);

 private:
  uint64_t cursor_ = 0;
  settings::Clipboard clipboard_;
};

void editor_buttons(ecs::World& world);
void editor_mouse(ecs::World& world);
void editor_ui(ecs::World& world);

// The five systems by full name, for the game's system registry.
std::vector<ecs::System> editor_ui_systems();

}  // namespace brunvalder::editor
