// The way into a match and the way out of it.
#include "match/match.h"

#include <cmath>

namespace brunvalder::match {

void camera_at_start(input::CamState& cam, float x, float z) {
  const float length = std::sqrt(x * x + z * z);
  float fx = x, fz = z;
  if (length > 0.0f && std::isfinite(length)) {
    fx = x - 25.0f * (x / length);
    fz = z - 25.0f * (z / length);
  }
  cam.focus = {fx, 0.0f, fz};
  cam.yaw = std::atan2(x, z);
  cam.pitch = 0.98f;
  cam.distance = 150.0f;
  cam.target_distance = 150.0f;
}

}  // namespace brunvalder::match
