// The harness's frame: the switch, the clock, the frame-rate log, the scene.
#include "devshot/devshot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>

#include "devshot/resume.h"
#include "devshot/scenes.h"
#include "devshot/steps.h"
#include "engine/ecs/app.h"

namespace brunvalder::devshot {

namespace {

// Buildings are left out here, unlike in living_objects of the return test.
uint64_t living_units(const Sim& sim) {
  return static_cast<uint64_t>(std::count_if(sim.units.begin(), sim.units.end(),
                                             [](const Unit& u) { return u.alive && !u.is_building(); }));
}

}  // namespace

std::string fps_line(uint32_t frames, float time, float worst, uint64_t units) {
  // The floor on the time avoids a division by zero; 300 frames in 5 seconds give 60.
  const float rate = static_cast<float>(frames) / std::max(time, 0.0001f);
  char text[160];
  std::snprintf(text, sizeof text, "FPS %lld  schlechtestes Bild %.1f ms  Einheiten %llu",
                static_cast<long long>(std::llround(rate)), static_cast<double>(worst * 1000.0f),
                static_cast<unsigned long long>(units));
  return text;
}

void fps_frame(DevState& s, float dt, const Sim& sim, std::ostream& out) {
  s.fps_time += dt;
  ++s.fps_frames;  // wraps
  if (!std::isnan(dt)) s.fps_worst = std::max(s.fps_worst, dt);
  s.fps_next -= dt;
  // The countdown starts at 0, so the first frame prints at once and later lines follow after 5
  // seconds of frame time.
  if (!(s.fps_next <= 0.0f)) return;
  // The count was just raised, so it is 0 here only after wrapping; no line is written then, but
  // the counters still restart.
  if (s.fps_frames != 0) out << fps_line(s.fps_frames, s.fps_time, s.fps_worst, living_units(sim)) << std::endl;
  s.fps_time = 0.0f;
  s.fps_frames = 0;
  s.fps_worst = 0.0f;
  s.fps_next = 5.0f;
}

void DevshotSystem::operator()(ecs::World& world) {
  std::optional<std::string> prefix = env_text(kShotVar);
  if (!prefix) return;
  const float dt = world.resource<ecs::Time>().delta;
  // The clock runs even when no scene is found below.
  state_.clock += dt;
  if (env_text(kFpsLogVar)) fps_frame(state_, dt, world.resource<GameRes>().sim, std::cout);

  const std::optional<std::string> word = env_text(kSceneVar);
  const SceneFn scene = scene_for(word);
  if (!scene) return;
  // The prefix is moved because it has no later use; the scene works on state_, which outlives the
  // frame.
  Dev dev{world, state_, std::move(*prefix), word.value_or("")};
  scene(dev);
}

void DevshotResume::operator()(ecs::World& world) {
  const std::optional<std::string> prefix = env_text(kShotVar);
  if (!prefix) return;
  // The network menu test comes first and returns, so the return test cannot run beside it.
  if (env_text(kNetMenuVar)) {
    net_menu_frame(world, state_, *prefix);
    return;
  }
  // An unset variable compares unequal to the word, so no separate check is needed.
  if (env_text(kSceneVar) == "zurueck") return_test_frame(world, state_, *prefix);
}

std::vector<ecs::System> systems() {
  return {{kDevshotSystem, DevshotSystem{}}, {kDevshotResume, DevshotResume{}}};
}

}  // namespace brunvalder::devshot
