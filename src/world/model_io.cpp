// The frame steps of the model export and import system.
#include "world/model_io.h"

#include <cerrno>
#include <utility>

#include "designs/buildup.h"
#include "designs/design_library.h"
#include "settings/paths.h"
#include "sim/tables.h"
#include "stl/import.h"
#include "stl/model_files.h"
#include "stl/stl_writer.h"
#include "util/atomic_file.h"
#include "util/error_text.h"
#include "world/open_folder.h"

namespace brunvalder::world {

namespace fs = std::filesystem;

namespace {

// run_model_io recognises a failed export by this prefix, so each failure text of export_models
// must start with it. The success text starts with a number.
constexpr std::string_view kExportFailed = "Export fehlgeschlagen: ";
constexpr std::string_view kOpenFailed = "Ordner konnte nicht geöffnet werden: ";

// Triangles and their corners keep their order, since the corner order decides which way a face
// points.
std::vector<stl::StlTriangle> file_triangles(const std::vector<designs::FlatTriangle>& flat) {
  std::vector<stl::StlTriangle> out;
  out.reserve(flat.size());
  for (const designs::FlatTriangle& t : flat)
    out.push_back(stl::StlTriangle{t.corners[0], t.corners[1], t.corners[2], t.material, 0, 0, 0});
  return out;
}

// "Ordner konnte nicht geöffnet werden: {why}" and where the folder is, so
// the player can open it by hand.
std::string open_failed(std::string_view why, const fs::path& folder) {
  return std::string(kOpenFailed) + std::string(why) + "\nDer Ordner liegt hier: " + folder.string();
}

std::string opener_missing(const fs::path& folder) {
  return open_failed("kein Programm zum Öffnen von Ordnern gefunden (xdg-open)", folder);
}

// Starts the folder's opener; the failure line when that fails at once.
std::optional<std::string> open_models_folder(ModelIo& io, const fs::path& settings_file) {
  const fs::path folder = stl::models_dir(settings_file);
  if (const auto error = stl::write_models_readme(settings_file)) return open_failed(*error, folder);
  const std::vector<std::string> argv = open_folder_argv(folder);
  const Started started = io.hooks.spawn ? io.hooks.spawn(argv) : spawn_detached(argv);
  // A missing program gets its own text, because the system's "no such file" would read as if the
  // folder were missing.
  if (started.error == ENOENT) return opener_missing(folder);
  if (started.error != 0) return open_failed(system_error_text(started.error), folder);
  // Kept so that opener_result can poll the exit status on later frames without blocking this one.
  io.state.opener = started.child;
  return std::nullopt;
}

// The opener's failure line once it has ended without opening the folder.
std::optional<std::string> opener_result(ModelIoState& state, const fs::path& settings_file) {
  if (!state.opener) return std::nullopt;
  // Read once, so that all tests below judge the same value even if the child ends meanwhile.
  const int status = state.opener->status.load();
  if (status == Child::kRunning) return std::nullopt;
  // Dropped before the result is judged, so an ended opener is reported at most once.
  state.opener.reset();
  const fs::path folder = stl::models_dir(settings_file);
  if (status == 0) return std::nullopt;
  if (status == kOpenerFoundNoProgram) return opener_missing(folder);
  return open_failed("xdg-open meldet einen Fehler (" + std::to_string(status) + ")", folder);
}

}  // namespace

// Stops at the first file that cannot be written; files exported before it stay in the folder. The
// returned text is the status line for success and failure alike.
std::string export_models(const fs::path& settings_file) {
  if (const auto error = stl::write_models_readme(settings_file))
    return std::string(kExportFailed) + *error;
  // A design set of its own, from code alone.
  geom::MeshLibrary library;
  // Empty imports keep the player's own imported models out of the export.
  const designs::DesignLibrary built = designs::build_model_library(library, stl::ModelImports{});
  const fs::path dir = stl::models_export_dir(settings_file);
  size_t written = 0;
  for (uint8_t faction = 0; faction < designs::kFactionCount; ++faction) {
    for (uint8_t kind = 0; kind < designs::kKindCount; ++kind) {
      const auto it = built.designs.find(geom::ModelKey{faction, kind});
      // Not every pair of faction and kind needs a design; missing ones are skipped and not
      // counted.
      if (it == built.designs.end()) continue;
      const std::vector<stl::StlTriangle> tris =
          file_triangles(designs::flatten_parts(it->second, library));
      const std::string name =
          std::string(faction_name(faction)) + " " + std::string(unit_name(faction, kind));
      const fs::path file = dir / stl::model_file_name(faction, kind);
      std::string error;
      if (!write_file_atomic(file, stl::stl_file_bytes(tris, faction, name), &error))
        return std::string(kExportFailed) + file.string() + ": " + error;
      ++written;
    }
  }
  return std::to_string(written) + " Modelle exportiert nach\n" + dir.string();
}

// The order decides which status line wins: first the request, then a failed opener, and last a
// changed import switch, which overwrites both. The model set is rebuilt at most once per call,
// after all of them.
void run_model_io(ModelIo& io, const fs::path& settings_file) {
  const bool use_imports = io.settings.modelle_import;
  // The first call has no earlier value and so counts as unchanged; it only records the switch.
  const bool changed = io.state.last_import.has_value() && *io.state.last_import != use_imports;
  io.state.last_import = use_imports;
  // Takes the request and clears it in one step, so a click is served once and not on every frame.
  const uint8_t request = std::exchange(io.ui.model_request, settings::SettingsUi::kNoModelRequest);

  bool rebuild = false;
  switch (request) {
    case kRequestExport:
      io.ui.status = export_models(settings_file);
      io.ui.status_failed = io.ui.status.starts_with(kExportFailed);
      break;
    case kRequestImport: {
      (void)stl::write_models_readme(settings_file);  // the import goes on without it
      stl::ImportResult result = stl::import_models(settings_file);
      io.ui.status = use_imports ? result.report : result.report + std::string(kImportSwitchOffNote);
      io.ui.status_failed = false;
      // With the switch off the files are still read for the report, but the game gets an empty
      // import set.
      io.imports.models = use_imports ? std::move(result.imports) : stl::ModelImports{};
      rebuild = !changed;  // a changed switch imports again below
      break;
    }
    case kRequestOpenFolder:
      // Success leaves the line as it was.
      io.state.opener.reset();
      if (auto failure = open_models_folder(io, settings_file)) {
        io.ui.status = std::move(*failure);
        io.ui.status_failed = true;
      }
      break;
    default:
      break;
  }
  if (auto failure = opener_result(io.state, settings_file)) {
    io.ui.status = std::move(*failure);
    io.ui.status_failed = true;
  }

  // Turning the switch on reads the files again, as they may have changed since the last import;
  // turning it off drops the imports.
  if (changed) {
    io.ui.status_failed = false;
    if (use_imports) {
      stl::ImportResult result = stl::import_models(settings_file);
      io.imports.models = std::move(result.imports);
      io.ui.status = std::move(result.report);
    } else {
      io.imports.models.clear();
      io.ui.status = std::string(kOriginalModelsText);
    }
    rebuild = true;
  }

  if (rebuild) {
    // The new set must be in place before the counter rises, since the counter is the signal to
    // spawn from it.
    io.models = io.hooks.rebuild ? io.hooks.rebuild(io.imports.models)
                                 : build_model_set(io.imports.models);
    io.game.match_counter += 1;  // the world view spawns every model again
  }
}

void model_io_system(ecs::World& world) {
  // Waits for the scene's set-up (its model set) and the match.
  auto* models = world.try_resource<ModelSet>();
  auto* imports = world.try_resource<ModelImports>();
  auto* game = world.try_resource<GameRes>();
  // Leaves before the request is taken, so a click made too early waits in the settings until the
  // scene is ready.
  if (!models || !imports || !game) return;
  auto* state = world.try_resource<ModelIoState>();
  if (!state) state = &world.insert_resource(ModelIoState{});
  static const ModelIoHooks kDefaultHooks;
  const auto* hooks = world.try_resource<ModelIoHooks>();
  ModelIo io{world.resource<settings::SettingsUi>(),
             world.resource<settings::Settings>(),
             *models,
             *imports,
             *game,
             *state,
             hooks ? *hooks : kDefaultHooks};
  run_model_io(io, settings::settings_path());
}

// Placed before sync_world so that a rebuilt model set and the raised match counter are seen in
// the same frame, and after the settings buttons so that their request need not wait for the next
// one.
ecs::Group model_io_group() {
  ecs::Group g = ecs::Group::single("brunvalder::world::model_io_system", model_io_system);
  g.after("brunvalder::settings::settings_buttons").before("brunvalder::world::sync_world");
  return g;
}

}  // namespace brunvalder::world
