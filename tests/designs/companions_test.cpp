// Kind 9: hound, rat pack, hornet.
#include <gtest/gtest.h>

#include "designs/animals.h"
#include "designs/build_kit.h"
#include "unit_model_bench.h"

namespace brunvalder::designs {
namespace {

using geom::ModelBuilder;
using geom::PartPlacement;
using geom::Vec3;
using model_bench::Bench;
using model_bench::expect_near;

TEST(Companions, BloodhoundIsTheHound) {
  Bench bench;
  const ModelBuilder m = bench.unit(0, 9);
  ModelBuilder hound = bench.builder();
  build_hound(hound, bench.meshes(), PartPlacement{});
  EXPECT_EQ(m.parts, hound.parts);
  EXPECT_EQ(m.limbs, hound.limbs);
  // From the tail tip to the nose.
  EXPECT_NEAR(m.parts[44].position.z, -1.054f, 1e-6f);
  EXPECT_NEAR(m.parts[36].position.z, 0.9824f, 1e-6f);
}

TEST(Companions, RatPackTrotsOnTwelveTurnedLegs) {
  Bench bench;
  const ModelBuilder m = bench.unit(1, 9);
  const PartPlacement rats[3] = {{{0.0f, 0.0f, 0.35f}, 0.0f, 0.9f},
                                 {{0.45f, 0.0f, -0.3f}, 0.5f, 0.9f},
                                 {{-0.45f, 0.0f, -0.25f}, -0.4f, 0.9f}};
  ModelBuilder pack = bench.builder();
  for (const PartPlacement& at : rats) build_rat(pack, bench.meshes(), at);
  EXPECT_EQ(m.parts, pack.parts);
  ASSERT_EQ(m.limbs.size(), 12u);
  for (size_t i = 0; i < 12; ++i) {
    EXPECT_EQ(m.limbs[i].rotation, geom::quat_yaw(rats[i / 4].yaw)) << i;
    EXPECT_EQ(m.limbs[i].limb_kind, kQuadrupedWalkKinds[i % 4]);
  }
}

TEST(Companions, RatPackSharesItsStrutMeshes) {
  Bench bench;
  const size_t before = bench.library.meshes.size();
  bench.unit(1, 9);
  // One mesh per strut ratio, made by the first rat that needs it.
  EXPECT_EQ(bench.library.meshes.size(), before + 4);
  for (const char* name : {"f_limb0.5", "f_limb0.85", "f_limb0.75", "f_limb0.45"}) bench.named(name);
}

TEST(Companions, HornetLegsOnTheRootWingsOnTwoBuzzingLimbs) {
  Bench bench;
  const ModelBuilder m = bench.unit(2, 9);
  ASSERT_EQ(m.parts.size(), 20u);
  ASSERT_EQ(m.limbs.size(), 2u);
  // Six body parts, then per side six leg parts on the root and one wing.
  for (const size_t wing : {12u, 19u}) {
    for (size_t i = wing - 6; i < wing; ++i) EXPECT_EQ(m.parts[i].attach_kind, geom::kAttachRoot) << i;
    EXPECT_EQ(m.parts[wing].attach_kind, geom::kAttachLimb);
    EXPECT_EQ(m.parts[wing].material, 12);
  }
  EXPECT_EQ(m.parts[12].limb_index, 0u);
  EXPECT_EQ(m.parts[19].limb_index, 1u);
  EXPECT_EQ(m.parts[19].position, (Vec3{-0.42f, 0.02f, 0.0f}));
  EXPECT_EQ(m.parts[6].mesh_index, bench.named("f_limb0.6"));
  expect_near(m.parts[15].position, Vec3{-0.32f, -0.38f, 0.05f});  // −x front leg's foot ball

  const geom::ModelLimb& left = m.limbs[0];
  const geom::ModelLimb& right = m.limbs[1];
  EXPECT_EQ(left.position, (Vec3{0.12f, 0.2f, 0.15f}));
  EXPECT_EQ(left.rate, 14.0f);
  EXPECT_EQ(left.amplitude, 0.5f);
  EXPECT_EQ(left.phase, 0.0f);
  EXPECT_EQ(right.phase, geom::kPi);
  geom::ModelLimb mirrored = right;
  mirrored.position.x = -mirrored.position.x;
  mirrored.phase = 0.0f;
  EXPECT_EQ(mirrored, left);  // they differ only in x and phase
}

}  // namespace
}  // namespace brunvalder::designs
