// Meshes from plain vertex arrays, and the shapes the engine builds itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace brunvalder::engine::render {

enum class Topology : uint8_t { Triangles, Lines };

// A mesh as plain arrays. Positions are required; every other attribute is
// either empty or holds one entry per position. Without indices consecutive
// vertices form the primitives (3 per triangle, 2 per line).
// Missing attributes draw as: normal (0, 1, 0), uv (0, 0), tangent
// (1, 0, 0, 1), colour white.
struct Mesh {
  Topology topology = Topology::Triangles;
  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;
  std::vector<glm::vec2> uvs;
  std::vector<glm::vec4> tangents;  // xyz tangent, w handedness (+1 or -1)
  std::vector<glm::vec4> colors;    // linear RGBA, multiplies the base colour
  std::vector<uint32_t> indices;
};

// Empty when the mesh can be drawn, else what is wrong with it. A mesh that
// fails is not drawn (the renderer reports it once).
std::string validate(const Mesh& m);

struct Bounds {
  glm::vec3 min{0.0f}, max{0.0f};
  bool empty = true;
  glm::vec3 center() const { return (min + max) * 0.5f; }
  glm::vec3 half_extents() const { return (max - min) * 0.5f; }
};
// Box of the finite positions.
Bounds mesh_bounds(const Mesh& m);

// Fills `tangents` from positions, normals and uvs (triangle meshes); false
// and unchanged when normals or uvs are missing.
bool generate_tangents(Mesh& m);

// Flat rectangle in the XZ plane facing +Y, uv (0,0) at (-x, -z).
Mesh plane_mesh(float half_x, float half_z);
// Rectangle in the XY plane facing +Z: corners (hw, hh), (-hw, hh), (-hw, -hh),
// (hw, -hh) with uv (1, 0), (0, 0), (0, 1), (1, 1), triangles (0,1,2), (0,2,3).
Mesh rectangle_mesh(float half_w, float half_h);
// Box around the origin with 24 vertices (flat faces).
Mesh cuboid_mesh(glm::vec3 half_extents);
// UV sphere: `sectors` around the Y axis, `stacks` from pole to pole.
Mesh uv_sphere_mesh(float radius, uint32_t sectors, uint32_t stacks);

}  // namespace brunvalder::engine::render
