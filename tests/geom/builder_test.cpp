// The worked placements, joints, named meshes, struts and wings.
#include <gtest/gtest.h>

#include <cmath>

#include "geom/builder.h"
#include "geom/test_helpers.h"

using namespace brunvalder::geom;
using brunvalder::geom::testing::expect_near;

namespace {

// Sine and cosine of 45°, the half angle of a quarter turn. Quaternions here are written x, y, z,
// w, so a 90° yaw is (0, kRootHalf, 0, kRootHalf).
const float kRootHalf = std::sqrt(0.5f);

// Members are initialised in declaration order, so library has to stay above b, which is
// constructed from it.
struct Fixture {
  MeshLibrary library;
  ModelBuilder b{library};
};

}  // namespace

TEST(Builder, AddPartPlacesScalesAndTurns) {
  Fixture f;
  // The local offset is scaled, then turned, then moved: (1, 0, 0) becomes (2, 0, 0), yaws to (0,
  // 0, −2) and lands at (1, 2, 1).
  add_part(f.b, PartPlacement{{1, 2, 3}, kHalfPi, 2}, 7, 3, {1, 0, 0}, {1, 1, 1}, Quat{});
  ASSERT_EQ(f.b.parts.size(), 1u);
  const ModelPart& p = f.b.parts[0];
  expect_near(p.position, {1, 2, 1});  // a positive yaw turns +X toward −Z
  EXPECT_EQ(p.scale, (Vec3{2, 2, 2}));
  expect_near(p.rotation, {0, kRootHalf, 0, kRootHalf});
  EXPECT_EQ(p.mesh_index, 7u);
  EXPECT_EQ(p.material, 3);
  EXPECT_EQ(p.flag, 0);
  EXPECT_EQ(p.attach_kind, kAttachRoot);
}

TEST(Builder, AddPartComposesTheRotationAfterTheYaw) {
  Fixture f;
  const Quat tilt{std::sin(0.25f), 0, 0, std::cos(0.25f)};  // 0.5 rad about X
  add_part(f.b, PartPlacement{{}, 1.0f, 1}, 0, 0, {}, {1, 2, 3}, tilt);
  // Quaternion products do not commute. The part's own tilt acts first and the placement's yaw
  // second, so swapping the operands would give another orientation.
  const Quat expected = quat_yaw(1.0f) * tilt;
  EXPECT_EQ(f.b.parts[0].rotation, expected);  // not normalised here
  EXPECT_EQ(f.b.parts[0].scale, (Vec3{1, 2, 3}));
}

TEST(Builder, PartBetweenTwoPoints) {
  Fixture f;
  const PartPlacement p{};
  add_part_between(f.b, p, 1, 0, {0, 0, 0}, {0, 1, 0}, 0.3f);
  add_part_between(f.b, p, 1, 0, {0, 0, 0}, {0, -2, 0}, 0.3f);
  // This call must append nothing, or the +X part below would not be at index 2.
  add_part_between(f.b, p, 1, 0, {0, 0, 0}, {1e-6f, 0, 0}, 0.3f);  // too close: nothing
  add_part_between(f.b, p, 1, 0, {0, 0, 0}, {1, 0, 0}, 0.3f);
  ASSERT_EQ(f.b.parts.size(), 3u);

  EXPECT_EQ(f.b.parts[0].rotation, Quat{});
  EXPECT_EQ(f.b.parts[0].position, (Vec3{0, 0.5f, 0}));
  // The mesh's Y axis is stretched to the distance between the points, while the given width goes
  // to X and Z.
  EXPECT_EQ(f.b.parts[0].scale, (Vec3{0.3f, 1, 0.3f}));

  // Straight down is opposite to +Y, where the shortest arc has no unique axis; a half turn about
  // X is expected. Its w is the f32 cosine of π/2, slightly below zero, and is compared exactly.
  EXPECT_EQ(f.b.parts[1].rotation, (Quat{1, 0, 0, -4.371139e-8f}));
  EXPECT_EQ(f.b.parts[1].position, (Vec3{0, -1, 0}));
  EXPECT_EQ(f.b.parts[1].scale, (Vec3{0.3f, 2, 0.3f}));

  // Turning +Y onto +X is a quarter turn about Z in the negative sense, hence the minus on z.
  expect_near(f.b.parts[2].rotation, {0, 0, -kRootHalf, kRootHalf});
  EXPECT_EQ(f.b.parts[2].position, (Vec3{0.5f, 0, 0}));
  EXPECT_EQ(f.b.parts[2].scale, (Vec3{0.3f, 1, 0.3f}));
}

TEST(Builder, PartAlongStartsAtB) {
  Fixture f;
  add_part_along(f.b, PartPlacement{}, 2, 1, {0, 0, 0}, {0, -1, 0}, 0.2f, 0.8f);
  ASSERT_EQ(f.b.parts.size(), 1u);
  // The direction from a to b is −Y and the part is 0.8 long, so its centre lies half a length
  // past b: −1 − 0.4 = −1.4.
  expect_near(f.b.parts[0].position, {0, -1.4f, 0});
  EXPECT_EQ(f.b.parts[0].scale, (Vec3{0.2f, 0.8f, 0.2f}));
  EXPECT_EQ(f.b.parts[0].rotation, (Quat{1, 0, 0, -4.371139e-8f}));
  // Coinciding points: no direction, the part is centred on b.
  add_part_along(f.b, PartPlacement{}, 2, 1, {1, 1, 1}, {1, 1, 1}, 0.2f, 0.8f);
  // Unlike add_part_between, a missing direction does not drop the part, so index 1 exists.
  EXPECT_EQ(f.b.parts[1].position, (Vec3{1, 1, 1}));
}

TEST(Builder, PivotAndSwingLimbs) {
  Fixture f;
  const PartPlacement p{{0, 0, 0}, 0, 2};
  const PartPlacement pivot = add_pivot_limb(f.b, p, {1, 2, 3}, 4);
  ASSERT_EQ(f.b.limbs.size(), 1u);
  EXPECT_EQ(f.b.limbs[0].position, (Vec3{2, 4, 6}));
  EXPECT_EQ(f.b.limbs[0].swing_axis, (Vec3{1, 0, 0}));
  EXPECT_EQ(f.b.limbs[0].limb_kind, 4);
  EXPECT_EQ(f.b.limbs[0].scale, (Vec3{1, 1, 1}));
  // The returned frame subtracts the scaled pivot, so callers can go on giving part positions in
  // the coordinates they used for the pivot.
  EXPECT_EQ(pivot.position, (Vec3{-2, -4, -6}));
  EXPECT_EQ(pivot.yaw, 0.0f);
  EXPECT_EQ(pivot.scale, 2.0f);
  // Adding a limb also changes the builder's state: later parts copy attach_kind and limb_index
  // from it.
  EXPECT_EQ(f.b.attach_kind, kAttachLimb);
  EXPECT_EQ(f.b.limb_index, 0u);

  const PartPlacement swing = add_swing_limb(f.b, p, {1, 2, 3}, {0, 0, 1}, 3.0f, 0.4f, 1.5f, true);
  // A swing limb returns a frame with its origin at the joint, so part positions are then relative
  // to the limb, at the same scale.
  EXPECT_EQ(swing.position, (Vec3{0, 0, 0}));
  EXPECT_EQ(swing.yaw, 0.0f);
  EXPECT_EQ(swing.scale, 2.0f);
  const ModelLimb& l = f.b.limbs[1];
  EXPECT_EQ(l.swing_axis, (Vec3{0, 0, 1}));
  EXPECT_EQ(l.rate, 3.0f);
  EXPECT_EQ(l.amplitude, 0.4f);
  EXPECT_EQ(l.phase, 1.5f);
  EXPECT_EQ(l.turret, 1);
  EXPECT_EQ(l.limb_kind, 0);
  EXPECT_EQ(l.aim, 0);
  EXPECT_EQ(f.b.limb_index, 1u);

  // Parts added now hang on the limb; under the pivot frame they keep their place.
  add_part(f.b, pivot, 0, 0, {1, 2, 3}, {1, 1, 1}, Quat{});
  EXPECT_EQ(f.b.parts[0].attach_kind, kAttachLimb);
  // The limb comes from the builder's state and not from the frame passed in: pivot belongs to
  // limb 0, yet the part hangs on limb 1, the latest added.
  EXPECT_EQ(f.b.parts[0].limb_index, 1u);
  // 2 · (1, 2, 3) + (−2, −4, −6) = 0, so a part placed at the pivot point sits on the joint.
  EXPECT_EQ(f.b.parts[0].position, (Vec3{0, 0, 0}));
}

TEST(Builder, LimbRotationIsThePlacementYaw) {
  Fixture f;
  add_swing_limb(f.b, PartPlacement{{5, 0, 0}, kHalfPi, 1}, {1, 0, 0}, {0, 1, 0}, 1, 0, 0, false);
  EXPECT_EQ(f.b.limbs[0].rotation, quat_yaw(kHalfPi));
  // The joint goes through the same transform as a part: (1, 0, 0) yaws to (0, 0, −1), then moves
  // by 5 along X.
  expect_near(f.b.limbs[0].position, {5, 0, -1});
}

TEST(Builder, NamedMeshesAreGetOrCreate) {
  MeshLibrary lib;
  const ProfilePoint p1[] = {{1, -0.5f}, {1, 0.5f}};
  const ProfilePoint p2[] = {{2, -0.5f}, {0, 0.5f}};
  const MeshIndex a = named_lathe_mesh(lib, "rumpf", p1);
  // Only the name is looked up. A different profile under a known name is ignored and the first
  // mesh comes back.
  const MeshIndex b = named_lathe_mesh(lib, "rumpf", p2);
  EXPECT_EQ(a, b);
  ASSERT_EQ(lib.meshes.size(), 1u);
  EXPECT_EQ(lib.meshes[0], lathe_mesh(p1, 12));

  const OutlinePoint tri[] = {{0, 0}, {1, 0}, {0, 1}};
  const MeshIndex c = named_prism_mesh(lib, "platte", tri, 0.1f);
  EXPECT_EQ(c, 1u);
  EXPECT_EQ(named_prism_mesh(lib, "platte", {}, 5.0f), 1u);
  EXPECT_EQ(lib.meshes.size(), 2u);
  EXPECT_EQ(lib.meshes[1], prism_mesh(tri, 0.1f));

  int builds = 0;
  // The generator must not run for a known name, so the empty mesh it would return never replaces
  // the stored one.
  mesh_by_name(lib, "rumpf", [&] { ++builds; return MeshData{}; });
  EXPECT_EQ(builds, 0);
}

TEST(Builder, StrutRatiosAndTheirShortestNames) {
  struct Case {
    float r0, r1, ratio;
    const char* name;
  };
  const Case cases[] = {
      {0.1f, 0.07f, 0.7f, "f_limb0.7"},     // 14 steps
      {0.1f, 0.072f, 0.7f, "f_limb0.7"},    // 14.4 rounds down
      {1.0f, 0.875f, 0.9f, "f_limb0.9"},    // 0.875: 17.5 rounds up
      {0.1f, 0.1f, 1.0f, "f_limb1"},
      {0.2f, 0.13f, 0.65f, "f_limb0.65"},
      {0.0f, 0.00005f, 0.5f, "f_limb0.5"},  // r0 0 divides by 1e-4
  };
  for (const Case& c : cases) {
    // Exact equality matters because the name is printed from this float: a neighbour of 0.7f
    // would print more digits and miss the shared mesh.
    EXPECT_EQ(strut_ratio(c.r0, c.r1), c.ratio) << c.r0 << " " << c.r1;
    EXPECT_EQ(strut_mesh_name(strut_ratio(c.r0, c.r1)), c.name);
  }
}

TEST(Builder, StrutsShareTheirMesh) {
  Fixture f;
  add_limb_strut(f.b, PartPlacement{}, 4, {0, 0, 0}, {0, 2, 0}, 0.1f, 0.07f);
  // 0.07 and 0.072 both round to the ratio 0.7, so the second strut finds the first one's mesh.
  add_limb_strut(f.b, PartPlacement{}, 4, {0, 0, 0}, {2, 0, 0}, 0.1f, 0.072f);
  ASSERT_EQ(f.library.meshes.size(), 1u);
  EXPECT_EQ(f.library.names.at("f_limb0.7"), 0u);
  const ProfilePoint profile[] = {{1, -0.5f}, {0.7f, 0.5f}};
  EXPECT_EQ(f.library.meshes[0], lathe_mesh(profile, 7));
  // Seven segments give 14 side triangles and 7 for each cap.
  EXPECT_EQ(f.library.meshes[0].triangle_count(), 28u);
  ASSERT_EQ(f.b.parts.size(), 2u);
  EXPECT_EQ(f.b.parts[0].mesh_index, 0u);
  EXPECT_EQ(f.b.parts[1].mesh_index, 0u);
  EXPECT_EQ(f.b.parts[0].scale, (Vec3{0.1f, 2, 0.1f}));  // width r0
  EXPECT_EQ(f.b.parts[0].position, (Vec3{0, 1, 0}));
  EXPECT_EQ(f.b.parts[0].material, 4);
}

TEST(Builder, WingPairMirrorsAndReturnsToTheRoot) {
  Fixture f;
  const OutlinePoint outline[] = {{0.2f, 0}, {1, 0.1f}, {0.8f, 0.5f}, {0.3f, 0.4f}};
  add_wing_pair(f.b, outline, 0.05f, 8, 1.5f, 2.5f, 3.5f, 0.3f, 2.0f);
  ASSERT_EQ(f.b.limbs.size(), 2u);
  ASSERT_EQ(f.b.parts.size(), 2u);
  ASSERT_EQ(f.library.meshes.size(), 2u);
  EXPECT_TRUE(f.library.names.empty());
  // The joint sits at the outline's smallest x, moved by the given offset: 1.5 + 0.2 = 1.7.
  expect_near(f.b.limbs[0].position, {1.7f, 2.5f, 3.5f});
  expect_near(f.b.limbs[1].position, {-1.7f, 2.5f, 3.5f});
  EXPECT_EQ(f.b.limbs[0].phase, 0.0f);
  EXPECT_EQ(f.b.limbs[1].phase, kPi);
  for (const ModelLimb& l : f.b.limbs) {
    EXPECT_EQ(l.rotation, Quat{});
    EXPECT_EQ(l.swing_axis, (Vec3{0, 0, 1}));
    EXPECT_EQ(l.amplitude, 0.3f);
    EXPECT_EQ(l.rate, 2.0f);
  }
  for (size_t side = 0; side < 2; ++side) {
    const ModelPart& p = f.b.parts[side];
    EXPECT_EQ(p.attach_kind, kAttachLimb);
    EXPECT_EQ(p.limb_index, side);
    EXPECT_EQ(p.mesh_index, side);
    EXPECT_EQ(p.material, 8);
    EXPECT_EQ(p.position, (Vec3{}));
    float xmin = 1e9f, xmax = -1e9f, zmin = 1e9f, zmax = -1e9f;
    for (const Vec3& v : f.library.meshes[side].positions) {
      xmin = std::min(xmin, v.x), xmax = std::max(xmax, v.x);
      zmin = std::min(zmin, v.z), zmax = std::max(zmax, v.z);
    }
    // The mesh is shifted so its root edge lies on the joint at x = 0. Side 1 is mirrored, so its
    // extremes swap and change sign.
    EXPECT_NEAR(side == 0 ? xmin : -xmax, 0.0f, 1e-6f);
    EXPECT_NEAR(side == 0 ? xmax : -xmin, 0.8f, 1e-6f);
    // Outline z is not relative to the joint: 0 … 0.5 is stored less 3.5, and the limb's z of 3.5
    // adds it back.
    EXPECT_NEAR(zmin, -3.5f, 1e-6f);
    EXPECT_NEAR(zmax, -3.0f, 1e-6f);
  }
  // Without this return to the root, parts added afterwards would hang on the second wing.
  EXPECT_EQ(f.b.attach_kind, kAttachRoot);
  // A second call builds two more meshes, even for the same outline.
  add_wing_pair(f.b, outline, 0.05f, 8, 1.5f, 2.5f, 3.5f, 0.3f, 2.0f);
  EXPECT_EQ(f.library.meshes.size(), 4u);
}

TEST(Builder, WingPairPassesOverNaNx) {
  Fixture f;
  const OutlinePoint outline[] = {{NAN, 0}, {0.4f, 0}, {1, 0.5f}, {0.5f, 1}};
  add_wing_pair(f.b, outline, 0.05f, 0, 1, 0, 0, 0.1f, 1);
  // Comparisons with NaN are false, so a NaN taken as the starting minimum would stick. The
  // smallest real x is 0.4, which puts the joint at 1 + 0.4.
  expect_near(f.b.limbs[0].position, {1.4f, 0, 0});
}
