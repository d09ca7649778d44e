// Window tests play the real game without drawing the frames nobody looks
// at: every frame still polls its input and runs its update and the
// interface's layout, and a frame that takes a screenshot is drawn whole
// (engine::window::FrameDrawing). BVTEST_DRAW_ALL (any value) draws every
// frame, to watch a test play on a display.
#pragma once

#include <cstdlib>

#include "engine/ecs/world.h"
#include "engine/window/window.h"

namespace bvtest {

inline void draw_only_checked_frames(brunvalder::ecs::World& world) {
  namespace window = brunvalder::engine::window;
  if (!world.has_resource<window::FrameDrawing>()) world.insert_resource(window::FrameDrawing{});
  world.resource<window::FrameDrawing>().skip = std::getenv("BVTEST_DRAW_ALL") == nullptr;
}

}  // namespace bvtest
