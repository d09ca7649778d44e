// The game's user interface: the main menu card with its pages and the game
// set-up, the roots of the in-game screens, and the systems that drive them.
// Screens are built once by setup_ui (screens.h); every later change is made
// in place by the per-frame systems below, which find their nodes by the tags
// of components.h. The schedule tables of src/shell give each system its place.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/ecs/schedule.h"
#include "engine/ecs/world.h"
#include "engine/window/input.h"
#include "settings_ui/settings_ui.h"

namespace brunvalder::ui {

// Start-up: fonts, the minimap and preview pictures, the five root layers.
void setup_ui(ecs::World& world);

// Switches a decided match to the end overlay and records a won campaign
// mission in the progress file.
void phase_system(ecs::World& world);

// Keeps the main camera's viewport clear of the HUD's side panel.
void viewport_system(ecs::World& world);

// Typing of the host address on the LAN page. Keys that arrive while the
// field is inactive are dropped, never replayed later.
class IpTyping {
 public:
  explicit IpTyping(settings::Clipboard clipboard = settings::system_clipboard())
      : clipboard_(std::move(clipboard)) {}
  void operator()(ecs::World& world);

 private:
  ecs::EventReader<engine::window::KeyboardInput> reader_;
  settings::Clipboard clipboard_;
};

// Carries out the button presses of every screen.
void ui_buttons(ecs::World& world);

// Writes the texts, visibility and colours of the menu, the lobby and the HUD.
void ui_update(ecs::World& world);

// Redraws the set-up's map preview when the shown map changes.
void map_preview_system(ecs::World& world);

// The menu card's hover colours, the cycling joke line and the drifting pictures.
class MenuQuobsSystem {
 public:
  void operator()(ecs::World& world);
  uint64_t shown_splash() const { return shown_; }

 private:
  uint64_t shown_ = 0;
};

// Every system of this module with its full name, for the schedule tables.
std::vector<ecs::System> ui_systems();

}  // namespace brunvalder::ui
