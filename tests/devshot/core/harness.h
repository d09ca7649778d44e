// The harness system without a window: a world with the resources it works
// on, frames of a fixed length, the simulation advanced as the game's step
// does it, and every requested picture and the exit recorded with the clock.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "chat/chat.h"
#include "devshot/devshot.h"
#include "editor/editor.h"
#include "engine/ecs/app.h"
#include "engine/window/window.h"
#include "input/input.h"
#include "maps/map_list.h"
#include "maps/maps.h"
#include "net/net.h"
#include "phase/phase.h"
#include "settings/settings.h"
#include "settings/test_env.h"
#include "sim/sim.h"
#include "sim/tick.h"
#include "ui/ui_state.h"

namespace brunvalder::devshot::testing {

struct Shot {
  float clock;  // the harness clock the scene saw in the frame that asked for it
  std::string path;
};

class Harness {
 public:
  Harness() {
    auto& w = world();
    w.insert_resource(GameRes{});
    w.insert_resource(Phase::Menu);
    w.insert_resource(Paused{});
    w.insert_resource(input::CamState{});
    w.insert_resource(input::InputState{});
    w.insert_resource(settings::Settings{});
    w.insert_resource(settings::SettingsOpen{});
    w.insert_resource(settings::SettingsUi{});
    w.insert_resource(chat::ChatState{});
    w.insert_resource(editor::EditorState{});
    w.insert_resource(ui::UiState{});
    w.insert_resource(net::Net{});
    w.insert_resource(maps::MapList{maps::builtin_maps(), {}});
    w.insert_resource(engine::window::ScreenshotRequests{});
  }

  ecs::World& world() { return app.world(); }
  Sim& sim() { return world().resource<GameRes>().sim; }
  const DevState& state() const { return system.state(); }
  bool exited() const { return exit_clock.has_value(); }

  // One frame of `dt` seconds: the harness, then (as the game's step does)
  // the running match advanced in steps of at most 0.05 s.
  void frame(float dt) {
    auto& w = world();
    w.resource<ecs::Time>().delta = dt;
    const float seen = state().clock + dt;  // the clock the scene looks at in this frame
    elapsed += dt;
    system(w);
    for (auto& p : w.resource<engine::window::ScreenshotRequests>().paths) shots.push_back({seen, p});
    w.resource<engine::window::ScreenshotRequests>().paths.clear();
    auto& exit = w.resource<ecs::AppExit>();
    if (exit.requested && !exit_clock) {
      exit_clock = seen;
      exit_elapsed = elapsed;
      exit_code = exit.code;
    }
    if (advance_game && w.resource<Phase>() == Phase::Playing && !w.resource<Paused>().value) {
      const float total = std::min(dt, 0.1f);
      const int steps = std::max(1, int(std::ceil(total / 0.05f)));
      for (int i = 0; i < steps; ++i) tick(sim(), total / float(steps));
    }
    sim().events.clear();  // as world synchronisation does
  }

  // Frames until the program would end, at most `limit` seconds of clock.
  void run(float dt, float limit) {
    for (int i = 0; !exited() && float(i) * dt < limit; ++i) frame(dt);
  }

  std::vector<std::string> shot_names(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& s : shots) out.push_back(s.path.substr(0, prefix.size()) == prefix ? s.path.substr(prefix.size()) : s.path);
    return out;
  }

  ecs::App app;
  DevshotSystem system;
  bool advance_game = true;
  std::vector<Shot> shots;
  std::optional<float> exit_clock;
  float elapsed = 0.0f;  // all frame time so far
  float exit_elapsed = 0.0f;
  int exit_code = -1;
};

// The switch and the scene word for the life of the object; every other
// variable of the harness unset.
class SceneEnv {
 public:
  SceneEnv(std::optional<std::string> prefix, std::optional<std::string> scene)
      : shot_(kShotVar, std::move(prefix)), scene_(kSceneVar, std::move(scene)) {}

 private:
  bvtest::EnvVar shot_;
  bvtest::EnvVar scene_;
  bvtest::EnvVar fps_{kFpsLogVar, std::nullopt}, kind_{kKindVar, std::nullopt}, yaw_{kYawVar, std::nullopt},
      move_{kMoveVar, std::nullopt}, gas_{kGasVar, std::nullopt}, dist_{kDistVar, std::nullopt},
      map_{kMapVar, std::nullopt}, min_{kMinVar, std::nullopt}, mission_{kMissionVar, std::nullopt},
      faction_{kFactionVar, std::nullopt}, select_{kSelectVar, std::nullopt}, netmenu_{kNetMenuVar, std::nullopt},
      join_{kJoinVar, std::nullopt}, size_{kSizeVar, std::nullopt}, online_{kOnlineVar, std::nullopt};
};

}  // namespace brunvalder::devshot::testing
