// Rotation helpers of the world view, in single precision in the order the
// view's rules state them.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace brunvalder::world {

// Rotation by `angle` radians about the unit vector `axis`.
glm::quat axis_angle(glm::vec3 axis, float angle);
// Rotation about +Y.
inline glm::quat yaw(float angle) { return axis_angle({0.0f, 1.0f, 0.0f}, angle); }
// Intrinsic X, then Y, then Z: rot(X, a) × rot(Y, b) × rot(Z, c).
glm::quat euler_xyz(float a, float b, float c);
// From `a` toward `b` by `t` along the shorter arc; the normalised linear blend
// when the two are (almost) the same rotation.
glm::quat slerp_short(glm::quat a, glm::quat b, float t);
// The rotation that turns +Y into the unit vector `v`: identity when they
// (almost) agree, a half turn about X when they (almost) oppose.
glm::quat arc_from_up(glm::vec3 v, float limit = 0.99999976f);

}  // namespace brunvalder::world
