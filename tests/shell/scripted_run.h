// Runs the assembled game in its window (vsync off) with a test script that
// is called after every frame's update, until the script says it is done or
// a wall-clock limit passes.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

#include "engine/ecs/app.h"
#include "engine/window/window.h"

namespace bvtest {

struct ScriptedRun {
  int exit_code = -1;
  bool timed_out = false;
};

// `step(world, frame)` returns true when the run may end.
inline ScriptedRun run_scripted(brunvalder::ecs::App& app, std::chrono::seconds limit,
                                std::function<bool(brunvalder::ecs::World&, uint64_t)> step) {
  namespace ecs = brunvalder::ecs;
  namespace window = brunvalder::engine::window;
  ScriptedRun result;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  window::frame_hooks(app.world()).add_after_update("test::script", 0, [&](ecs::World& world) {
    const bool over = std::chrono::steady_clock::now() > deadline;
    result.timed_out |= over;
    if (over || step(world, world.resource<ecs::Time>().frame)) world.resource<ecs::AppExit>().requested = true;
  });
  window::RunnerConfig cfg;
  cfg.vsync = false;
  cfg.max_frames = 1000000;
  window::install_window_runner(app, cfg);
  result.exit_code = app.run();
  return result;
}

}  // namespace bvtest
