// The camera at a start position.
#include "ui/camera_focus.h"

#include <cmath>

namespace brunvalder::ui {

void camera_focus_on(input::CamState& cam, float x, float z) {
  cam.yaw = std::atan2(x, z);
  const float length = std::sqrt(x * x + z * z);
  const float inv = 1.0f / length;
  float dx = 0.0f, dz = 0.0f;
  if (std::isfinite(inv) && inv > 0.0f) {
    dx = x / length;
    dz = z / length;
  }
  cam.focus = {x - 25.0f * dx, 0.0f, z - 25.0f * dz};
  cam.pitch = 0.98f;
  cam.distance = 150.0f;
  cam.target_distance = 150.0f;
}

}  // namespace brunvalder::ui
