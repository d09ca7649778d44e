// The model export and import system. The settings screen's three model
// buttons leave a request byte in `SettingsUi`; once per frame this system
// carries it out and writes the screen's status line:
//   0  export every built-in model as an STL file into "Modelle/Export",
//   1  import the STL files of "Modelle/Import" and rebuild the models,
//   2  open the "Modelle" folder in the file manager (when no program can
//      open it, the line says so and names the folder),
// and resets the byte to "no request" whatever it held. It also follows the
// "Eigene Modelle verwenden" switch: when it changes, the imports are read
// again (or dropped) and the models rebuilt. Every rebuild replaces
// `ModelSet` and raises the match counter of `GameRes`, so the world view
// spawns every model again.
//
// It runs after the settings buttons and before the world view's sync.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ecs/schedule.h"
#include "engine/ecs/world.h"
#include "settings/settings.h"
#include "sim/sim.h"
#include "world/model_set.h"
#include "world/open_folder.h"

namespace brunvalder::world {

inline constexpr uint8_t kRequestExport = 0;
inline constexpr uint8_t kRequestImport = 1;
inline constexpr uint8_t kRequestOpenFolder = 2;

// Appended to the import report while the switch is off.
inline constexpr std::string_view kImportSwitchOffNote =
    "\n(„Eigene Modelle verwenden“ ist aus – die Modelle werden erst beim Einschalten verwendet.)";
inline constexpr std::string_view kOriginalModelsText = "Originalmodelle werden verwendet.";

// What the system does to the outside world, replaceable in tests and by the
// renderer (which uploads the rebuilt meshes).
struct ModelIoHooks {
  std::function<ModelSet(const stl::ModelImports&)> rebuild = build_model_set;
  // Starts a program from an argument vector without waiting (spawn_detached).
  std::function<Started(const std::vector<std::string>&)> spawn;
};

// The system's memory: the switch as the previous frame saw it, and the
// folder opener started last while it has not told how it ended.
struct ModelIoState {
  std::optional<bool> last_import;
  std::shared_ptr<const Child> opener;
};

// Everything one frame works on.
struct ModelIo {
  settings::SettingsUi& ui;
  const settings::Settings& settings;
  ModelSet& models;
  ModelImports& imports;
  GameRes& game;
  ModelIoState& state;
  const ModelIoHooks& hooks;
};

// One frame of the system; the folders lie beside `settings_file`.
void run_model_io(ModelIo& io, const std::filesystem::path& settings_file);

// Writes the 63 built-in models into the export folder (never the imported
// ones) and returns the status line: "{n} Modelle exportiert nach\n{folder}",
// or "Export fehlgeschlagen: {}" with the read-me's error or with
// "{file}: {error}" of the first file that could not be written (the files
// written before it stay).
std::string export_models(const std::filesystem::path& settings_file);

// The ECS system over the resources SettingsUi, Settings, ModelSet,
// ModelImports and GameRes (it does nothing while one is missing), with
// ModelIoState and ModelIoHooks as optional resources of its own. The
// folders lie beside the settings module's settings file.
void model_io_system(ecs::World& world);
// The system with its place in the frame.
ecs::Group model_io_group();

}  // namespace brunvalder::world
