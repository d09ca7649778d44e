// A world for laying out the settings and editor screens without a window:
// a temporary APPDATA folder, and the build's fonts and pictures.
#pragma once

#include <filesystem>

#include "engine/ecs/world.h"
#include "engine/ui/ui.h"
#include "settings/test_env.h"

namespace bvtest {

struct LayoutWorld {
  TempDir appdata;
  EnvVar env{"APPDATA", appdata.path().string()};
  brunvalder::ecs::World w;

  LayoutWorld() {
    namespace eui = brunvalder::engine::ui;
    w.insert_resource(eui::Fonts(std::filesystem::path(BV_BINARY_DIR) / "assets"));
    w.insert_resource(eui::Images(std::filesystem::path(BV_BINARY_DIR) / "assets"));
  }
};

}  // namespace bvtest
