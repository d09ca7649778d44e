// The program's entry: the window-less command-line modes; the game window
// comes with the application shell.
#include <iostream>
#include <string>
#include <vector>

#include "main/command_line.h"
#include "main/map_export.h"
#include "settings/paths.h"

using namespace brunvalder;

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv, argv + argc);
  const startup::CommandLine cl = startup::scan_command_line(args);
  switch (cl.mode) {
    case startup::ConsoleMode::Updates:
      std::cerr << "Die Update-Suche ist noch nicht eingebaut.\n";
      return 1;
    case startup::ConsoleMode::WebData:
      std::cerr << "Der Spieldaten-Export ist noch nicht eingebaut.\n";
      return 1;
    case startup::ConsoleMode::MapExport:
      return startup::export_builtin_maps(settings::asset_root(), std::cout, std::cerr) ? 0 : 1;
    case startup::ConsoleMode::None:
      break;
  }
  std::cout << "Das Spielfenster ist noch nicht eingebaut; verfügbar ist --karten-exportieren.\n";
  return 0;
}
