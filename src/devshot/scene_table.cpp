// The scene words and the scene each runs.
#include <array>
#include <iostream>

#include "devshot/scenes.h"
#include "engine/ecs/app.h"

namespace brunvalder::devshot {

namespace {

// Resolves a scene word to the function that runs it. The lookup walks the fixed table and falls
// back to one scene when no word is given and to another when the word is not listed. The faction
// wrappers are needed because a table entry holds a plain function taking only Dev, while
// scene_faction also wants the faction.
void scene_menschen(Dev& d) { scene_faction(d, faction::Menschen); }
void scene_elfen(Dev& d) { scene_faction(d, faction::Elfen); }
void scene_orks(Dev& d) { scene_faction(d, faction::Orks); }

// clang-format off
constexpr std::array<SceneEntry, 31> kScenes = {{
    {"menschen",    scene_menschen},
    {"elfen",       scene_elfen},
    {"nahkampf",    scene_nahkampf},
    {"katalog",     scene_katalog},
    {"gelaende",    scene_gelaende},
    {"horizont",    scene_horizont},
    {"werbung",     scene_werbung},
    {"hintergrund", scene_hintergrund},
    {"baukarte",    scene_baukarte},
    {"mission",     scene_mission},
    {"updates",     scene_updates},
    {"lanhost",     scene_lanhost},
    {"lanclient",   scene_lanclient},
    {"zurueck",     nullptr},
    {"vier",        scene_vier},
    {"acht",        scene_acht},
    {"team",        scene_team},
    {"abbau",       scene_abbau},
    {"bau",         scene_bau},
    {"ton",         scene_ton},
    {"feuer",       scene_feuer},
    {"belagerung",  scene_belagerung},
    {"waffen",      scene_waffen},
    {"helden",      scene_helden},
    {"nah",         scene_nah},
    {"schau",       scene_schau},
    {"stl",         scene_stl},
    {"menue",       scene_menue},
    {"klick",       scene_klick},
    {"gas",         scene_gas},
    {"karten",      scene_karten},
}};
// clang-format on

}  // namespace

std::span<const SceneEntry> scene_table() { return kScenes; }

// The result is a null pointer for "zurueck", so a caller must test it before calling. Words match
// exactly, case included.
SceneFn scene_for(const std::optional<std::string_view>& word) {
  if (!word) return scene_default;
  for (const SceneEntry& e : scene_table())
    if (e.word == *word) return e.run;
  // "orks" has no entry of its own and is reached through this fallback too.
  return scene_orks;
}

}  // namespace brunvalder::devshot
