// The settings screen: one modal panel over menu and game with five tabbed
// pages of option rows and key rows, built once at start-up and afterwards
// only shown, hidden and rewritten. Its rules and texts are headless, in
// settings/screen_rules.h; this library lays the panel out and runs it.
//
// Systems (full names; their places are in the frame schedule table):
//   brunvalder::settings::setup_settings_ui   start-up: fonts and the tree
//   brunvalder::settings::settings_keys       key rows, name typing, Escape
//   brunvalder::settings::settings_buttons    presses of the panel's buttons
//   brunvalder::settings::settings_ui_update  pause, visibility, colours, texts
// The panel opens when something sets SettingsOpen (the menu's "OPTIONEN").
#pragma once

#include <cstdint>
#include <vector>

#include "engine/ecs/schedule.h"
#include "engine/ecs/world.h"
#include "engine/ui/color.h"
#include "engine/window/input.h"
#include "settings/screen_rules.h"
#include "settings/text_field.h"

namespace brunvalder::settings {

namespace ui = engine::ui;

// Tags the systems find the panel's entities by.
struct SBtn {
  SBtnKind kind = SBtnKind::Tab;
  uint64_t param = 0;  // page, option id, key row or model request
};
enum class SNodeKind : uint8_t { Root, Page };
struct SNode {
  SNodeKind kind = SNodeKind::Root;
  uint64_t page = 0;
};
// The panel inside the root. `held` while the open panel keeps the height of
// its tallest page.
inline constexpr float kFrameMinHeight = 560.0f;
struct SFrame {
  bool held = false;
};
enum class STextKind : uint8_t { Value, KeyLetter, Name, KeyHint, Status, ModelPaths };
struct SText {
  STextKind kind = STextKind::Value;
  uint64_t param = 0;  // option id or key row
};

// The panel's palette.
namespace palette {
inline constexpr ui::Color kAccent = ui::Color::srgba(0.17f, 0.52f, 0.26f);
inline constexpr ui::Color kPanelDark = ui::Color::srgba(0.03f, 0.03f, 0.035f);
inline constexpr ui::Color kLabelLight = ui::Color::srgba(0.91f, 0.89f, 0.84f);
inline constexpr ui::Color kHintGrey = ui::Color::srgba(0.62f, 0.6f, 0.56f);
inline constexpr ui::Color kOnAccent = ui::Color::srgba(0.93f, 0.97f, 0.91f);
inline constexpr ui::Color kConflictRed = ui::Color::srgba(1.0f, 0.35f, 0.3f);
inline constexpr ui::Color kWhite = ui::Color::white();
}  // namespace palette

// A key event of the window layer as the screens' rules take it.
KeyPress key_press(const engine::window::KeyboardInput& ev);

// The window system's clipboard, for the screens' text fields.
Clipboard system_clipboard();

void setup_settings_ui(ecs::World& world);

// Keeps its read position in the keyboard events. Tests hand it their own
// clipboard.
class SettingsKeys {
 public:
  explicit SettingsKeys(Clipboard clipboard = system_clipboard()) : clipboard_(std::move(clipboard)) {}
  void operator()(ecs::World& world);

 private:
  uint64_t cursor_ = 0;
  Clipboard clipboard_;
};

void settings_buttons(ecs::World& world);
void settings_ui_update(ecs::World& world);

// The four systems by full name, for the game's system registry.
std::vector<ecs::System> settings_ui_systems();

}  // namespace brunvalder::settings
