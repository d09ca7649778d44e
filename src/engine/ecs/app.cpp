// Application frame stepping and the headless runner.
#include "engine/ecs/app.h"

namespace brunvalder::ecs {

App::App() {
  world_.insert_resource(Time{});
  world_.insert_resource(AppExit{});
}

void App::run_startup() {
  if (started_) return;
  started_ = true;
  startup_.run(world_);
}

void App::run_frame(float delta) {
  auto& t = world_.resource<Time>();
  t.delta = delta;
  t.elapsed += delta;
  world_.update_events();
  update_.run(world_);
  // Advanced after the schedule, so systems in the first frame see frame 0, although elapsed
  // already includes that frame's delta.
  ++world_.resource<Time>().frame;
}

int App::run() {
  // An installed runner takes over completely, so it must call run_startup() itself for start-up
  // systems to run.
  if (runner_) return runner_(*this);
  run_startup();
  while (!world_.resource<AppExit>().requested) run_frame(1.0f / 60.0f);
  return world_.resource<AppExit>().code;
}

}  // namespace brunvalder::ecs
