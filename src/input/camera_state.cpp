// The camera's eye position.
#include <cmath>

#include "input/input.h"

namespace brunvalder::input {

glm::vec3 CamState::eye() const {
  const float c = std::cos(pitch) * distance;
  return {focus.x + std::sin(yaw) * c, std::sin(pitch) * distance, focus.z + std::cos(yaw) * c};
}

}  // namespace brunvalder::input
