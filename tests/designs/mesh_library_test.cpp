// The fixed library meshes: indices, triangle counts, shapes and orientation.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "designs/design_library.h"
#include "designs/design_test_util.h"
#include "designs/mesh_library.h"
#include "test_support/edge_check.h"

using namespace brunvalder::designs;
using namespace brunvalder::designs::testing;
using brunvalder::geom::MeshData;
using brunvalder::geom::MeshLibrary;
using brunvalder::geom::Vec3;

namespace {

// One expected library entry; `index` is the mesh's place in `MeshLibrary::meshes`.
struct Fixed {
  const char* name;
  size_t index;
  size_t triangles;
};

// The indices run from 0 to 22 without a gap, so the first mesh made after these gets 23.
// Inserting or reordering a fixed mesh shifts the later ones and breaks the literal indices in the
// tests below as well.
constexpr Fixed kFixed[] = {
    {"cube", 0, 12},        {"cyl8", 1, 32},       {"cone", 2, 40},       {"sphere", 3, 840},
    {"sphere_lo", 4, 64},   {"torus", 5, 672},     {"rock0", 6, 120},     {"rock1", 7, 120},
    {"rock2", 8, 120},      {"rock3", 9, 120},     {"rock4", 10, 120},    {"rock5", 11, 120},
    {"f_rbox", 12, 588},    {"f_cyl_s", 13, 48},   {"f_thin_s", 14, 20},  {"f_cone_s", 15, 20},
    {"f_cone4", 16, 8},     {"f_sph_s", 17, 144},  {"f_ball_s", 18, 42},  {"f_frust_s", 19, 48},
    {"f_torus_s", 20, 160}, {"f_dome_s", 21, 96},  {"f_blade", 22, 26},
};

// Triangles are stored unindexed, three positions in a row, so triangle `t` owns entries 3t to 3t
// + 2; `t` has to be below the triangle count.
Vec3 centroid(const MeshData& m, size_t t) {
  const Vec3 a = m.positions[3 * t], b = m.positions[3 * t + 1], c = m.positions[3 * t + 2];
  return Vec3{(a.x + b.x + c.x) / 3.0f, (a.y + b.y + c.y) / 3.0f, (a.z + b.z + c.z) / 3.0f};
}

}  // namespace

TEST(MeshLibrary, FixedMeshesAtTheirIndicesWithTheirTriangleCounts) {
  MeshLibrary lib;
  const DesignLibrary built = build_model_library(lib, {});
  for (const Fixed& f : kFixed) {
    // `at` throws for a missing name, and the ASSERT stops the test before a wrong index is used
    // to read `meshes`.
    ASSERT_EQ(lib.names.at(f.name), f.index) << f.name;
    EXPECT_EQ(lib.meshes[f.index].triangle_count(), f.triangles) << f.name;
    EXPECT_TRUE(brunvalder::geom::testing::wound_with_normals(lib.meshes[f.index])) << f.name;
  }
  EXPECT_EQ(built.prims.cube, 0u);
  EXPECT_EQ(built.prims.cyl8, 1u);
  EXPECT_EQ(built.prims.cone, 2u);
  EXPECT_EQ(built.prims.sphere, 3u);
  EXPECT_EQ(built.prims.sphere_lo, 4u);
  EXPECT_EQ(built.prims.torus, 5u);
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(built.prims.rocks[i], 6 + i);
  // The first mesh a part builder asks for (the first figure's thigh strut).
  EXPECT_EQ(lib.names.at("f_limb0.8"), 23u);
}

TEST(MeshLibrary, ShapeMeshesAreTheNamedOnesAndComeBackByName) {
  Bench t;
  const ShapeMeshes& s = t.shapes;
  // The leading 0 is the cube, shared with the primitives; the other fields are the `f_` meshes at
  // 12 to 22 in order.
  EXPECT_EQ(s, (ShapeMeshes{0, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22}));
  const size_t count = t.library.meshes.size();
  EXPECT_EQ(shape_meshes(t.library, t.prims), s);
  EXPECT_EQ(register_primitive_meshes(t.library), t.prims);
  EXPECT_EQ(t.library.meshes.size(), count);  // nothing built again
}

// Each bench builds a library of its own, so exact equality shows that the build is repeatable,
// the irregular rocks included.
TEST(MeshLibrary, TwoBuildsAreIdentical) {
  Bench a, b;
  EXPECT_EQ(a.library.meshes, b.library.meshes);
  EXPECT_EQ(a.library.names, b.library.names);
}

TEST(MeshLibrary, SpheresAndRocks) {
  Bench t;
  for (const auto index : {t.prims.sphere, t.prims.sphere_lo}) {
    for (const Vec3 p : t.library.meshes[index].positions)
      EXPECT_NEAR(brunvalder::geom::length(p), 1.0f, 1e-6f);
  }
  for (const auto index : t.prims.rocks) {
    for (const Vec3 p : t.library.meshes[index].positions) {
      EXPECT_GE(brunvalder::geom::length(p), 0.7f);
      EXPECT_LE(brunvalder::geom::length(p), 1.3f);
    }
  }
  EXPECT_NE(t.library.meshes[t.prims.rocks[0]], t.library.meshes[t.prims.rocks[1]]);
}

// The test holds for shapes around the origin whose surface faces outward from it. Only the normal
// of each triangle's first corner is read, and a product of exactly 0 passes.
TEST(MeshLibrary, ClosedMeshesFaceAwayFromTheOrigin) {
  Bench t;
  for (const char* name : {"cube", "cyl8", "cone", "f_cone4", "sphere", "sphere_lo", "rock0",
                           "rock1", "rock2", "rock3", "rock4", "rock5"}) {
    const MeshData& m = t.library.meshes[t.mesh(name)];
    for (size_t i = 0; i < m.triangle_count(); ++i)
      EXPECT_GE(brunvalder::geom::dot(m.normals[3 * i], centroid(m, i)), 0.0f) << name << " " << i;
  }
  // The torus needs its own check, since the inner side of its tube faces the origin. Each
  // centroid is measured from the nearest point of the unit circle in the xz plane: at (0.8, 0, 0)
  // that point is (1, 0, 0), so the normal has to point toward −x.
  const MeshData& torus = t.library.meshes[t.prims.torus];
  for (size_t i = 0; i < torus.triangle_count(); ++i) {
    const Vec3 c = centroid(torus, i);
    const float r = std::sqrt(c.x * c.x + c.z * c.z);
    const Vec3 centre_line{c.x / r, 0.0f, c.z / r};
    EXPECT_GT(brunvalder::geom::dot(torus.normals[3 * i], c - centre_line), 0.0f) << i;
  }
}

TEST(MeshLibrary, CubeAndPyramidCorners) {
  Bench t;
  for (const Vec3 p : t.library.meshes[t.prims.cube].positions) {
    EXPECT_EQ(std::fabs(p.x), 0.5f);
    EXPECT_EQ(std::fabs(p.y), 0.5f);
    EXPECT_EQ(std::fabs(p.z), 0.5f);
  }
  // Each side adds two triangles, so entries 3 and 9 are the first corners of triangles 1 and 3,
  // the base triangles of sides 0 and 1.
  const MeshData& pyramid = t.library.meshes[t.shapes.cone4];
  // Side k: slanted face, then its base triangle; base corners on the axes.
  expect_near(pyramid.normals[3], Vec3{0.0f, -1.0f, 0.0f});
  expect_near(pyramid.normals[9], Vec3{0.0f, -1.0f, 0.0f});
  for (const Vec3 p : pyramid.positions) {
    if (p.y == 0.5f) {
      expect_near(p, Vec3{0.0f, 0.5f, 0.0f});
    } else {
      // Base corners at distance 1 on an axis give |x| + |z| = 1, as (1, −0.5, 0) does; a corner
      // turned by 45° would give about 1.414. The base centre is the one point that gives 0.
      const float expected = (p == Vec3{0.0f, -0.5f, 0.0f}) ? 0.0f : 1.0f;
      EXPECT_NEAR(std::fabs(p.x) + std::fabs(p.z), expected, 1e-6f);
    }
  }
}

TEST(MeshLibrary, BladeEndsInAShortEdgeAndHasAFlatBase) {
  const MeshData blade = blade_mesh();
  ASSERT_EQ(blade.triangle_count(), 26u);
  // The base is the last two of the 26 triangles, so a change in the order they are emitted breaks
  // this check.
  for (const size_t t : {size_t{24}, size_t{25}})
    for (int k = 0; k < 3; ++k) EXPECT_EQ(blade.normals[3 * t + k], (Vec3{0.0f, -1.0f, 0.0f}));
  // Points at the top all have x = 0, so the tip is an edge along z. `top_z` finds its reach from
  // the middle, and a value above 0 shows that the tip is not a single point.
  float top_z = 0.0f;
  for (const Vec3 p : blade.positions) {
    EXPECT_GE(p.y, -0.5f);
    EXPECT_LE(p.y, 0.5f);
    if (p.y == 0.5f) {
      EXPECT_EQ(p.x, 0.0f);
      top_z = std::max(top_z, std::fabs(p.z));
    }
  }
  EXPECT_FLOAT_EQ(top_z, 0.0275f);
}

TEST(MeshLibrary, RoundedBoxNormals) {
  const MeshData box = rounded_box_mesh();
  // The box is an inner cube of half size 0.28 with a rounding of 0.22 around it. Along the
  // diagonal the rounding adds 0.22 / √3 ≈ 0.127 on each axis, so the corner lies at about 0.407.
  const float corner = 0.5f * (0.56f + 0.44f / std::sqrt(3.0f));
  const float diag = 1.0f / std::sqrt(3.0f);
  // The checks in the loop run only for matching points, so these counters make the test fail if
  // no point matches.
  int corner_hits = 0, face_hits = 0;
  for (size_t i = 0; i < box.positions.size(); ++i) {
    const Vec3 p = box.positions[i], n = box.normals[i];
    EXPECT_LE(std::fabs(p.x), 0.5f + 1e-6f);
    EXPECT_LE(std::fabs(p.y), 0.5f + 1e-6f);
    EXPECT_LE(std::fabs(p.z), 0.5f + 1e-6f);
    if (std::fabs(p.x - corner) < 1e-6f && std::fabs(p.y - corner) < 1e-6f &&
        std::fabs(p.z - corner) < 1e-6f) {
      expect_near(n, Vec3{diag, diag, diag});
      ++corner_hits;
    }
    // Up to 0.28 from the middle the +x face is flat and its normal is exactly +x; points beyond
    // that belong to the rounding and are left out.
    if (std::fabs(p.x - 0.5f) < 1e-6f && std::fabs(p.y) <= 0.28f + 1e-6f &&
        std::fabs(p.z) <= 0.28f + 1e-6f) {
      EXPECT_EQ(n, (Vec3{1.0f, 0.0f, 0.0f}));
      ++face_hits;
    }
  }
  EXPECT_GT(corner_hits, 0);
  EXPECT_GT(face_hits, 0);
  EXPECT_NEAR(corner, 0.407f, 1e-3f);
}

TEST(MeshLibrary, EveryNamedMeshIsClosedButWhereItsShapeIsOpen) {
  // Open by their shape: the crescent blades leave both ends open (two loops
  // of four edges each), and the flat torus's last ring and tube angles are
  // 2π, not wrapped to 0. Every other named mesh is a closed solid, the
  // blade's narrowed tip included.
  const std::map<std::string, std::vector<size_t>> open = {
      {"f_bow0.75", {4, 4}}, {"f_bow0.95", {4, 4}},  {"f_xbow", {4, 4}},     {"f_sickle", {4, 4}},
      {"f_crescent", {4, 4}}, {"f_moon", {4, 4}},   {"f_bigblade", {4, 4}}, {"f_ballista", {4, 4}}};
  MeshLibrary library;
  build_model_library(library, {});
  // Without this bound a nearly empty library would pass the loop below with little checked.
  ASSERT_GT(library.names.size(), 40u);
  for (const auto& [name, index] : library.names) {
    if (name == "torus") continue;
    const bvtest::EdgeCheck c = bvtest::check_edges(bvtest::corners_of(library.meshes[index].positions));
    EXPECT_EQ(c.backward_pairs, 0u) << name << ": " << c;
    const auto it = open.find(name);
    // A name missing from `open` is expected to have no open loops at all, so a new mesh with open
    // ends has to be listed there with its loop sizes.
    EXPECT_EQ(c.open_loops, it == open.end() ? std::vector<size_t>{} : it->second) << name << ": " << c;
  }
  // The loop above visits library names only and would not notice an entry of `open` whose mesh
  // was renamed or is no longer built.
  for (const auto& [name, loops] : open) EXPECT_TRUE(library.names.count(name)) << name;
}
