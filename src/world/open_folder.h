// Opening a folder in the desktop's file manager: `xdg-open` started with an
// argument vector (never through a shell), not waited for.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace brunvalder::world {

// Starts argv[0] (looked up on PATH) with the whole vector as its arguments
// and returns at once; the child is reaped in the background. The system's
// error text when it cannot be started, nothing on success.
std::optional<std::string> spawn_detached(const std::vector<std::string>& argv);

// {"xdg-open", folder}: the folder made absolute, so it can never be read as
// an option.
std::vector<std::string> open_folder_argv(const std::filesystem::path& folder);

}  // namespace brunvalder::world
