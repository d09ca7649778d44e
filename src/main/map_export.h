// "--karten-exportieren": every built-in map written as a map file.
#pragma once

#include <filesystem>
#include <ostream>

namespace brunvalder::startup {

// Saves each built-in map into `folder` (the player's map folder), printing
// the written path to `out` or "<name>: <error>" to `err`, and goes on after a
// failure. Returns whether every map was written.
bool export_builtin_maps(const std::filesystem::path& folder, std::ostream& out, std::ostream& err);

}  // namespace brunvalder::startup
