// The on-screen markers of a match as plain shapes: circles under the
// selected units, around the inspected resource node and at order targets,
// order and rally lines, and the footprint of a building being placed. The
// marker system draws them with the renderer's line facility every frame.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "input/input.h"
#include "sim/sim.h"

namespace brunvalder::input {

// Colours (sRGB with alpha).
inline constexpr glm::vec4 kOwnGreen{0.35f, 1.0f, 0.55f, 1.0f};
inline constexpr glm::vec4 kAllyBlue{0.35f, 0.72f, 1.0f, 1.0f};
inline constexpr glm::vec4 kOrderAmber{1.0f, 0.82f, 0.4f, 1.0f};
inline constexpr glm::vec4 kMoveLine{0.35f, 1.0f, 0.55f, 0.6f};
inline constexpr glm::vec4 kAttackLine{1.0f, 0.3f, 0.3f, 0.6f};
inline constexpr glm::vec4 kInvalidRed{1.0f, 0.3f, 0.3f, 1.0f};
// Enemies by their rank among the local player's enemies, modulo 7.
inline constexpr std::array<glm::vec4, 7> kEnemyPalette = {{
    {1.0f, 0.25f, 0.25f, 1.0f},
    {1.0f, 0.6f, 0.12f, 1.0f},
    {0.95f, 0.35f, 0.95f, 1.0f},
    {1.0f, 0.92f, 0.25f, 1.0f},
    {0.62f, 0.42f, 1.0f, 1.0f},
    {1.0f, 0.68f, 0.72f, 1.0f},
    {0.78f, 0.58f, 0.38f, 1.0f},
}};

struct Marker {
  enum Shape : uint8_t { Ring, Line };
  Shape shape = Ring;
  glm::vec3 a{0.0f};   // ring centre, or line start
  glm::vec3 b{0.0f};   // line end
  float radius = 0.0f;
  glm::vec4 colour{1.0f};
  friend bool operator==(const Marker&, const Marker&) = default;
};

// The owner's position among the local player's enemies: players of lower
// index, other than the local player, on another team than the local player.
uint64_t enemy_rank(const Sim& sim, Index owner);
// A unit's selection colour for the local player.
glm::vec4 owner_colour(const Sim& sim, Index owner);

// Every marker of the frame, in drawing order.
std::vector<Marker> plan_markers(const Sim& sim, const InputState& input);

// A horizontal circle as a closed strip of 41 points (40 segments).
std::array<glm::vec3, 41> ring_points(glm::vec3 centre, float radius);

}  // namespace brunvalder::input
