// PROVISIONAL: a reduced asset-root search until the settings module provides
// asset_root(); delete this file and its .cpp then.
#pragma once

#include <filesystem>

namespace brunvalder::startup {

// BRUNVALDER_ASSET_ROOT, else BRUNVALDER_SOURCE_DIR, when that folder holds
// assets/fonts/DejaVuSans.ttf; else the executable's folder.
std::filesystem::path provisional_asset_root();

}  // namespace brunvalder::startup
