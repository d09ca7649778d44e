// Emitters: every triangle chooses its own winding so that callers
// may pass the vertices in either order.
#include "geom/mesh.h"

namespace brunvalder::geom {

namespace {

constexpr float kMinCross2 = 1e-14f;  // squared face-normal length below which a triangle is dropped

void push(MeshData& mesh, Vec3 p, Vec3 n) {
  mesh.positions.push_back(p);
  mesh.normals.push_back(n);
}

// Shared by the two flat emitters: `flip` decides the a, c, b order and −n.
void add_flat(MeshData& mesh, Vec3 a, Vec3 b, Vec3 c, Vec3 n, bool flip) {
  const float len = std::sqrt(dot(n, n));
  if (flip) {
    const Vec3 m = -n / len;
    push(mesh, a, m);
    push(mesh, c, m);
    push(mesh, b, m);
  } else {
    const Vec3 m = n / len;
    push(mesh, a, m);
    push(mesh, b, m);
    push(mesh, c, m);
  }
}

Vec3 unit_or_zero(Vec3 v) {
  const float len = std::sqrt(dot(v, v));
  if (!(len > 1e-9f)) return {};
  return v / len;
}

}  // namespace

void mesh_add_flat_triangle(MeshData& mesh, Vec3 a, Vec3 b, Vec3 c, Vec3 centre) {
  const Vec3 n = cross(b - a, c - a);
  if (dot(n, n) < kMinCross2) return;
  const Vec3 g{(a.x + b.x + c.x) / 3.0f, (a.y + b.y + c.y) / 3.0f, (a.z + b.z + c.z) / 3.0f};
  add_flat(mesh, a, b, c, n, dot(n, g - centre) < 0.0f);
}

void mesh_add_facing_triangle(MeshData& mesh, Vec3 a, Vec3 b, Vec3 c, Vec3 direction) {
  const Vec3 n = cross(b - a, c - a);
  if (dot(n, n) < kMinCross2) return;
  add_flat(mesh, a, b, c, n, dot(n, direction) < 0.0f);
}

void mesh_add_smooth_triangle(MeshData& mesh, Vec3 a, Vec3 b, Vec3 c, Vec3 na, Vec3 nb, Vec3 nc) {
  const Vec3 n = cross(b - a, c - a);
  if (dot(n, n) < kMinCross2) return;
  if (dot(n, na + nb + nc) < 0.0f) {
    push(mesh, a, unit_or_zero(na));
    push(mesh, c, unit_or_zero(nc));
    push(mesh, b, unit_or_zero(nb));
  } else {
    push(mesh, a, unit_or_zero(na));
    push(mesh, b, unit_or_zero(nb));
    push(mesh, c, unit_or_zero(nc));
  }
}

}  // namespace brunvalder::geom
