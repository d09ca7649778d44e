// The screen builders: each spawns one screen or panel, once, at start-up, as
// nested nodes with their fixed layout, colours, fonts and texts, tagged for
// the per-frame systems. Nothing they spawn is ever respawned.
#pragma once

#include "engine/ui/ui.h"
#include "ui/spawn.h"

namespace brunvalder::ui {

struct ScreenFonts {
  eui::FontHandle bold;
  eui::FontHandle regular;
};

// The main menu as a snack-bar menu card: drifting pictures, the card with
// its header, daily offer, items and footer, and the pages area, which it
// fills through build_menu_pages. Loads "ui/logo.png" and "ui/pommes_0.png"
// .. "ui/pommes_3.png"; a missing picture shows the default (empty) image.
void build_menu_card(const Spawner& menu_root, eui::Images& images, ScreenFonts fonts,
                     eui::ImageHandle preview);

// The pages area: title and subtitle, the campaign, LAN and controls pages,
// then the game set-up panel and its bottom row (build_setup_panel).
void build_menu_pages(const Spawner& content, ScreenFonts fonts, eui::ImageHandle preview);

// The game set-up panel (factions, player slots, map and options) and the
// bottom row with the start and lobby buttons, as the last children of the
// pages area.
void build_setup_panel(const Spawner& content, ScreenFonts fonts, eui::ImageHandle preview);

// The in-game screen below the HUD root.
void build_hud(ScreenFonts fonts, eui::ImageHandle minimap, const Spawner& hud_root);
// Its right-hand side panel: minimap, information area, command card.
void build_side_panel(const Spawner& hud_root, ScreenFonts fonts, eui::ImageHandle minimap);
// Rows of the player list: the most players a match can have.
inline constexpr uint64_t kPlayerRows = 8;

// The end-of-match overlay's and the network leave dialog's contents.
void build_game_over(const Spawner& root, ScreenFonts fonts);
void build_leave_dialog(const Spawner& root, ScreenFonts fonts);

// The game help text: six paragraphs on the goal, the economy, building,
// production, the factions and the camera. The controls page and the
// in-game help panel show it.
extern const char* const kGameHelpText;

}  // namespace brunvalder::ui
