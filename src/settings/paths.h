// Where the program's files live: the executable's folder, the asset root and
// the per-user folder with the settings file and its sibling files. Every other
// module asks these functions instead of building such paths itself.
//
// Apart from the cached executable path, each call reads the environment and
// the file system afresh; none of them creates a folder.
#pragma once

#include <filesystem>

namespace brunvalder::settings {

// Environment variables naming the asset root: an explicit one, and one that a
// development run sets to the source tree.
inline constexpr const char* kAssetRootVar = "BRUNVALDER_ASSET_ROOT";
inline constexpr const char* kSourceDirVar = "BRUNVALDER_SOURCE_DIR";

// The running program file (from /proc/self/exe, read on the first call and
// kept, so a later rename of the file does not change it); empty when unknown.
const std::filesystem::path& exe_path();

// The folder of the running program; "." when unknown.
std::filesystem::path exe_dir();

// True when <folder>/assets/fonts/DejaVuSans.ttf is a file (links followed).
bool has_assets(const std::filesystem::path& folder);

// The first folder that passes has_assets: $BRUNVALDER_ASSET_ROOT,
// $BRUNVALDER_SOURCE_DIR, <exe folder>/../Resources, then the exe folder and up
// to three of its ancestors. Falls back to exe_dir().
std::filesystem::path asset_root();
// The same search for a given executable folder.
std::filesystem::path find_asset_root(const std::filesystem::path& exe_folder);

// The per-user folder: $APPDATA, else $XDG_DATA_HOME, else ~/.local/share,
// else "."; then "Brunvalder".
std::filesystem::path settings_dir();
// <settings_dir>/einstellungen.txt
std::filesystem::path settings_path();

// Files and folders beside the settings file.
std::filesystem::path settings_sibling(const std::filesystem::path& name);
std::filesystem::path campaign_progress_path();  // "kampagne.txt"
std::filesystem::path updates_dir();             // "updates"
std::filesystem::path models_dir();              // "Modelle"
std::filesystem::path player_maps_dir();         // "maps": the maps the player saves

}  // namespace brunvalder::settings
