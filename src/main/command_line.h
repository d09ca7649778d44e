// The command line's window-less modes. Each option must equal a whole
// argument; the first mode that matches, in the order below, wins.
#pragma once

#include <string>
#include <vector>

namespace brunvalder::startup {

enum class ConsoleMode { None, Updates, WebData, MapExport };

struct CommandLine {
  ConsoleMode mode = ConsoleMode::None;
  bool install_update = false;  // Updates: "--update-installieren" was given
  std::string web_folder;       // WebData: the argument after "--web-daten"
};

// `args` includes the program path as its first element.
CommandLine scan_command_line(const std::vector<std::string>& args);

}  // namespace brunvalder::startup
