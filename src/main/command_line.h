// The command line's window-less modes. Each option must equal a whole
// argument; the first mode that matches, in the order below, wins. The
// Linux conventions --help and --version come after the game's own modes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace brunvalder::startup {

enum class ConsoleMode { None, Updates, WebData, MapExport, Help, Version };

struct CommandLine {
  ConsoleMode mode = ConsoleMode::None;
  bool install_update = false;  // Updates: "--update-installieren" was given
  std::string web_folder;       // WebData: the argument after "--web-daten"
};

// `args` includes the program path as its first element.
CommandLine scan_command_line(const std::vector<std::string>& args);

// What --help prints: every mode and every environment variable the game reads.
std::string usage_text();
// What --version prints: "Brunvalder <version> (<platform>)".
std::string version_text();

}  // namespace brunvalder::startup
