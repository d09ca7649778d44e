// The hashed layout of a resource node's scene: the same node index and place
// always give the same rock turn, crystals and plants.
#pragma once

#include <array>
#include <cstddef>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "sim/records.h"

namespace brunvalder::world {

// fract(43758.547 × sin(s)) in single precision.
float node_hash(float s);

struct NodeLayout {
  float body_yaw = 0.0f;
  glm::vec3 body_scale{1.0f};
  struct Crystal {
    glm::vec3 at{0.0f};
    glm::quat rotation{1, 0, 0, 0};
    float length = 1.0f;  // y scale
  };
  std::array<Crystal, 7> crystals{};  // gold
  struct Blob {
    glm::vec3 at{0.0f};
    float scale = 1.0f;
  };
  std::array<Blob, 3> blobs{};  // oil
  struct Plant {
    glm::vec3 at{0.0f};
    float yaw = 0.0f;
    float height = 0.0f;
    float w = 0.0f;  // turns the tomatoes around the stake
  };
  std::array<Plant, 10> plants{};  // oil
};
NodeLayout node_layout(const ResourceNode& node, size_t index);

// Piece j of `count` is hidden once the remaining share has fallen to j / count.
bool piece_hidden(float remaining_share, size_t j, size_t count);

}  // namespace brunvalder::world
