// A headless frame bench for the model export and import system: a temporary
// APPDATA, the resources it works on, and hooks that record rebuilds and
// program starts instead of building meshes or opening a file manager.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ecs/app.h"
#include "settings/test_env.h"
#include "stl/model_files.h"
#include "world/model_io.h"

namespace brunvalder::world::testing {

namespace fs = std::filesystem;

class FrameBench {
 public:
  explicit FrameBench(bool use_imports = true) {
    app_.insert_resource(settings::SettingsUi{});
    settings::Settings s;
    s.modelle_import = use_imports;
    app_.insert_resource(s);
    app_.insert_resource(ModelSet{});
    app_.insert_resource(ModelImports{});
    app_.insert_resource(GameRes{});
    ModelIoHooks hooks;
    hooks.rebuild = [this](const stl::ModelImports& imports) {
      rebuilt_with.push_back(imports);
      ModelSet set;
      set.meshes.resize(rebuilt_with.size());  // tells the rebuilds apart
      return set;
    };
    hooks.spawn = [this](const std::vector<std::string>& argv) {
      spawned.push_back(argv);
      child = std::make_shared<Child>();
      return spawn_error ? Started{spawn_error, nullptr} : Started{0, child};
    };
    app_.insert_resource(std::move(hooks));
    app_.add_update(model_io_group());
  }

  // One frame with the request byte set as the settings buttons would leave it.
  void frame(uint8_t request = settings::SettingsUi::kNoModelRequest) {
    ui().model_request = request;
    app_.run_frame(1.0f / 60.0f);
  }

  settings::SettingsUi& ui() { return app_.world().resource<settings::SettingsUi>(); }
  settings::Settings& settings() { return app_.world().resource<settings::Settings>(); }
  const ModelImports& imports() { return app_.world().resource<ModelImports>(); }
  const ModelSet& models() { return app_.world().resource<ModelSet>(); }
  uint32_t counter() { return app_.world().resource<GameRes>().match_counter; }
  ecs::App& app() { return app_; }

  fs::path settings_file() const { return appdata_dir_.path() / "Brunvalder" / "einstellungen.txt"; }
  fs::path models_dir() const { return stl::models_dir(settings_file()); }
  fs::path export_dir() const { return stl::models_export_dir(settings_file()); }
  fs::path import_dir() const { return stl::models_import_dir(settings_file()); }

  std::vector<stl::ModelImports> rebuilt_with;
  std::vector<std::vector<std::string>> spawned;
  int spawn_error = 0;                 // errno that starting the program gives
  std::shared_ptr<Child> child;        // the last one started: a test ends it


 private:
  bvtest::TempDir appdata_dir_;
  bvtest::EnvVar appdata_{"APPDATA", appdata_dir_.path().string()};
  ecs::App app_;
};

}  // namespace brunvalder::world::testing
