// The primitive and shaped meshes of the mesh library.
#include "designs/mesh_library.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace brunvalder::designs {

using geom::MeshData;
using geom::MeshIndex;
using geom::MeshLibrary;
using geom::ProfilePoint;
using geom::Vec3;

// Works from explicit corner lists: each of the six faces is split into two triangles, which gives
// the 12 of the header. The zero vector passed along with each triangle is the middle of the box.
MeshData cube_mesh() {
  constexpr float h = 0.5f;
  struct Face {
    Vec3 c[4];  // counter-clockwise seen from outside
  };
  const Face faces[6] = {
      {{{-h, -h, +h}, {+h, -h, +h}, {+h, +h, +h}, {-h, +h, +h}}},  // +z
      {{{-h, -h, -h}, {-h, +h, -h}, {+h, +h, -h}, {+h, -h, -h}}},  // -z
      {{{+h, -h, -h}, {+h, +h, -h}, {+h, +h, +h}, {+h, -h, +h}}},  // +x
      {{{-h, -h, -h}, {-h, -h, +h}, {-h, +h, +h}, {-h, +h, -h}}},  // -x
      {{{-h, +h, -h}, {-h, +h, +h}, {+h, +h, +h}, {+h, +h, -h}}},  // +y
      {{{-h, -h, -h}, {+h, -h, -h}, {+h, -h, +h}, {-h, -h, +h}}},  // -y
  };
  MeshData mesh;
  for (const Face& f : faces) {
    // The two triangles share the diagonal from c[0] to c[2], so the corners must stay in ring
    // order around the face; swapping two neighbours would fold the square.
    geom::mesh_add_flat_triangle(mesh, f.c[0], f.c[1], f.c[2], Vec3{});
    geom::mesh_add_flat_triangle(mesh, f.c[0], f.c[2], f.c[3], Vec3{});
  }
  return mesh;
}

// Walks 56 steps along the ring and 6 around the tube, two triangles per cell: 56 × 6 × 2 = 672.
// The ring lies in the xz plane, and its distance from the y axis runs from 0.92 to 1.08.
MeshData flat_torus_mesh() {
  constexpr int kAlong = 56, kAround = 6;
  constexpr float kTube = 0.08f;
  auto point = [](float th, float ph) {
    const float rho = 1.0f + kTube * std::cos(ph);
    return Vec3{rho * std::cos(th), kTube * std::sin(ph), rho * std::sin(th)};
  };
  MeshData mesh;
  for (int i = 0; i < kAlong; ++i) {
    const float ta = (static_cast<float>(i) / kAlong) * geom::kTau;
    const float tb = (static_cast<float>(i + 1) / kAlong) * geom::kTau;
    // Half a step on, so that the reference point handed over with the facets sits on the tube's
    // core circle in the middle of the segment, inside the tube and not on one of its facets.
    const float tm = ((static_cast<float>(i) + 0.5f) / kAlong) * geom::kTau;
    const Vec3 centre{std::cos(tm), 0.0f, std::sin(tm)};
    for (int j = 0; j < kAround; ++j) {
      const float pa = (static_cast<float>(j) / kAround) * geom::kTau;
      const float pb = (static_cast<float>(j + 1) / kAround) * geom::kTau;
      geom::mesh_add_flat_triangle(mesh, point(ta, pa), point(tb, pa), point(tb, pb), centre);
      geom::mesh_add_flat_triangle(mesh, point(ta, pa), point(tb, pb), point(ta, pb), centre);
    }
  }
  return mesh;
}

// Lays a 7 × 7 grid on each face of a cube of half side 1, then pulls the grid points onto the
// rounded shape: 6 × 49 × 2 = 588 triangles. The cells follow the breakpoints in g, which must
// include ±0.56, where the rounding starts, so that the middle cell stays flat.
MeshData rounded_box_mesh() {
  // Three narrow cells across each rounded band, one wide cell in the middle.
  constexpr std::array<float, 8> g = {-1.0f, -0.868f, -0.692f, -0.56f, 0.56f, 0.692f, 0.868f, 1.0f};
  // The two add up to 1, so after the halving below the faces lie at ±0.5 and the edge radius is
  // 0.44 / 2 = 0.22.
  static constexpr float kInner = 0.56f, kRound = 0.44f;
  struct Vertex {
    Vec3 p, n;
  };
  // Clamps the point to the inner box and goes 0.44 outwards from there. For q = (1, 1, 0) the
  // clamped point is (0.56, 0.56, 0), the normal (0.707, 0.707, 0) and the result about (0.436,
  // 0.436, 0).
  auto vertex = [](Vec3 q) {
    const Vec3 p{std::clamp(q.x, -kInner, kInner), std::clamp(q.y, -kInner, kInner),
                 std::clamp(q.z, -kInner, kInner)};
    const Vec3 d = q - p;
    const float len = std::sqrt(geom::dot(d, d));
    // Points from face_point have one coordinate at ±1, so len is at least about 0.44 there; the
    // zero normal covers a point inside the inner box.
    const Vec3 n = len > 1e-9f ? d / len : Vec3{};
    return Vertex{(p + n * kRound) * 0.5f, n};
  };
  auto face_point = [](int axis, float side, float u, float v) {
    switch (axis) {
      case 0: return Vec3{side, u, v};
      case 1: return Vec3{u, side, v};
      default: return Vec3{u, v, side};
    }
  };
  MeshData mesh;
  for (int axis = 0; axis < 3; ++axis) {
    for (const float side : {-1.0f, 1.0f}) {
      for (size_t k = 0; k < 7; ++k) {
        for (size_t l = 0; l < 7; ++l) {
          // A grid point on a cube edge is computed once per adjoining face from the same q, so
          // positions and normals agree and the surface has neither crack nor shading seam there.
          const Vertex v00 = vertex(face_point(axis, side, g[k], g[l]));
          const Vertex v10 = vertex(face_point(axis, side, g[k + 1], g[l]));
          const Vertex v11 = vertex(face_point(axis, side, g[k + 1], g[l + 1]));
          const Vertex v01 = vertex(face_point(axis, side, g[k], g[l + 1]));
          geom::mesh_add_smooth_triangle(mesh, v00.p, v10.p, v11.p, v00.n, v10.n, v11.n);
          geom::mesh_add_smooth_triangle(mesh, v00.p, v11.p, v01.p, v00.n, v11.n, v01.n);
        }
      }
    }
  }
  return mesh;
}

// Stacks diamond cross-sections at four heights and joins neighbours with two triangles per side,
// 3 × 4 × 2 = 24 in all, then closes the lower end. The upper end needs no cap because its width
// is 0.
MeshData blade_mesh() {
  struct Station {
    float y, w;
  };
  constexpr Station kStations[] = {{-0.5f, 1.0f}, {0.2f, 0.92f}, {0.4f, 0.55f}, {0.5f, 0.0f}};
  auto section = [](Station s) {
    // The floor of 0.25 keeps some thickness where the width runs out: at the tip t = 0.25 × 0.11
    // = 0.0275, so the blade ends in a short edge along z instead of a point.
    const float t = std::max(s.w, 0.25f) * 0.11f;
    return std::array<Vec3, 4>{Vec3{s.w / 2.0f, s.y, 0.0f}, Vec3{0.0f, s.y, t},
                               Vec3{-s.w / 2.0f, s.y, 0.0f}, Vec3{0.0f, s.y, -t}};
  };
  MeshData mesh;
  for (size_t i = 0; i + 1 < std::size(kStations); ++i) {
    const auto lo = section(kStations[i]);
    const auto up = section(kStations[i + 1]);
    // Each side faces away from the blade's axis, the way of its lower edge's
    // midpoint. Where the tip narrows to an edge, one triangle of each side
    // lies in a plane through the axis, so the centre of the band could not
    // tell its sides apart; for every other triangle both tests agree.
    for (size_t j = 0; j < 4; ++j) {
      const size_t j1 = (j + 1) % 4;
      // Twice the midpoint is enough, as it serves as a direction. It cannot be zero, since the
      // station of width 0 comes last and is never the lower one.
      const Vec3 out{lo[j].x + lo[j1].x, 0.0f, lo[j].z + lo[j1].z};
      geom::mesh_add_facing_triangle(mesh, lo[j], lo[j1], up[j1], out);
      geom::mesh_add_facing_triangle(mesh, lo[j], up[j1], up[j], out);
    }
  }
  // Repeats the first station by hand: width 1 gives x = ±0.5 and z = ±0.11 at y = −0.5. A change
  // to that station must be made here too, or the cap no longer meets the sides.
  const Vec3 b0{0.5f, -0.5f, 0.0f}, b1{0.0f, -0.5f, 0.11f}, b2{-0.5f, -0.5f, 0.0f},
      b3{0.0f, -0.5f, -0.11f};
  geom::mesh_add_flat_quad(mesh, b0, b1, b2, Vec3{0.0f, -1.0f, 0.0f});
  geom::mesh_add_flat_quad(mesh, b0, b2, b3, Vec3{0.0f, -1.0f, 0.0f});
  return mesh;
}

namespace {

// (sin(kπ/d), −cos(kπ/d)) for k = 0 … d: a full meridian from pole to pole.
std::vector<ProfilePoint> meridian(int d) {
  // Runs from the lower pole to the upper one in d + 1 points; d = 4 gives heights −1, −0.707, 0,
  // 0.707 and 1.
  std::vector<ProfilePoint> p;
  for (int k = 0; k <= d; ++k) {
    const float a = (static_cast<float>(k) / static_cast<float>(d)) * geom::kPi;
    p.push_back({std::sin(a), -std::cos(a)});
  }
  return p;
}

// (cos(kπ/8), sin(kπ/8)) for k = 0 … 4: a quarter arc from the rim to the pole.
std::vector<ProfilePoint> dome_profile() {
  std::vector<ProfilePoint> p;
  for (int k = 0; k <= 4; ++k) {
    const float a = (static_cast<float>(k) / 8.0f) * geom::kPi;
    p.push_back({std::cos(a), std::sin(a)});
  }
  return p;
}

// N is deduced from the array, so a profile can gain or lose points without a count to update. The
// name is the key: a second profile under a name already in the library would get the earlier
// mesh.
template <size_t N>
MeshIndex lathe(MeshLibrary& lib, const char* name, const ProfilePoint (&profile)[N], size_t n) {
  return geom::mesh_by_name(lib, name, [&] { return geom::lathe_mesh(profile, n); });
}

}  // namespace

geom::MeshData rock_mesh(int index, size_t rings, size_t segments) {
  // The seed depends on the index alone, from 10 for rock 0 to 25.5 for rock 5, which is why a
  // coarser tessellation keeps the shape.
  const float seed = static_cast<float>(index) * 3.1f + 10.0f;
  return geom::sphere_mesh(seed, rings, segments, 0.6f, 1.6f);
}

// The order of the calls fixes the indices in a fresh library: cube 0, cyl8 1, cone 2, sphere 3,
// sphere_lo 4, torus 5, rocks 6 to 11. A mesh inserted earlier shifts those after it.
geom::PrimIndices register_primitive_meshes(MeshLibrary& lib) {
  geom::PrimIndices prims;
  prims.cube = geom::mesh_by_name(lib, "cube", [] { return cube_mesh(); });
  prims.cyl8 = geom::mesh_by_name(lib, "cyl8", [] { return geom::frustum_mesh(8, 1.0f); });
  prims.cone = geom::mesh_by_name(lib, "cone", [] { return geom::frustum_mesh(20, 0.0f); });
  prims.sphere =
      geom::mesh_by_name(lib, "sphere", [] { return geom::sphere_mesh(0.0f, 16, 28, 0.0f, 1.0f); });
  prims.sphere_lo =
      geom::mesh_by_name(lib, "sphere_lo", [] { return geom::sphere_mesh(0.0f, 5, 8, 0.0f, 1.0f); });
  prims.torus = geom::mesh_by_name(lib, "torus", [] { return flat_torus_mesh(); });
  for (int i = 0; i < 6; ++i)
    prims.rocks[i] = geom::mesh_by_name(lib, "rock" + std::to_string(i), [&] { return rock_mesh(i, 7, 10); });
  return prims;
}

ShapeMeshes shape_meshes(MeshLibrary& lib, const geom::PrimIndices& prims) {
  // These profiles have radius 1 but height 1, so a part's x and z scales are radii while its y
  // scale is the full height.
  static constexpr ProfilePoint kCylinder[] = {{1.0f, -0.5f}, {1.0f, 0.5f}};
  static constexpr ProfilePoint kCone[] = {{1.0f, -0.5f}, {0.0f, 0.5f}};
  static constexpr ProfilePoint kFrustum[] = {{1.0f, -0.5f}, {0.55f, 0.5f}};
  ShapeMeshes s;
  s.cube = prims.cube;
  s.rbox = geom::mesh_by_name(lib, "f_rbox", [] { return rounded_box_mesh(); });
  s.cyl_s = lathe(lib, "f_cyl_s", kCylinder, 12);
  s.thin_s = lathe(lib, "f_thin_s", kCylinder, 5);
  s.cone_s = lathe(lib, "f_cone_s", kCone, 10);
  s.cone4 = geom::mesh_by_name(lib, "f_cone4", [] { return geom::frustum_mesh(4, 0.0f); });
  // Spheres reach from −1 to 1, so here the y scale is half the height: 0.15 gives a ball 0.3 tall
  // but a cylinder 0.15 tall.
  s.sph_s = geom::mesh_by_name(lib, "f_sph_s", [] { return geom::lathe_mesh(meridian(7), 12); });
  s.ball_s = geom::mesh_by_name(lib, "f_ball_s", [] { return geom::lathe_mesh(meridian(4), 7); });
  s.frust_s = lathe(lib, "f_frust_s", kFrustum, 12);
  s.torus_s = geom::mesh_by_name(lib, "f_torus_s", [] { return geom::torus_mesh(16); });
  s.dome_s = geom::mesh_by_name(lib, "f_dome_s", [] { return geom::lathe_mesh(dome_profile(), 12); });
  s.blade = geom::mesh_by_name(lib, "f_blade", [] { return blade_mesh(); });
  return s;
}

}  // namespace brunvalder::designs
