// The program's entry: the leftover of a self-update goes, the window-less
// command-line modes run, or the game opens its window and runs until it is
// closed.
#include <chrono>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "engine/window/window.h"
#include "main/command_line.h"
#include "main/map_export.h"
#include "main/seed.h"
#include "settings/paths.h"
#include "shell/app.h"
#include "updater/updater.h"
#include "webexport/webexport.h"

using namespace brunvalder;

int main(int argc, char** argv) {
  // Also fixes the program's path before anything can rename the file.
  updater::remove_leftover(settings::exe_path());

  const std::vector<std::string> args(argv, argv + argc);
  const startup::CommandLine cl = startup::scan_command_line(args);
  switch (cl.mode) {
    case startup::ConsoleMode::Updates:
      return updater::run_update_mode(args, std::cout, std::cerr);
    case startup::ConsoleMode::WebData:
      if (const auto error = webexport::export_web_data(cl.web_folder)) {
        std::cerr << "Fehler: " << *error << '\n';
        return 1;
      }
      std::cout << "Spieldaten nach " << cl.web_folder << " geschrieben\n";
      return 0;
    case startup::ConsoleMode::MapExport:
      return startup::export_builtin_maps(settings::player_maps_dir(), std::cout, std::cerr) ? 0 : 1;
    case startup::ConsoleMode::Help:
      std::cout << startup::usage_text() << std::flush;
      return std::cout ? 0 : 1;
    case startup::ConsoleMode::Version:
      std::cout << startup::version_text() << std::flush;
      return std::cout ? 0 : 1;
    case startup::ConsoleMode::None:
      break;
  }

  try {
    ecs::App app;
    engine::window::RunnerConfig window;
    window.title = startup::kWindowTitle;
    window.width = startup::kWindowWidth;
    window.height = startup::kWindowHeight;
    engine::window::install_window_runner(app, window);
    startup::AppOptions options;
    options.asset_root = settings::asset_root();
    options.seed = startup::menu_battle_seed(std::chrono::system_clock::now());
    startup::assemble_app(app, options);
    // 0 once the window is closed; 1 when no window could be opened.
    return app.run();
  } catch (const std::exception& e) {
    std::cerr << "Brunvalder: " << e.what() << '\n';
    return 1;
  }
}
