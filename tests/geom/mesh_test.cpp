// Emitters and generators — counts, winding, normals, edge cases.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geom/mesh.h"
#include "geom/test_helpers.h"

using namespace brunvalder::geom;
using brunvalder::geom::testing::expect_near;
using brunvalder::geom::testing::wound_with_normals;

namespace {

// Distance from the Y axis, the axis of the lathe, frustum and torus. It serves for normals too,
// where 1 means a horizontal unit normal.
float radial(Vec3 p) { return std::sqrt(p.x * p.x + p.z * p.z); }

}  // namespace

// --- Emitters ---

TEST(Emitters, DegenerateTrianglesAppendNothing) {
  MeshData m;
  const Vec3 a{0, 0, 0}, b{1, 0, 0}, c{2, 0, 0};
  mesh_add_flat_triangle(m, a, a, b, Vec3{0, -1, 0});           // two equal vertices
  mesh_add_flat_triangle(m, a, b, c, Vec3{0, -1, 0});           // collinear
  mesh_add_facing_triangle(m, a, b, c, Vec3{0, 1, 0});
  mesh_add_smooth_triangle(m, a, b, b, Vec3{0, 1, 0}, Vec3{0, 1, 0}, Vec3{0, 1, 0});
  // All four calls share one mesh, so a single triangle let through by any emitter would show
  // here.
  EXPECT_TRUE(m.positions.empty());
  EXPECT_TRUE(m.normals.empty());
}

TEST(Emitters, SquaredCrossOfExactlyTheThresholdIsAppended) {
  // Find h with h·h == 1e-14f exactly (f32), so |cross|² is the threshold itself.
  const float limit = 1e-14f;
  float h = std::sqrt(limit);
  // The rounded root may square to a neighbour of the limit, so h is moved one float at a time
  // until the product matches.
  for (int i = 0; i < 64 && h * h != limit; ++i) h = h * h < limit ? std::nextafter(h, 1.0f) : std::nextafter(h, 0.0f);
  ASSERT_EQ(h * h, limit);
  MeshData m;
  // The edges (1, 0, 0) and (0, h, 0) have the cross product (0, 0, h), whose squared length is h
  // · h. Being kept at the limit means that the emitter drops only what is strictly below it.
  mesh_add_facing_triangle(m, {0, 0, 0}, {1, 0, 0}, {0, h, 0}, {0, 0, 1});
  EXPECT_EQ(m.triangle_count(), 1u);
  const float below = std::nextafter(h, 0.0f);
  ASSERT_LT(below * below, limit);
  // One float less is dropped, so the count stays at 1.
  mesh_add_facing_triangle(m, {0, 0, 0}, {1, 0, 0}, {0, below, 0}, {0, 0, 1});
  EXPECT_EQ(m.triangle_count(), 1u);
}

TEST(Emitters, FlatTriangleIsTheSameInEitherOrder) {
  const Vec3 a{0, 0, 0}, b{1, 0, 0}, c{0, 0, 1}, centre{0.2f, -1.0f, 0.2f};
  MeshData m1, m2;
  mesh_add_flat_triangle(m1, a, b, c, centre);
  mesh_add_flat_triangle(m2, a, c, b, centre);
  // Only the second and third corners are ever swapped and a stays first, so both input orders end
  // in identical data.
  EXPECT_EQ(m1, m2);
  ASSERT_EQ(m1.triangle_count(), 1u);
  EXPECT_EQ(m1.normals[0], (Vec3{0, 1, 0}));  // away from the centre below
  EXPECT_EQ(m1.positions[1], c);             // stored as a, c, b: that order faces +Y
  EXPECT_TRUE(wound_with_normals(m1));
}

TEST(Emitters, FacingTriangleFollowsTheDirection) {
  MeshData up, down;
  // The given order has the cross product (0, −1, 0), so the upward call has to swap b and c while
  // the downward one keeps them.
  mesh_add_facing_triangle(up, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0});
  mesh_add_facing_triangle(down, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, -1, 0});
  EXPECT_EQ(up.normals[0], (Vec3{0, 1, 0}));
  EXPECT_EQ(down.normals[0], (Vec3{0, -1, 0}));
  EXPECT_TRUE(wound_with_normals(up));
  EXPECT_TRUE(wound_with_normals(down));
  // A direction at right angles keeps the given order (the test is "< 0").
  MeshData side;
  mesh_add_facing_triangle(side, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 0});
  EXPECT_EQ(side.positions[1], (Vec3{1, 0, 0}));
}

TEST(Emitters, SmoothTriangleNormalisesAndZeroesShortNormals) {
  MeshData m;
  mesh_add_smooth_triangle(m, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 2, 0}, {0, 0, 0}, {0, 1e-10f, 0});
  ASSERT_EQ(m.triangle_count(), 1u);
  // cross((0,0,1),(1,0,0)) = (0,1,0) agrees with the normals: order kept.
  EXPECT_EQ(m.positions[1], (Vec3{0, 0, 1}));
  EXPECT_EQ(m.normals[0], (Vec3{0, 1, 0}));
  // Normals too short to normalise become zero instead of being divided by a tiny length. The
  // triangle itself is kept, since its area is fine.
  EXPECT_EQ(m.normals[1], (Vec3{0, 0, 0}));
  EXPECT_EQ(m.normals[2], (Vec3{0, 0, 0}));

  MeshData flipped;
  // The cross product is (0, 1, 0), while two normals point down and the third is at right angles
  // to it, so the order is reversed.
  mesh_add_smooth_triangle(flipped, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, -1, 0}, {0, -1, 0}, {0, 0, -3});
  EXPECT_EQ(flipped.positions[1], (Vec3{1, 0, 0}));  // a, c, b
  EXPECT_EQ(flipped.normals[1], (Vec3{0, 0, -1}));   // nc travels with c
  EXPECT_EQ(flipped.normals[2], (Vec3{0, -1, 0}));
}

// --- Lathe ---

TEST(Lathe, TwoPointCylinderIsClosed) {
  const ProfilePoint profile[] = {{1, -0.5f}, {1, 0.5f}};
  const MeshData m = lathe_mesh(profile, 12);
  ASSERT_EQ(m.triangle_count(), 48u);
  // The loops rely on the order of emission: 24 side triangles, then 12 for the bottom cap, then
  // 12 for the top. Smooth side normals of a straight cylinder have no y part.
  for (size_t i = 0; i < 24 * 3; ++i) {
    EXPECT_NEAR(m.normals[i].y, 0.0f, 1e-7f);
    EXPECT_NEAR(radial(m.normals[i]), 1.0f, 1e-6f);
  }
  for (size_t i = 24 * 3; i < 36 * 3; ++i) EXPECT_EQ(m.normals[i], (Vec3{0, -1, 0}));
  for (size_t i = 36 * 3; i < 48 * 3; ++i) EXPECT_EQ(m.normals[i], (Vec3{0, 1, 0}));
  EXPECT_TRUE(wound_with_normals(m));
}

TEST(Lathe, AxisPointsDropCollapsedTrianglesAndCaps) {
  const ProfilePoint cone_up[] = {{0, -0.5f}, {1, 0.5f}};  // first radius 0: no bottom cap
  // At a zero radius one triangle of each quad collapses, leaving 8 sides instead of 16; the other
  // 8 are the top cap.
  EXPECT_EQ(lathe_mesh(cone_up, 8).triangle_count(), 8u + 8u);
  const ProfilePoint cone[] = {{1, -0.5f}, {0, 0.5f}};  // "f_cone_s": 10 sides + base
  EXPECT_EQ(lathe_mesh(cone, 10).triangle_count(), 20u);
  const ProfilePoint tiny_top[] = {{1, -0.5f}, {1e-4f, 0.5f}};  // last radius ≤ 1e-4: no top cap
  // A radius of 1e-4 is too small for a cap but not for the sides: both triangles of each quad
  // survive, giving 12, plus 6 for the bottom.
  EXPECT_EQ(lathe_mesh(tiny_top, 6).triangle_count(), 12u + 6u);
  EXPECT_TRUE(wound_with_normals(lathe_mesh(cone, 10)));
}

TEST(Lathe, RepeatedPointMakesACrease) {
  const ProfilePoint profile[] = {{1, 0}, {1, 1}, {1, 1}, {0.5f, 2}};
  const MeshData m = lathe_mesh(profile, 4);
  // Two bands of 8 (the coinciding pair builds none), bottom cap 4, top cap 4.
  ASSERT_EQ(m.triangle_count(), 24u);
  // Band 0 ends at the first copy with the normal of the segment below (horizontal);
  // band 1 starts at the second copy with the normal of the segment above (tilted up).
  float top_of_band0 = 0, bottom_of_band1 = 0;
  for (size_t i = 0; i < 8 * 3; ++i)
    if (m.positions[i].y == 1.0f) top_of_band0 = std::max(top_of_band0, std::fabs(m.normals[i].y));
  for (size_t i = 8 * 3; i < 16 * 3; ++i)
    if (m.positions[i].y == 1.0f) bottom_of_band1 = m.normals[i].y;
  EXPECT_EQ(top_of_band0, 0.0f);
  // The upper segment runs by (−0.5, 1), so its normal is (1, 0.5) normalised, with y about 0.447.
  // Smoothing across the repeated point would mix this into band 0.
  EXPECT_GT(bottom_of_band1, 0.4f);
  EXPECT_TRUE(wound_with_normals(m));
}

TEST(Lathe, LibraryProfilesHaveTheirTriangleCounts) {
  // The mesh library's lathe meshes, profiles in single precision.
  auto arc = [](int n, int div, bool dome) {
    std::vector<ProfilePoint> p;
    for (int k = 0; k <= n; ++k) {
      const float a = (static_cast<float>(k) / static_cast<float>(div)) * kPi;
      // The dome runs from its rim at radius 1 up to the pole; the other form runs from the lower
      // pole to the upper one. Both go upward in y, like the other profiles.
      p.push_back(dome ? ProfilePoint{std::cos(a), std::sin(a)} : ProfilePoint{std::sin(a), -std::cos(a)});
    }
    return p;
  };
  const ProfilePoint a[] = {{1, -0.5f}, {1, 0.5f}};
  const ProfilePoint e[] = {{1, -0.5f}, {0.55f, 0.5f}};
  EXPECT_EQ(lathe_mesh(a, 12).triangle_count(), 48u);              // f_cyl_s
  EXPECT_EQ(lathe_mesh(a, 5).triangle_count(), 20u);               // f_thin_s
  // 7 bands of 24 make 168 triangles, less 12 collapsed at each pole. Neither end gets a cap.
  EXPECT_EQ(lathe_mesh(arc(7, 7, false), 12).triangle_count(), 144u);  // f_sph_s
  EXPECT_EQ(lathe_mesh(arc(4, 4, false), 7).triangle_count(), 42u);    // f_ball_s
  EXPECT_EQ(lathe_mesh(e, 12).triangle_count(), 48u);              // f_frust_s
  // 4 bands of 24 make 96; the pole loses 12 and the cap under the rim adds 12 back.
  EXPECT_EQ(lathe_mesh(arc(4, 8, true), 12).triangle_count(), 96u);    // f_dome_s
  EXPECT_TRUE(wound_with_normals(lathe_mesh(arc(7, 7, false), 12)));
}

// --- Sphere and rocks ---

TEST(Sphere, UndisplacedSphereHasRadiusOneAndDropsPoleTriangles) {
  const MeshData lo = sphere_mesh(0, 5, 8, 0, 1);
  EXPECT_EQ(lo.triangle_count(), 64u);  // 80 candidates, 16 at the poles dropped
  // 16 · 28 · 2 = 896 candidates, less 28 at each pole.
  EXPECT_EQ(sphere_mesh(0, 16, 28, 0, 1).triangle_count(), 840u);
  for (const Vec3& p : lo.positions) EXPECT_NEAR(length(p), 1.0f, 1e-6f);
  EXPECT_TRUE(wound_with_normals(lo));
  for (size_t t = 0; t < lo.triangle_count(); ++t) {
    // The sum of the corners is three times the centroid; only the sign of the dot product counts,
    // so it is not divided.
    const Vec3 g = lo.positions[3 * t] + lo.positions[3 * t + 1] + lo.positions[3 * t + 2];
    EXPECT_GT(dot(lo.normals[3 * t], g), 0.0f);  // faces away from the origin
  }
}

TEST(Sphere, RocksAreDeterministicAndWithinTheirBand) {
  for (int i = 0; i < 6; ++i) {
    const float seed = static_cast<float>(i) * 3.1f + 10.0f;
    const MeshData rock = sphere_mesh(seed, 7, 10, 0.6f, 1.6f);
    EXPECT_EQ(rock.triangle_count(), 120u);
    // Building again from the same seed must give the same bits, so the comparison has no
    // tolerance.
    EXPECT_EQ(rock, sphere_mesh(seed, 7, 10, 0.6f, 1.6f));
    for (const Vec3& p : rock.positions) {
      // Noise in 0 … 1 moves the radius by up to half of 0.6 either way, so it stays between 0.7
      // and 1.3.
      EXPECT_GE(length(p), 0.7f - 1e-6f);
      EXPECT_LT(length(p), 1.3f + 1e-6f);
    }
    EXPECT_TRUE(wound_with_normals(rock));
  }
  EXPECT_NE(sphere_mesh(10.0f, 7, 10, 0.6f, 1.6f), sphere_mesh(13.1f, 7, 10, 0.6f, 1.6f));
}

TEST(Sphere, ValueNoiseLiesInTheUnitInterval) {
  for (int i = -20; i <= 20; ++i) {
    // The steps cover negative and fractional coordinates, where truncating instead of flooring
    // would pick the wrong lattice cell.
    const float v = value_noise(Vec3{i * 0.37f, i * -1.91f, 7.0f + i * 0.5f});
    EXPECT_GE(v, 0.0f);
    EXPECT_LT(v, 1.0f);
  }
  // At a lattice point the noise is the lattice hash itself.
  const float h = std::sin((127.1f * 2.0f + 311.7f * 3.0f) + 74.7f * 4.0f) * 43758.547f;
  // Subtracting the floor keeps the fractional part, also for a negative h. The comparison is
  // exact, so the hash must use the same f32 constants and order of additions as above.
  EXPECT_EQ(value_noise(Vec3{2, 3, 4}), h - std::floor(h));
}

// --- Prism, frustum, torus, blade ---

TEST(Prism, SquareOutlineIsAClosedSlab) {
  const OutlinePoint square[] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  const MeshData m = prism_mesh(square, 0.1f);
  // Each of the 4 edges gives one triangle in the top fan, one in the bottom fan and two in the
  // wall.
  ASSERT_EQ(m.triangle_count(), 16u);
  int up = 0, down = 0, side = 0;
  for (size_t t = 0; t < 16; ++t) {
    const Vec3 n = m.normals[3 * t];
    const Vec3 g = m.positions[3 * t] + m.positions[3 * t + 1] + m.positions[3 * t + 2];
    if (n == Vec3{0, 1, 0}) {
      ++up;
    } else if (n == Vec3{0, -1, 0}) {
      ++down;
    } else {
      ++side;
      EXPECT_EQ(n.y, 0.0f);
      // The square is centred on the origin, so the direction to a wall's centroid points outward.
      // An outline elsewhere would need another test.
      EXPECT_GT(n.x * g.x + n.z * g.z, 0.0f);  // outward
    }
  }
  EXPECT_EQ(up, 4);
  EXPECT_EQ(down, 4);
  EXPECT_EQ(side, 8);
  // The thickness is split evenly about y = 0.
  for (const Vec3& p : m.positions) EXPECT_EQ(std::fabs(p.y), 0.05f);
  EXPECT_TRUE(wound_with_normals(m));
  EXPECT_TRUE(prism_mesh({}, 1.0f).positions.empty());
}

TEST(Frustum, CylinderConeAndPyramid) {
  const MeshData cyl = frustum_mesh(8, 1);
  EXPECT_EQ(cyl.triangle_count(), 32u);
  for (const Vec3& p : cyl.positions) {
    // Cap centres lie on the axis, so the radius check would fail for them.
    if (p.x == 0 && p.z == 0) continue;  // cap centres
    EXPECT_NEAR(radial(p), 1.0f, 1e-6f);
    EXPECT_EQ(std::fabs(p.y), 0.5f);
  }
  const MeshData cone = frustum_mesh(20, 0);
  // With a top radius of 0 each side is a single triangle and there is no top cap: 20 sides and 20
  // for the base.
  EXPECT_EQ(cone.triangle_count(), 40u);
  float top = -1;
  for (const Vec3& p : cone.positions) top = std::max(top, p.y);
  EXPECT_EQ(top, 0.5f);
  bool apex = false;
  // The apex is compared exactly: it must lie on the axis itself, not merely near it.
  for (const Vec3& p : cone.positions) apex |= p == Vec3{0, 0.5f, 0};
  EXPECT_TRUE(apex);
  EXPECT_EQ(frustum_mesh(4, 0).triangle_count(), 8u);
  for (const MeshData* m : {&cyl, &cone}) {
    EXPECT_TRUE(wound_with_normals(*m));
    for (size_t t = 0; t < m->triangle_count(); ++t) {
      const Vec3 g = m->positions[3 * t] + m->positions[3 * t + 1] + m->positions[3 * t + 2];
      // Each solid surrounds the origin, so an outward normal never points against its triangle's
      // centroid.
      EXPECT_GE(dot(m->normals[3 * t], g), 0.0f);
    }
  }
}

TEST(Torus, SixteenSegments) {
  const MeshData m = torus_mesh(16);
  EXPECT_EQ(m.triangle_count(), 160u);
  for (const Vec3& p : m.positions) {
    // The ring has radius 1 and its tube reaches at most 0.12 to either side.
    EXPECT_GE(radial(p), 0.88f - 1e-6f);
    EXPECT_LE(radial(p), 1.12f + 1e-6f);
  }
  EXPECT_TRUE(wound_with_normals(m));
}

TEST(ArcBlade, EightSegments) {
  const float radius = 2, width = 0.5f, thickness = 0.2f;
  const MeshData m = arc_blade_mesh(radius, width, thickness, kHalfPi, 8);
  // 8 segments with four faces of two triangles each; the ends add none.
  EXPECT_EQ(m.triangle_count(), 64u);
  EXPECT_TRUE(wound_with_normals(m));
  // At the tip (station 0, on +X) the lens width is 0.2 and the half thickness 0.15 · T.
  float outer = 0, inner = 1e9f, zmax = 0;
  for (const Vec3& p : m.positions) {
    if (std::fabs(p.y) > 1e-6f) continue;  // station 0 lies on the X axis
    outer = std::max(outer, p.x);
    inner = std::min(inner, p.x);
    zmax = std::max(zmax, p.z);
  }
  // The lens is not centred on the arc: 0.4 of its width lies outside and 0.6 inside. Here that is
  // 0.04 and 0.06, so x runs from 1.94 to 2.04.
  EXPECT_NEAR(outer - radius, 0.4f * width * 0.2f, 1e-6f);
  EXPECT_NEAR(radius - inner, 0.6f * width * 0.2f, 1e-6f);
  EXPECT_NEAR(zmax, 0.15f * thickness, 1e-7f);
  // In the middle station (t = 0.5) the lens width is 1.
  float mid_outer = 0;
  const Vec3 e{std::cos(kHalfPi * 0.5f), std::sin(kHalfPi * 0.5f), 0};
  // z = 0 picks the two edges of the lens and leaves out its ridges. Projected on e, the
  // neighbouring stations fall short of the middle one, so the maximum comes from t = 0.5: 2 + 0.4
  // · 0.5 = 2.2.
  for (const Vec3& p : m.positions)
    if (p.z == 0.0f) mid_outer = std::max(mid_outer, dot(p, e));
  EXPECT_NEAR(mid_outer, radius + 0.4f * width, 1e-5f);
}
