// Projectile visuals: the arc, the direction a shot points along, and the
// tumble of thrown rocks exist only in the view; the game flies shots straight.
#pragma once

#include <cstdint>
#include <optional>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "sim/sim.h"

namespace brunvalder::world {

// Arc factor k of a projectile class (0 for classes without an arc).
float arc_factor(uint8_t cls);

struct ShotPose {
  glm::vec3 position{0.0f};             // with the arc's height added
  std::optional<glm::vec3> direction;   // unit view direction, when usable
  float progress = 1.0f;                // p
};
// `target` is the target's point (visual height), absent when the index is
// not a unit of the game state: then the shot flies without an arc.
ShotPose shot_pose(const Projectile& p, std::optional<glm::vec3> target);

// The tumble of a thrown rock at `elapsed` seconds.
glm::quat rock_tumble(uint64_t id, float elapsed);

}  // namespace brunvalder::world
