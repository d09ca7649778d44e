// The application: a world, a start-up schedule run once and a per-frame
// schedule run every frame, plugins, and a runner that owns the frame loop.
// The headless runner steps frames with a fixed frame time; the window layer
// installs its own runner that polls input before and renders after each frame.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/ecs/schedule.h"
#include "engine/ecs/world.h"

namespace brunvalder::ecs {

// Frame time resource.
struct Time {
  float delta = 0.0f;     // last frame's duration in seconds
  double elapsed = 0.0;   // seconds since the application started
  uint64_t frame = 0;     // frames run so far
};

// Set `requested` to end the frame loop after the current frame.
struct AppExit {
  bool requested = false;
  int code = 0;
};

class App;

class Plugin {
 public:
  virtual ~Plugin() = default;
  virtual void build(App& app) = 0;
};

class App {
 public:
  App();

  World& world() { return world_; }
  Schedule& startup() { return startup_; }
  Schedule& update() { return update_; }

  App& add_startup(Group g) {
    startup_.add(std::move(g));
    return *this;
  }
  App& add_update(Group g) {
    update_.add(std::move(g));
    return *this;
  }
  App& add_plugin(Plugin& p) {
    p.build(*this);
    return *this;
  }
  template <class T>
  App& insert_resource(T v) {
    world_.insert_resource(std::move(v));
    return *this;
  }

  // Runs the start-up schedule (once; later calls do nothing).
  void run_startup();
  // One frame: events updated, per-frame schedule run, frame counters advanced.
  void run_frame(float delta);

  using Runner = std::function<int(App&)>;
  void set_runner(Runner r) { runner_ = std::move(r); }
  // Hands control to the runner; returns its exit code. The default runner runs
  // frames of 1/60 s until AppExit is requested.
  int run();

 private:
  World world_;
  Schedule startup_{"startup"};
  Schedule update_{"update"};
  Runner runner_;
  bool started_ = false;
};

}  // namespace brunvalder::ecs
