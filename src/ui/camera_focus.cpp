// The camera at a start position: the same placement the network step uses
// when a LAN match starts.
#include "ui/camera_focus.h"

#include "net/frame.h"

namespace brunvalder::ui {

void camera_focus_on(input::CamState& cam, float x, float z) { net::camera_at_start(cam, x, z); }

}  // namespace brunvalder::ui
