// What the buttons do: the set-up table's cycles and the seeds as pure
// functions, and the game flow (start a single game or a campaign mission,
// park, resume and leave a match, open the model show and the map editor) on
// the application's resources.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/ecs/world.h"
#include "sim/ai_settings.h"
#include "sim/sim.h"
#include "ui/components.h"
#include "ui/ui_state.h"

namespace brunvalder::ui {

// ---- Seeds: the run's elapsed seconds, scaled and converted with saturation,
// xor a constant per purpose.
uint64_t single_game_seed(double elapsed);  // × 1,000,000 xor 0xA5A51234
uint64_t campaign_seed(double elapsed);     // × 1,000,000 xor 0xCA3B
uint64_t menu_seed(double elapsed);         // × 1,000 xor 0x5A17

// ---- The set-up table's cycles.

// Leicht → Normal → Schwer → Leicht; any other combination becomes Leicht.
AiSettings next_ai_preset(const AiSettings& ki);
// none → 220 → 300 → 420 → 560 → none, each step taken from a size within
// 0.5 of the table's value; any other size goes back to none.
std::optional<float> next_map_size(std::optional<float> size);
// open → computer → closed (while hosting) or open; closed → open; a human
// slot keeps its state.
uint8_t next_slot_state(uint8_t state, bool hosting);
Faction next_faction(Faction f);
// A computer slot: random → 0 → 1 → 2 → random (the faction byte stays 2).
void cycle_computer_faction(LobbySlot& slot);
// Every slot after the first that is human or closed becomes open, without
// name or connection.
void free_lobby(std::vector<LobbySlot>& slots);

// ---- Game flow.

// Ends any network session and the LAN search; the lobby role goes to none.
void leave_network(ecs::World& world);
// The default set-up: the slots against the selected map. Starts nothing when
// the table may not start (the set-up page shows why).
void start_single_game(ecs::World& world);
// The selected campaign mission, when it exists and is unlocked.
void start_campaign_mission(ecs::World& world);
// Back to the menu with a new background battle (leaving the end overlay or a
// network match); after a campaign mission the campaign page shows the next
// open mission.
void return_to_menu(ecs::World& world);
// "MENÜ" in a match: parks a running single game with its camera; opens the
// leave dialog in a network match; returns to the menu from a decided match.
void menu_button(ecs::World& world);
// Takes the parked game back with the camera it had.
void resume_parked(ecs::World& world);
void open_model_show(ecs::World& world);
void open_map_editor(ecs::World& world);

// Carries out a pressed button.
void press_button(ecs::World& world, const UiButton& button);

}  // namespace brunvalder::ui
