// Mesh checks, bounds, tangent generation and built-in shapes.
#include "engine/render/mesh.h"

#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>

namespace brunvalder::engine::render {

// Checks meshes, measures their bounds, derives tangents and builds simple shapes. The plane,
// cuboid and sphere builders fill positions, normals, texture coordinates and indices first and
// call generate_tangents last, because it reads all four. validate reports the first problem it
// finds as text and an empty string when there is none. An attribute array may be empty, but
// otherwise needs one entry per position.
std::string validate(const Mesh& m) {
  const size_t n = m.positions.size();
  auto check = [&](size_t count, const char* what) -> std::string {
    if (count != 0 && count != n)
      return std::string(what) + ": " + std::to_string(count) + " entries for " +
             std::to_string(n) + " positions";
    return {};
  };
  for (auto e : {check(m.normals.size(), "normals"), check(m.uvs.size(), "uvs"),
                 check(m.tangents.size(), "tangents"), check(m.colors.size(), "colors")})
    if (!e.empty()) return e;
  const size_t per = m.topology == Topology::Triangles ? 3 : 2;
  if (m.indices.empty()) {
    // Without indices the vertices are taken in order, three per triangle or two for the other
    // topology. A mesh with no vertices passes.
    if (n % per != 0) return std::to_string(n) + " vertices do not form whole primitives";
  } else {
    if (m.indices.size() % per != 0)
      return std::to_string(m.indices.size()) + " indices do not form whole primitives";
    for (uint32_t i : m.indices)
      if (i >= n) return "index " + std::to_string(i) + " beyond " + std::to_string(n) + " vertices";
  }
  return {};
}

Bounds mesh_bounds(const Mesh& m) {
  Bounds b;
  for (const auto& p : m.positions) {
    // Non-finite points are skipped so they cannot spoil the box; if no finite point exists, the
    // bounds stay empty.
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) continue;
    if (b.empty) {
      b.min = b.max = p;
      b.empty = false;
    } else {
      b.min = glm::min(b.min, p);
      b.max = glm::max(b.max, p);
    }
  }
  return b;
}

bool generate_tangents(Mesh& m) {
  const size_t n = m.positions.size();
  // Nothing is changed on this failure, so tangents already in the mesh survive it.
  if (m.topology != Topology::Triangles || m.normals.size() != n || m.uvs.size() != n) return false;
  std::vector<glm::vec3> tan(n, glm::vec3(0.0f)), bit(n, glm::vec3(0.0f));
  const size_t tris = m.indices.empty() ? n / 3 : m.indices.size() / 3;
  auto vi = [&](size_t t, int k) -> uint32_t {
    return m.indices.empty() ? static_cast<uint32_t>(t * 3 + k) : m.indices[t * 3 + k];
  };
  for (size_t t = 0; t < tris; ++t) {
    const uint32_t a = vi(t, 0), b = vi(t, 1), c = vi(t, 2);
    // Triangles with indices out of range are skipped, so this also works on a mesh that validate
    // would reject.
    if (a >= n || b >= n || c >= n) continue;
    const glm::vec3 e1 = m.positions[b] - m.positions[a], e2 = m.positions[c] - m.positions[a];
    const glm::vec2 d1 = m.uvs[b] - m.uvs[a], d2 = m.uvs[c] - m.uvs[a];
    const float det = d1.x * d2.y - d2.x * d1.y;
    // Triangles whose texture coordinates span no area have no tangent direction, and dividing by
    // their determinant would give huge or infinite values.
    if (!(std::fabs(det) > 1e-12f)) continue;
    const float r = 1.0f / det;
    const glm::vec3 t3 = (e1 * d2.y - e2 * d1.y) * r;
    const glm::vec3 b3 = (e2 * d1.x - e1 * d2.x) * r;
    for (uint32_t v : {a, b, c}) {
      // Vertices shared by several triangles collect the sum, which blends their directions
      // smoothly.
      tan[v] += t3;
      bit[v] += b3;
    }
  }
  m.tangents.resize(n);
  for (size_t i = 0; i < n; ++i) {
    const glm::vec3 nrm = m.normals[i];
    // Removing the part along the normal makes the tangent perpendicular to it, which summing does
    // not guarantee.
    glm::vec3 t = tan[i] - nrm * glm::dot(nrm, tan[i]);
    const float len = glm::length(t);
    // Reached by vertices that no usable triangle touches, or whose contributions cancel out.
    if (!(len > 1e-12f)) {
      // Any unit vector orthogonal to the normal.
      const glm::vec3 other = std::fabs(nrm.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
      t = glm::normalize(glm::cross(other, nrm));
      if (!std::isfinite(t.x)) t = glm::vec3(1, 0, 0);
      m.tangents[i] = glm::vec4(t, 1.0f);
      continue;
    }
    t /= len;
    // The sign records whether cross(normal, tangent) points along or against the texture's v
    // direction. On plane_mesh with positive sizes the tangent is +X, the cross product is -Z and
    // v runs along +Z, so w is -1.
    const float w = glm::dot(glm::cross(nrm, t), bit[i]) < 0.0f ? -1.0f : 1.0f;
    m.tangents[i] = glm::vec4(t, w);
  }
  return true;
}

Mesh plane_mesh(float hx, float hz) {
  Mesh m;
  m.positions = {{-hx, 0, -hz}, {-hx, 0, hz}, {hx, 0, hz}, {hx, 0, -hz}};
  m.normals.assign(4, glm::vec3(0, 1, 0));
  m.uvs = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  // Both triangles run counter-clockwise seen from above, matching the +Y normals.
  m.indices = {0, 1, 2, 0, 2, 3};
  generate_tangents(m);
  return m;
}

Mesh rectangle_mesh(float hw, float hh) {
  Mesh m;
  m.positions = {{hw, hh, 0}, {-hw, hh, 0}, {-hw, -hh, 0}, {hw, -hh, 0}};
  m.normals.assign(4, glm::vec3(0, 0, 1));
  m.uvs = {{1, 0}, {0, 0}, {0, 1}, {1, 1}};
  m.indices = {0, 1, 2, 0, 2, 3};
  // Unlike the other shapes here, this one leaves tangents empty; a normal map needs
  // generate_tangents called on it first.
  return m;
}

Mesh cuboid_mesh(glm::vec3 h) {
  Mesh m;
  // Per face: normal, and the two in-plane axes u (right) and v (up).
  const glm::vec3 faces[6][3] = {
      {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
      {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},   {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
  };
  for (const auto& f : faces) {
    // Taken before the face's vertices are added. Faces share no vertices because their normals
    // differ, giving 24 in all.
    const auto base = static_cast<uint32_t>(m.positions.size());
    const glm::vec3 n = f[0], u = f[1], v = f[2];
    const glm::vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& c : corners) {
      // `h` holds half sizes. The first corner of the first face is (1, -1, 1) before scaling.
      m.positions.push_back((n + u * c.x + v * c.y) * h);
      m.normals.push_back(n);
      m.uvs.push_back({(c.x + 1) * 0.5f, 1.0f - (c.y + 1) * 0.5f});
    }
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  generate_tangents(m);
  return m;
}

Mesh uv_sphere_mesh(float radius, uint32_t sectors, uint32_t stacks) {
  Mesh m;
  // Fewer than three sectors or two stacks would enclose no volume.
  sectors = std::max(sectors, 3u);
  stacks = std::max(stacks, 2u);
  const float pi = std::numbers::pi_v<float>;
  for (uint32_t i = 0; i <= stacks; ++i) {
    const float v = static_cast<float>(i) / static_cast<float>(stacks);
    const float phi = pi / 2 - v * pi;  // latitude, +pi/2 at the top
    // The column at u = 1 repeats the positions of u = 0, so the texture ends at the seam instead
    // of running backwards. The smallest sphere thus has 4 * 3 = 12 vertices.
    for (uint32_t j = 0; j <= sectors; ++j) {
      const float u = static_cast<float>(j) / static_cast<float>(sectors);
      const float theta = u * 2 * pi;
      const glm::vec3 n(std::cos(phi) * std::cos(theta), std::sin(phi), std::cos(phi) * std::sin(theta));
      m.positions.push_back(n * radius);
      m.normals.push_back(n);
      m.uvs.push_back({u, v});
    }
  }
  const uint32_t row = sectors + 1;
  for (uint32_t i = 0; i < stacks; ++i)
    for (uint32_t j = 0; j < sectors; ++j) {
      const uint32_t a = i * row + j, b = a + row;
      // Counter-clockwise seen from outside.
      if (i != 0) m.indices.insert(m.indices.end(), {a, a + 1, b});
      // At a pole a whole row lies on one point, so one triangle of each quad there has no area
      // and is left out. Three sectors and two stacks give 6 triangles.
      if (i + 1 != stacks) m.indices.insert(m.indices.end(), {a + 1, b + 1, b});
    }
  generate_tangents(m);
  return m;
}

}  // namespace brunvalder::engine::render
