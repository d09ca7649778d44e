// Scanning the command line for the window-less modes.
#include "main/command_line.h"

#include <algorithm>

namespace brunvalder::startup {

CommandLine scan_command_line(const std::vector<std::string>& args) {
  auto has = [&](const char* option) { return std::find(args.begin(), args.end(), option) != args.end(); };
  CommandLine cl;
  if (has("--updates-suchen") || has("--update-installieren")) {
    cl.mode = ConsoleMode::Updates;
    cl.install_update = has("--update-installieren");
  } else if (const auto it = std::find(args.begin(), args.end(), "--web-daten"); it != args.end()) {
    cl.mode = ConsoleMode::WebData;
    // The next argument is the folder, whatever it looks like.
    cl.web_folder = std::next(it) != args.end() ? *std::next(it) : "webdaten";
  } else if (has("--karten-exportieren")) {
    cl.mode = ConsoleMode::MapExport;
  }
  return cl;
}

}  // namespace brunvalder::startup
