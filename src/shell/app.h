// Assembling the game application in start-up order: the engine's facilities,
// the game state with the menu battle, every shared resource, the settings
// and key bindings, and the start-up and per-frame schedules.
//
// A module's systems join the schedules by being added to game_systems();
// the schedule tables (frame_schedule.h) already give each its place.
#pragma once

#include <cstdint>
#include <filesystem>

#include "engine/ecs/app.h"
#include "maps/maps.h"
#include "shell/frame_schedule.h"

namespace brunvalder::startup {

inline constexpr uint32_t kWindowWidth = 1600, kWindowHeight = 900;
inline constexpr const char* kWindowTitle = "Brunvalder";

struct AppOptions {
  std::filesystem::path asset_root;  // the loader reads <asset_root>/assets
  uint64_t seed = 7;                 // of the first menu battle
  bool facilities = true;            // the interface layer and audio; tests may leave them out
};

// The game's map folders: "maps" below the asset root, shipped and only read,
// and the player's "maps" beside the settings file.
maps::MapFolders game_map_folders(const std::filesystem::path& asset_root);

// Every game system that exists, by full name.
SystemRegistry game_systems();

// Everything but the window runner, which the caller installs.
void assemble_app(ecs::App& app, const AppOptions& options);

}  // namespace brunvalder::startup
