// The camera at a start position: the same placement a LAN match starts
// with.
#include "ui/camera_focus.h"

#include "match/match.h"

namespace brunvalder::ui {

void camera_focus_on(input::CamState& cam, float x, float z) {
  match::place_camera(cam, match::camera_at_start(x, z));
}

void focus_on_first_start(input::CamState& cam, const Sim& sim) {
  match::place_camera(cam, match::camera_at_first_start(sim));
}

}  // namespace brunvalder::ui
