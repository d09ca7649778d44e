// The quadruped and the hound, rat and pig.
#include "designs/animals.h"

#include <gtest/gtest.h>

#include <functional>

#include "designs/build_kit.h"
#include "unit_model_bench.h"

namespace brunvalder::designs {
namespace {

using geom::ModelBuilder;
using geom::PartPlacement;
using geom::Vec3;
using model_bench::Bench;
using model_bench::Counts;
using model_bench::expect_near;

using AnimalBuild = std::function<void(ModelBuilder&, const ShapeMeshes&, const PartPlacement&)>;

// Runs the hound, rat and pig builders through shared checks driven by a table of expected counts
// and hip positions, then pins details of single animals. The three share a part order that the
// tests index into: three body parts, seven for each of four legs, then head and tail. Built at
// the root, an animal gets four walk limbs of its own; built while the builder's target is a limb,
// all its parts go on that limb and no walk limbs are made. The placement moves, turns and scales
// the whole animal.
struct AnimalCase {
  const char* name;
  AnimalBuild build;
  Counts counts;
  Vec3 front_left_hip;  // the +x front leg's pivot at scale 1
};

// Counts are parts, then limbs. Body and legs take 3 + 4 × 7 = 31 parts, which leaves 14 for the
// hound's head and tail, 11 for the rat's and 17 for the pig's. build_pig also takes two material
// slots, so a lambda fixes them to fit the common signature.
const AnimalCase kAnimals[] = {
    {"hound", build_hound, {45, 4}, {0.144f, 0.6325f, 0.3844f}},
    {"rat", build_rat, {42, 4}, {0.132f, 0.2f, 0.2604f}},
    {"pig",
     [](ModelBuilder& b, const ShapeMeshes& m, const PartPlacement& p) { build_pig(b, m, p, 12, 2); },
     {48, 4},
     {0.33f, 0.97f, 0.589f}},
};

TEST(Animals, PartAndLimbCountsAtTheRoot) {
  for (const AnimalCase& a : kAnimals) {
    SCOPED_TRACE(a.name);
    Bench bench;
    ModelBuilder b = bench.builder();
    a.build(b, bench.meshes(), PartPlacement{});
    EXPECT_EQ(model_bench::counts(b), a.counts);
    EXPECT_TRUE(at_root(b));
  }
}

TEST(Animals, LegsAreWalkLimbsAtTheHipsInDiagonalOrder) {
  // Signs for x and z in limb order: front +x, front −x, rear +x, rear −x. The hound's limb 3 is
  // thus expected at (−0.144, 0.6325, −0.3844).
  const float kSides[4][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
  for (const AnimalCase& a : kAnimals) {
    SCOPED_TRACE(a.name);
    Bench bench;
    ModelBuilder b = bench.builder();
    a.build(b, bench.meshes(), PartPlacement{});
    ASSERT_EQ(b.limbs.size(), 4u);
    for (int i = 0; i < 4; ++i) {
      const geom::ModelLimb& limb = b.limbs[i];
      const Vec3 hip = a.front_left_hip;
      expect_near(limb.position, Vec3{hip.x * kSides[i][0], hip.y, hip.z * kSides[i][1]});
      EXPECT_EQ(limb.limb_kind, kQuadrupedWalkKinds[i]);
      EXPECT_EQ(limb.swing_axis, (Vec3{1.0f, 0.0f, 0.0f}));
      // A leg has no sway of its own; its limb kind marks it for the walk.
      EXPECT_EQ(limb.amplitude, 0.0f);
    }
    // Seven parts per leg on its own limb; the head and tail on the root.
    for (size_t i = 0; i < b.parts.size(); ++i) {
      const bool leg = i >= 3 && i < 31;
      EXPECT_EQ(b.parts[i].attach_kind, leg ? geom::kAttachLimb : geom::kAttachRoot) << i;
      if (leg) {
        // Integer division groups the leg parts by seven: part 9 still gives limb 0, part 10 gives
        // (10 − 3) / 7 = 1.
        EXPECT_EQ(b.parts[i].limb_index, (i - 3) / 7) << i;
      }
    }
  }
}

TEST(Animals, HoundUpperLegAndKnee) {
  Bench bench;
  ModelBuilder b = bench.builder();
  build_hound(b, bench.meshes(), PartPlacement{});
  // The first leg begins at part 3: thigh, hip ball, knee ball, shin.
  const geom::ModelPart& thigh = b.parts[3];
  EXPECT_EQ(thigh.mesh_index, bench.named("f_limb0.5"));
  EXPECT_FLOAT_EQ(thigh.scale.x, 0.09f);
  const geom::ModelPart& knee_ball = b.parts[5];
  EXPECT_FLOAT_EQ(knee_ball.scale.x, 0.04464f);
  // Leg parts sit in the limb's frame: model point = limb position + offset.
  EXPECT_NEAR(knee_ball.position.y + b.limbs[0].position.y, 0.1935f, 1e-6f);
  EXPECT_EQ(b.parts[6].mesh_index, bench.named("f_limb0.85"));
}

TEST(Animals, RatLowerLegRunsUpwardAndIsStillBuilt) {
  Bench bench;
  ModelBuilder b = bench.builder();
  build_rat(b, bench.meshes(), PartPlacement{});
  const geom::ModelPart& shin = b.parts[6];
  EXPECT_EQ(shin.mesh_index, bench.named("f_limb0.85"));
  // The rise from knee to foot is 0.0396 − 0.0225 = 0.0171; a small horizontal offset makes up the
  // rest of the length 0.0174.
  EXPECT_NEAR(shin.scale.y, 0.0174f, 1e-4f);
  // Its +y axis points up (knee y 0.0225 below the foot at 0.0396).
  EXPECT_GT(geom::rotate(shin.rotation, Vec3{0.0f, 1.0f, 0.0f}).y, 0.9f);
}

TEST(Animals, CanineFormulasGiveTheHoundsHead) {
  Bench bench;
  ModelBuilder b = bench.builder();
  build_hound(b, bench.meshes(), PartPlacement{});
  const auto& p = b.parts;
  // Neck strut, then its two balls.
  expect_near(p[32].position, Vec3{0.0f, 0.754f, 0.465f}, 1e-6f);
  expect_near(p[33].position, Vec3{0.0f, 0.8755f, 0.6464f}, 1e-6f);
  EXPECT_EQ(p[31].mesh_index, bench.named("f_limb0.8"));
  EXPECT_NEAR(p[31].scale.x, 0.168f, 1e-6f);
  struct Row {
    size_t index;
    Vec3 at, size;
    uint8_t slot;
  };
  // The tail runs back and up from z −0.5704 to the bend at height 1.0, then down to the tip. Its
  // balls shrink from 0.048 by factors 0.85 and 0.4, to 0.0408 and 0.0192.
  const Row rows[] = {
      {34, {0.0f, 0.8755f, 0.6944f}, {0.1728f, 0.189f, 0.1872f}, 4},   // head
      {35, {0.0f, 0.8255f, 0.8744f}, {0.0864f, 0.228f, 0.072f}, 4},    // muzzle
      {36, {0.0f, 0.8555f, 0.9824f}, {0.035f, 0.03f, 0.03f}, 2},       // nose
      {37, {0.096f, 1.0429f, 0.6444f}, {0.07f, 0.2f, 0.045f}, 4},      // ear +x
      {38, {-0.096f, 1.0429f, 0.6444f}, {0.07f, 0.2f, 0.045f}, 4},     // ear −x
      {40, {0.0f, 0.8f, -0.5704f}, {0.048f, 0.048f, 0.048f}, 4},       // tail root ball
      {41, {0.0f, 1.0f, -0.806f}, {0.0408f, 0.0408f, 0.0408f}, 4},     // tail bend ball
      {44, {0.0f, 0.85f, -1.054f}, {0.0192f, 0.0192f, 0.0192f}, 4},    // tail tip ball
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.index);
    expect_near(p[r.index].position, r.at, 1e-6f);
    expect_near(p[r.index].scale, r.size, 1e-6f);
    EXPECT_EQ(p[r.index].material, r.slot);
  }
  expect_near(p[35].rotation, rot_x(geom::kHalfPi));
  expect_near(p[37].rotation, rot_z(-0.2f));
  EXPECT_EQ(p[42].mesh_index, bench.named("f_limb0.45"));
}

TEST(Animals, PigSlotsFollowTheCallersPairExceptFixedOnes) {
  Bench bench;
  ModelBuilder b = bench.builder();
  // This pair differs from the 12 and 2 in the table, so a slot that follows the caller can be
  // told from a fixed one: the tusk stays 12 although 12 is not passed here.
  build_pig(b, bench.meshes(), PartPlacement{}, 2, 4);
  const auto& p = b.parts;
  EXPECT_EQ(p[0].material, 2);                           // torso
  // Part 9 is the last of the first leg's seven, 3 to 9.
  EXPECT_EQ(p[9].mesh_index, bench.meshes().frust_s);    // hoof
  EXPECT_EQ(p[9].material, 4);
  EXPECT_EQ(p[31].material, 2);                          // head
  EXPECT_EQ(p[32].material, 11);                         // snout
  EXPECT_EQ(p[33].material, 12);                         // tusk
  EXPECT_EQ(p[35].material, 6);                          // eye
  for (size_t k = 0; k < 6; ++k) {
    EXPECT_EQ(p[39 + k].material, 4);                    // bristles
    // The bristles run from front to back in steps of 0.266, from z 0.7125 for k = 0 to −0.6175
    // for k = 5.
    EXPECT_NEAR(p[39 + k].position.z, 0.7125f - 0.266f * static_cast<float>(k), 1e-6f);
  }
  expect_near(p[33].rotation, rot_x(0.5f) * rot_z(-0.3f));
  // The other side's tusk comes three parts later, with only the z tilt reversed.
  expect_near(p[36].rotation, rot_x(0.5f) * rot_z(0.3f));
}

TEST(Animals, PlacementYawTurnsTheLegLimbs) {
  Bench bench;
  ModelBuilder b = bench.builder();
  const PartPlacement at{Vec3{0.6f, 1.4f, -0.5f}, 2.0f, 1.4f};
  build_hound(b, bench.meshes(), at);
  ASSERT_EQ(b.limbs.size(), 4u);
  // The yaw is stored in the limb, so leg parts can keep the offsets of an unturned animal.
  for (const geom::ModelLimb& limb : b.limbs) EXPECT_EQ(limb.rotation, geom::quat_yaw(2.0f));
  expect_near(b.limbs[0].position, geom::place(at, Vec3{0.144f, 0.6325f, 0.3844f}));
  // A leg part ends where the same part of an unturned hound would, turned with it.
  const Vec3 hip_ball = b.limbs[0].position + geom::rotate(b.limbs[0].rotation, b.parts[4].position);
  // The hip ball sits on its limb's pivot, so turning its offset adds nothing and the sum is the
  // placed hip again.
  expect_near(hip_ball, geom::place(at, Vec3{0.144f, 0.6325f, 0.3844f}));
}

TEST(Animals, OnALimbTheLegsAreRigidAndTheTargetStays) {
  for (const AnimalCase& a : kAnimals) {
    SCOPED_TRACE(a.name);
    Bench bench;
    ModelBuilder b = bench.builder();
    // Creates limb 0 and leaves it as the builder's target, which is what makes the animal rigid.
    geom::add_swing_limb(b, PartPlacement{}, Vec3{0.0f, 2.0f, 0.0f}, Vec3{0.0f, 1.0f, 0.0f}, 1.0f,
                         0.2f, 0.0f, false);
    // Expected positions below are in the limb's frame, so the limb's own height of 2.0 does not
    // appear in them.
    const PartPlacement at{Vec3{0.3f, 0.0f, 0.1f}, 0.5f, 1.2f};
    a.build(b, bench.meshes(), at);
    EXPECT_EQ(b.limbs.size(), 1u);
    EXPECT_EQ(b.parts.size(), a.counts.parts);
    for (const geom::ModelPart& part : b.parts) {
      EXPECT_EQ(part.attach_kind, geom::kAttachLimb);
      EXPECT_EQ(part.limb_index, 0u);
    }
    // The target must still be the limb afterwards, so that parts the caller adds next go there
    // too.
    EXPECT_EQ(b.attach_kind, geom::kAttachLimb);
    // The hip ball sits at the animal's placement of the hip.
    expect_near(b.parts[4].position, geom::place(at, a.front_left_hip));
  }
}

TEST(Animals, StrutMeshesAreSharedByName) {
  Bench bench;
  ModelBuilder b = bench.builder();
  build_hound(b, bench.meshes(), PartPlacement{});
  build_rat(b, bench.meshes(), PartPlacement{});
  build_pig(b, bench.meshes(), PartPlacement{}, 12, 2);
  for (const char* name : {"f_limb0.5", "f_limb0.85", "f_limb0.8", "f_limb0.75", "f_limb0.45"})
    bench.named(name);
  // The first round has made the strut meshes. The second uses another scale and other slots, and
  // neither may add a mesh, since size and material belong to the part.
  const size_t meshes = bench.library.meshes.size();
  build_hound(b, bench.meshes(), PartPlacement{Vec3{1.0f, 0.0f, 0.0f}, 1.0f, 2.0f});
  build_rat(b, bench.meshes(), PartPlacement{});
  build_pig(b, bench.meshes(), PartPlacement{}, 2, 4);
  EXPECT_EQ(bench.library.meshes.size(), meshes);
  // Limbs are not shared: six animals in one builder give 6 × 4 = 24.
  EXPECT_EQ(b.limbs.size(), 24u);  // each animal its own four legs
}

TEST(Animals, SlimAnimalsKeepTheLegSizeFloor) {
  Bench bench;
  ModelBuilder b = bench.builder();
  add_quadruped(b, bench.meshes(), PartPlacement{},
                QuadrupedShape{0.5f, 0.1f, 0.1f, 0.3f, 4, Feet::kPaws, 4});
  // So slim a body would give thinner legs; the leg size stops at 0.05, and the thigh is 1.25
  // times that, 0.0625.
  EXPECT_FLOAT_EQ(b.parts[3].scale.x, 1.25f * 0.05f);
}

}  // namespace
}  // namespace brunvalder::designs
