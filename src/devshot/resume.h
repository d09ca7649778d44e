// The harness's tests that drive the interface the way a player does, by
// pressing its buttons:
// - "zurueck": a game is started, left through MENÜ, photographed in the
//   menu, resumed with "▶ ZURÜCK ZUM SPIEL" and photographed again; the game
//   time before and after and the object count are printed;
// - BRUNVALDER_DEVNETMENU: two seconds into a network match MENÜ is pressed
//   and the leave dialog photographed (the LAN scene beside it ends the run).
// The system runs before the button handling, so a press is handled in the
// same frame.
#pragma once

#include <cstdint>
#include <string>

#include "devshot/devshot.h"
#include "engine/ecs/world.h"
#include "sim/sim.h"
#include "ui/components.h"

namespace brunvalder::devshot {

// Whether a button is the wanted one: the action code, and for some codes
// its payload (the first index for card entries, found games and the slot
// cycles; the byte for factions and menu pages; both indices for missions).
bool button_matches(const ui::UiButton& button, const ui::UiButton& wanted);

// Presses every button of the interface that matches, hidden ones included;
// the button handling sees the press in this frame. Returns how many.
size_t press_ui_button(ecs::World& world, const ui::UiButton& wanted);

// Living records of the unit list, units and buildings alike.
uint64_t living_objects(const Sim& sim);

// The printed lines of the return test.
std::string before_menu_line(float game_time, uint64_t objects);
std::string in_menu_line(std::string_view phase, bool parked);
std::string back_line(std::string_view phase, float game_time, float before, uint64_t objects);

// One frame of each test.
void net_menu_frame(ecs::World& world, ResumeState& state, const std::string& prefix);
void return_test_frame(ecs::World& world, ResumeState& state, const std::string& prefix);

}  // namespace brunvalder::devshot
