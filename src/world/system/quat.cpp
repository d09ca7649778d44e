// Rotation helpers.
#include "world/system/quat.h"

#include <cmath>

namespace brunvalder::world {

glm::quat axis_angle(glm::vec3 axis, float angle) {
  const float h = angle * 0.5f;
  const float s = std::sin(h);
  // The glm constructor takes w first. A quarter turn about X gives about (0.707, 0.707, 0, 0).
  return glm::quat(std::cos(h), axis.x * s, axis.y * s, axis.z * s);
}

glm::quat euler_xyz(float a, float b, float c) {
  return axis_angle({1, 0, 0}, a) * axis_angle({0, 1, 0}, b) * axis_angle({0, 0, 1}, c);
}

glm::quat slerp_short(glm::quat a, glm::quat b, float t) {
  float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  // A quaternion and its negative are the same rotation, so flipping one picks the shorter way
  // round.
  if (d < 0.0f) {
    b = -b;
    d = -d;
  }
  // Close to d = 1 the sine below nears zero and the weights could not be divided by it.
  if (d > 0.9999999f) {
    const glm::quat q = a * (1.0f - t) + b * t;
    return glm::normalize(q);
  }
  const float theta = std::acos(d);
  const float sn = std::sin(theta);
  const float wa = std::sin((1.0f - t) * theta) / sn;
  const float wb = std::sin(t * theta) / sn;
  return a * wa + b * wb;
}

glm::quat arc_from_up(glm::vec3 v, float limit) {
  const float c = v.y;  // dot(+Y, v)
  if (c > limit) return glm::quat(1, 0, 0, 0);
  // Here 1 + c and the axis both shrink to nothing, so a fixed axis stands in for them.
  if (c < -limit) return glm::quat(0, 1, 0, 0);
  // axis = +Y × v = (v.z, 0, -v.x); half-angle form keeps it in single precision.
  const glm::quat q(1.0f + c, v.z, 0.0f, -v.x);
  return glm::normalize(q);
}

}  // namespace brunvalder::world
