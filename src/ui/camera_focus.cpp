// The camera at a start position: the same placement a LAN match starts
// with.
#include "ui/camera_focus.h"

#include "match/match.h"

namespace brunvalder::ui {

void camera_focus_on(input::CamState& cam, float x, float z) { match::camera_at_start(cam, x, z); }

void focus_on_first_start(input::CamState& cam, const Sim& sim) {
  const Vec2 start = sim.starts.empty() ? Vec2{-215.0f, -215.0f} : sim.starts.front();
  camera_focus_on(cam, start.x, start.z);
}

}  // namespace brunvalder::ui
