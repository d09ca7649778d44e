// The scenes of the harness and the table that picks one by its word.
//
// Every scene is a list of steps run from `DevState::step` and `clock`: a
// step's action runs in the first frame in which its condition holds (time
// conditions are strict), raises the step and sometimes restarts the clock.
// The last step ends the program. The rest of the game runs normally in the
// same frames, which is what the pictures show.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "devshot/steps.h"

namespace brunvalder::devshot {

using SceneFn = void (*)(Dev&);

struct SceneEntry {
  std::string_view word;
  SceneFn run;  // none: the word is the resume system's
};

// Every scene word, in the order of the harness's documentation.
std::span<const SceneEntry> scene_table();

// The scene of a BRUNVALDER_DEVSCENE value: none (unset) runs the default
// battle, a word of the table its scene, "zurueck" nothing (the resume
// system runs that test), any other text the faction scene of the Orks.
SceneFn scene_for(const std::optional<std::string_view>& word);

// Whole games, mining and construction.
void scene_vier(Dev& d);
void scene_acht(Dev& d);
void scene_team(Dev& d);
void scene_abbau(Dev& d);
void scene_bau(Dev& d);
// Sound cue, fire, weapons and heroes.
void scene_ton(Dev& d);
void scene_feuer(Dev& d);
void scene_belagerung(Dev& d);
void scene_waffen(Dev& d);
void scene_helden(Dev& d);
// Unit close-ups, the model show, STL export and import.
void scene_nah(Dev& d);
void scene_schau(Dev& d);
void scene_stl(Dev& d);
// Menu pages, an inspected node with the chat, the map editor.
void scene_menue(Dev& d);
void scene_klick(Dev& d);
void scene_gas(Dev& d);
void scene_karten(Dev& d);
// Showcases: the default battle, a faction's line-up, melee close-ups.
void scene_default(Dev& d);
void scene_faction(Dev& d, Faction f);
void scene_nahkampf(Dev& d);
// Every unit and building alone.
void scene_katalog(Dev& d);
// Landscapes and promotion pictures.
void scene_gelaende(Dev& d);
void scene_horizont(Dev& d);
void scene_werbung(Dev& d);
void scene_hintergrund(Dev& d);
// Interface: command card, campaign mission, UPDATES panel.
void scene_baukarte(Dev& d);
void scene_mission(Dev& d);
void scene_updates(Dev& d);
// The two sides of a LAN match between two running games.
void scene_lanhost(Dev& d);
void scene_lanclient(Dev& d);

}  // namespace brunvalder::devshot
