// The work a unit is doing, as its work beam shows it: the point it works
// at, the beam between them and the particles that fly back.
#pragma once

#include <cstdint>
#include <optional>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "sim/sim.h"
#include "world/system/sync.h"

namespace brunvalder::world {

inline constexpr uint8_t kParticlesGold = 0, kParticlesOil = 1, kParticlesBuild = 2;

struct WorkTarget {
  glm::vec3 far_point{0.0f};  // E
  float pull_back = 0.0f;     // b
  glm::quat tip_spin{1, 0, 0, 0};
  float tip_pull = 0.0f;      // c
  uint8_t particles = kParticlesGold;
};
// Gathering at an active node, or building a live site within reach; every
// index from the game state is checked.
std::optional<WorkTarget> work_target(const Sim& sim, const Unit& u, const FrameValues& f);

struct BeamGeometry {
  glm::vec3 dir{0.0f};  // unit length, or zero when worker and target coincide
  glm::vec3 near_point{0.0f}, far_point{0.0f};
  float length = 0.2f;
  glm::quat arc{1, 0, 0, 0};  // +Y turned into dir
};
BeamGeometry beam_geometry(glm::vec3 unit_pos, float radius, const WorkTarget& w);

}  // namespace brunvalder::world
