// Build-up thresholds and flattening.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "designs/build_kit.h"
#include "designs/buildup.h"
#include "designs/design_test_util.h"

using namespace brunvalder::designs;
using namespace brunvalder::designs::testing;
using brunvalder::geom::kAttachLimb;
using brunvalder::geom::ModelDesign;
using brunvalder::geom::ModelLimb;
using brunvalder::geom::ModelPart;
using brunvalder::geom::Quat;
using brunvalder::geom::Vec3;

namespace {

// Mesh, material and attachment stay at their defaults here, so a test that flattens the part has
// to set mesh_index itself.
ModelPart part_at(Vec3 position, Vec3 scale = {1, 1, 1}) {
  ModelPart p;
  p.position = position;
  p.scale = scale;
  return p;
}

// The threshold of the k-th part (from 1) in build-up order among n.
float threshold(int k, int n) { return (static_cast<float>(k) * 0.9f) / static_cast<float>(n) + 0.1f; }

// Gives the fractional part of a scaled sine, so the value lies between 0 and 1. The arithmetic
// stays in float because some tests compare keys with exact equality, and a double step could
// round differently.
float hash_of(size_t j) {
  const float m = std::sin(static_cast<float>(j) * 127.1f + 74.7f) * 43758.547f;
  return m - std::floor(m);
}

}  // namespace

TEST(BuildUp, OneAndTwoParts) {
  ModelDesign one;
  one.parts = {part_at({0, 5, 0})};
  part_assembly_order(one);
  EXPECT_EQ(one.build_thresholds, (std::vector<float>{1.0f}));

  ModelDesign two;
  two.parts = {part_at({0, 3, 0}), part_at({0, 0, 0})};  // the lower part rises first
  part_assembly_order(two);
  // Thresholds are stored by part index, not by rank. Part 1 is lower and ranks first of two: 0.9
  // / 2 + 0.1 = 0.55. Part 0 ranks second: 1.8 / 2 + 0.1 = 1.0.
  EXPECT_EQ(two.build_thresholds, (std::vector<float>{1.0f, 0.55f}));

  ModelDesign none;
  // A leftover threshold shows that an empty design has its old list cleared, not just left alone.
  none.build_thresholds = {0.5f};
  part_assembly_order(none);
  EXPECT_TRUE(none.build_thresholds.empty());
}

TEST(BuildUp, LowCentralAndLargePartsFirst) {
  ModelDesign d;
  // The gaps are wider than the hash term, which adds less than 0.4. Without it the keys are 1.85,
  // -0.15, 0.93 and -1.3 in part order, so the hash cannot change the ranking.
  d.parts = {
      part_at({0, 2, 0}),              // high
      part_at({0, 0, 0}),              // low
      part_at({9, 0, 0}),              // low but far out: +1.08
      part_at({0, 0.5f, 0}, {12, 1, 1}),  // large: −1.8
  };
  part_assembly_order(d);
  // Order 3, 1, 2, 0.
  EXPECT_EQ(d.build_thresholds,
            (std::vector<float>{threshold(4, 4), threshold(2, 4), threshold(3, 4), threshold(1, 4)}));
  EXPECT_EQ(threshold(1, 4), 0.325f);
}

TEST(BuildUp, DistanceFromTheAxisDelaysAPart) {
  ModelDesign d;
  d.parts = {part_at({20, 0, 0}), part_at({0, 1.5f, 0}), part_at({3, 1, 4})};
  // The distance uses x and z alone: (3, 4) gives 5, which adds 0.12 * 5 = 0.6 to the height of 1.
  // The brackets matter, since exact float equality depends on the order of the additions.
  EXPECT_EQ(assembly_key(d, 2), 0.4f * hash_of(2) + (-0.15f + (1.0f + 0.12f * 5.0f)));
  part_assembly_order(d);
  EXPECT_GT(d.build_thresholds[0], d.build_thresholds[1]);  // 2.4 out beats 1.5 up
}

TEST(BuildUp, LimbPartsRankByTheirRestPosition) {
  ModelDesign d;
  ModelLimb limb;
  // The limb turns the part's offset (2, 0, 0) into (0, 2, 0) and lifts it by 0.5. Ranked by its
  // local position, with height 0 and distance 2, the part would come before the one at 1.5
  // instead of after it.
  limb.position = {0, 0.5f, 0};
  limb.rotation = rot_z(brunvalder::geom::kHalfPi);  // local +x becomes +y
  d.limbs = {limb};
  ModelPart on_limb = part_at({2, 0, 0});
  on_limb.attach_kind = kAttachLimb;
  d.parts = {part_at({0, 0, 0}), on_limb, part_at({0, 1.5f, 0})};
  // Model-space heights 0, 2.5 and 1.5.
  EXPECT_NEAR(assembly_key(d, 1), 0.4f * hash_of(1) - 0.15f + 2.5f, 1e-5f);
  part_assembly_order(d);
  EXPECT_EQ(d.build_thresholds, (std::vector<float>{threshold(1, 3), threshold(3, 3), threshold(2, 3)}));
  EXPECT_NEAR(threshold(3, 3), 1.0f, 1e-6f);
}

TEST(BuildUp, PartsAtTheOriginFollowTheHashOfTheirIndex) {
  ModelDesign d;
  d.parts.assign(40, part_at({}));
  part_assembly_order(d);
  std::vector<size_t> order(40);
  std::iota(order.begin(), order.end(), size_t{0});
  // Height, distance and scale are the same for the 40 parts, so sorting by the bare hash predicts
  // the order. The sort is stable, which leaves equal hashes in index order.
  std::stable_sort(order.begin(), order.end(), [](size_t a, size_t b) { return hash_of(a) < hash_of(b); });
  for (size_t k = 0; k < order.size(); ++k)
    EXPECT_EQ(d.build_thresholds[order[k]], threshold(static_cast<int>(k) + 1, 40));
  EXPECT_NEAR(*std::max_element(d.build_thresholds.begin(), d.build_thresholds.end()), 1.0f, 1e-6f);
  // The first part gets 0.9 / 40 + 0.1 = 0.1225, so even the earliest threshold stays above 0.1.
  EXPECT_GT(*std::min_element(d.build_thresholds.begin(), d.build_thresholds.end()), 0.1f);
}

TEST(BuildUp, NotANumberInScaleOrPosition) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  ModelDesign d;
  d.parts = {part_at({0, 1, 0}, {nan, 2, 1}), part_at({0, nan, 0}), part_at({0, 0, 0})};
  // The largest scale skips the NaN and takes 2, giving -0.3 + 1.0 before the hash term.
  EXPECT_EQ(assembly_key(d, 0), 0.4f * hash_of(0) + (-0.15f * 2.0f + 1.0f));
  part_assembly_order(d);
  // A plain less-than is false both ways for NaN and would not be a valid sort order, so the
  // ranking needs a fixed place for such a key: third of three here.
  EXPECT_EQ(d.build_thresholds[1], threshold(3, 3));  // a NaN key sorts last
}

TEST(Flatten, EmptyDesign) {
  Bench t;
  EXPECT_TRUE(flatten_parts(ModelDesign{}, t.library).empty());
}

TEST(Flatten, PartsInOrderWithTheirMaterials) {
  Bench t;
  ModelDesign d;
  ModelPart a = part_at({1, 0, 0}, {2, 2, 2});
  a.mesh_index = t.prims.cube;
  a.material = 4;
  ModelPart b = part_at({0, 0, 0});
  b.mesh_index = t.shapes.cone4;
  b.material = 9;
  d.parts = {a, b};
  const auto flat = flatten_parts(d, t.library);
  // The cube gives 12 triangles and the cone 8, so the second part starts at triangle 12.
  ASSERT_EQ(flat.size(), 20u);
  EXPECT_EQ(flat[0].material, 4);
  EXPECT_EQ(flat[12].material, 9);
  const auto& cube = t.library.meshes[t.prims.cube].positions;
  // Mesh positions hold three corners per triangle in sequence. The scale is applied before the
  // offset; the other way round, the part would move by 2 instead of 1.
  for (int k = 0; k < 3; ++k) EXPECT_EQ(flat[0].corners[k], (cube[k] * 2.0f + Vec3{1, 0, 0}));
}

TEST(Flatten, MirroredPartsKeepTheirOutwardWinding) {
  // An odd number of negative scale factors reverses the winding, so corners 1 and 2 must be
  // swapped back. Two negatives cancel, and a zero factor counts as not mirrored.
  struct Case {
    Vec3 scale;
    bool swapped;
  };
  for (const Case c : {Case{{-1, 1, 1}, true}, Case{{-1, -1, 1}, false}, Case{{1, 1, -2}, true},
                       Case{{0, 1, 1}, false}}) {
    Bench t;
    ModelDesign d;
    ModelPart p = part_at({0, 0, 0}, c.scale);
    p.mesh_index = t.prims.cube;
    d.parts = {p};
    const auto flat = flatten_parts(d, t.library);
    const auto& src = t.library.meshes[t.prims.cube].positions;
    ASSERT_EQ(flat.size(), 12u);
    for (size_t i = 0; i < flat.size(); ++i) {
      const Vec3 q1 = src[3 * i + 1] * c.scale, q2 = src[3 * i + 2] * c.scale;
      EXPECT_EQ(flat[i].corners[1], c.swapped ? q2 : q1);
      EXPECT_EQ(flat[i].corners[2], c.swapped ? q1 : q2);
      // With x scaled to 0 the cube has no volume, so there is no outward side to test.
      if (c.scale.x == 0.0f) continue;
      const auto& q = flat[i].corners;
      // The cube is centred on the origin, so a face's centre also points outward and must agree
      // with the normal that the winding gives.
      const Vec3 centre = (q[0] + q[1] + q[2]) / 3.0f;
      EXPECT_GT(brunvalder::geom::dot(brunvalder::geom::cross(q[1] - q[0], q[2] - q[0]), centre), 0.0f);
    }
  }
}

TEST(Flatten, LimbsAtRest) {
  Bench t;
  ModelDesign d;
  ModelLimb limb;
  limb.position = {0, 2, 0};
  limb.rotation = rot_y(brunvalder::geom::kHalfPi);
  limb.amplitude = 1.0f;  // a swaying limb: not applied
  limb.rate = 3.0f;
  d.limbs = {limb};
  ModelPart p = part_at({1, 0, 0});
  p.mesh_index = t.prims.cube;
  p.attach_kind = kAttachLimb;
  d.parts = {p};
  const auto flat = flatten_parts(d, t.library);
  const Vec3 c0 = t.library.meshes[t.prims.cube].positions[0];
  // The part's own offset is added before the limb's rotation, and the limb's position after it.
  // Amplitude and rate have no part in the result.
  const Vec3 expected = brunvalder::geom::rotate(limb.rotation, c0 + Vec3{1, 0, 0}) + limb.position;
  EXPECT_EQ(flat[0].corners[0], expected);
  expect_near(part_to_model(d, p, Vec3{}), Vec3{0, 2, -1});  // +x turned toward −z
}
