// The procedural mesh record `MeshData`, the three winding-aware
// triangle emitters and the six mesh generators (lathe, sphere/rock, prism,
// frustum, torus, arc blade). Pure f32 computation: no I/O, no failure.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "geom/vec.h"

namespace brunvalder::geom {

// A non-indexed triangle list with one normal per vertex.
// Invariant: positions.size() == normals.size(), a multiple of 3; vertices
// 3k, 3k+1, 3k+2 form triangle k, wound so that cross(b − a, c − a) lies on
// the side its vertex normals point to.
struct MeshData {
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;

  size_t triangle_count() const { return positions.size() / 3; }
  friend bool operator==(const MeshData&, const MeshData&) = default;
};

// --- Emitters. Each drops the triangle when |cross(b − a, c − a)|² < 1e-14. ---

// Flat-shaded; the face normal points away from `centre`.
void mesh_add_flat_triangle(MeshData& mesh, Vec3 a, Vec3 b, Vec3 c, Vec3 centre);
// Flat-shaded; the face normal does not point against `direction`.
void mesh_add_facing_triangle(MeshData& mesh, Vec3 a, Vec3 b, Vec3 c, Vec3 direction);
// The name the model code uses for the facing emitter.
inline void mesh_add_flat_quad(MeshData& mesh, Vec3 a, Vec3 b, Vec3 c, Vec3 direction) {
  mesh_add_facing_triangle(mesh, a, b, c, direction);
}
// Smooth: the three vertex normals are normalised (length ≤ 1e-9 → zero);
// the winding follows na + nb + nc.
void mesh_add_smooth_triangle(MeshData& mesh, Vec3 a, Vec3 b, Vec3 c, Vec3 na, Vec3 nb, Vec3 nc);

// --- Generators. ---

// A profile point of a surface of revolution: (radius, height).
struct ProfilePoint {
  float radius = 0.0f, height = 0.0f;
};
// An outline point in the XZ plane.
struct OutlinePoint {
  float x = 0.0f, z = 0.0f;
};

// Surface of revolution about +Y; profile of at least 2 points, bottom to top
// for outward normals. Caps at both ends where the radius exceeds 1e-4.
MeshData lathe_mesh(std::span<const ProfilePoint> profile, size_t segments);
// Latitude-longitude sphere of radius 1, flat facets; amplitude > 0 displaces
// it with value noise (the rocks). Pole triangles collapse and are dropped.
MeshData sphere_mesh(float seed, size_t rings, size_t segments, float amplitude, float frequency);
// Closed outline extruded to y = ±thickness/2; caps are fans from the centroid.
MeshData prism_mesh(std::span<const OutlinePoint> outline, float thickness);
// Height-1 frustum centred on the origin: radius 1 at y = −0.5, top_radius at
// y = +0.5; a cone with its apex at (0, 0.5, 0) when top_radius ≤ 1e-4.
MeshData frustum_mesh(size_t sides, float top_radius);
// Thin smooth torus around +Y: major radius 1, tube radius 0.12, 5 tube segments.
MeshData torus_mesh(size_t segments);
// Crescent blade along an arc of the given radius in the XY plane, from +X
// toward +Y over arc_angle radians; diamond cross-section, open ends.
MeshData arc_blade_mesh(float radius, float width, float thickness, float arc_angle,
                        size_t segments);

// Trilinear value noise in [0, 1) used by the rocks (exposed for tests).
float value_noise(Vec3 p);

}  // namespace brunvalder::geom
