// The scene words and the scene each runs.
#include <array>
#include <iostream>

#include "devshot/scenes.h"
#include "engine/ecs/app.h"

namespace brunvalder::devshot {

namespace {

void scene_menschen(Dev& d) { scene_faction(d, faction::Menschen); }
void scene_elfen(Dev& d) { scene_faction(d, faction::Elfen); }
void scene_orks(Dev& d) { scene_faction(d, faction::Orks); }

// clang-format off
constexpr std::array<SceneEntry, 30> kScenes = {{
    {"menschen",    scene_menschen,    "_g1 … _g5"},
    {"elfen",       scene_elfen,       "_g1 … _g5"},
    {"nahkampf",    scene_nahkampf,    "_nahkampf1 … _nahkampf8"},
    {"katalog",     scene_katalog,     "_<fraktion>_<art> (63)"},
    {"gelaende",    scene_gelaende,    "_gelaende1 … _gelaende3"},
    {"horizont",    scene_horizont,    "_horizont1 … _horizont4"},
    {"werbung",     scene_werbung,     "_w1 … _w7"},
    {"hintergrund", scene_hintergrund, "_hintergrund1 … _hintergrund3"},
    {"baukarte",    scene_baukarte,    "_baukarte"},
    {"mission",     scene_mission,     "_mission"},
    {"updates",     scene_updates,     "_updates"},
    {"lanhost",     scene_not_built,   "_lanhost_lobby, _lanhost_spiel"},
    {"lanclient",   scene_not_built,   "_lanclient_liste, _lanclient_lobby, _lanclient_spiel"},
    {"zurueck",     nullptr,           "_menue, _spiel"},
    {"vier",        scene_vier,        "_vier"},
    {"acht",        scene_acht,        "_vier"},
    {"team",        scene_team,        "_team"},
    {"abbau",       scene_abbau,       "_abbau1, _abbau2"},
    {"bau",         scene_bau,         "_bau1 … _bau4"},
    {"ton",         scene_ton,         "_ton"},
    {"feuer",       scene_feuer,       "_feuer1 … _feuer3"},
    {"waffen",      scene_waffen,      "_waffen1 … _waffen3"},
    {"helden",      scene_helden,      "_helden1 … _helden3"},
    {"nah",         scene_nah,         "_<nn>_<Kind> (14)"},
    {"schau",       scene_schau,       "_s1 … _s8"},
    {"stl",         scene_stl,         "_stl1 … _stl3"},
    {"menue",       scene_menue,       "_menue1 … _menue3"},
    {"klick",       scene_klick,       "_klick"},
    {"gas",         scene_gas,         "_gas1, _gas2"},
    {"karten",      scene_karten,      "_k01 … _k11"},
}};
// clang-format on

}  // namespace

std::span<const SceneEntry> scene_table() { return kScenes; }

SceneFn scene_for(const std::optional<std::string_view>& word) {
  if (!word) return scene_default;
  for (const SceneEntry& e : scene_table())
    if (e.word == *word) return e.run;
  return scene_orks;
}

void scene_not_built(Dev& d) {
  if (d.step() == 0) {
    std::cerr << "Entwickler-Szene „" << d.scene << "“ ist in diesem Stand nicht eingebaut." << std::endl;
    d.next();
  }
  auto& exit = d.world.resource<ecs::AppExit>();
  exit.requested = true;
  exit.code = 2;
}

}  // namespace brunvalder::devshot
