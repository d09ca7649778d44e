// Kind 8: airship, dragon, fire bird.
#include <gtest/gtest.h>

#include "designs/build_kit.h"
#include "unit_model_bench.h"

namespace brunvalder::designs {
namespace {

using geom::ModelBuilder;
using geom::Vec3;
using model_bench::Bench;
using model_bench::expect_near;

// Builds the three styles of kind 8, airship (0), dragon (1) and fire bird (2), and pins their
// geometry: mesh, material, position, scale, rotation and the limb a part hangs on. Parts are
// addressed by fixed index, so the order in which the builder adds them is under test too, and a
// part inserted early shifts the later indices. Limbs carry the motion of propeller and wings, and
// the parts on them are placed in the limb's own frame.
TEST(AirColossus, AirshipRibsFollowTheEnvelope) {
  Bench bench;
  const ModelBuilder ship = bench.unit(0, 8);
  struct Rib {
    float z;
    Vec3 scale;
  };
  // The quarter turn about x lays a rib's y axis along the ship, so 0.8 is its extent lengthwise,
  // while x and z give its width and height. Ribs at equal distance from the middle share a size,
  // and the inner pair is larger than the outer.
  const Rib ribs[4] = {{-3.5f, {2.12805f, 0.8f, 1.88438f}},
                       {-1.2f, {2.567065f, 0.8f, 2.273126f}},
                       {1.2f, {2.567065f, 0.8f, 2.273126f}},
                       {3.5f, {2.12805f, 0.8f, 1.88438f}}};
  for (int i = 0; i < 4; ++i) {
    // Part 0 is the envelope, so the ribs start at index 1.
    const geom::ModelPart& rib = ship.parts[1 + i];
    EXPECT_EQ(rib.position, (Vec3{0.0f, 2.2f, ribs[i].z}));
    expect_near(rib.scale, ribs[i].scale, 1e-5f);
    expect_near(rib.rotation, rot_x(geom::kHalfPi));
  }
  EXPECT_EQ(ship.parts[0].mesh_index, bench.named("f_balloon"));
  EXPECT_EQ(ship.parts[0].material, 8);
}

TEST(AirColossus, AirshipFinsAreMirrorImages) {
  Bench bench;
  const ModelBuilder ship = bench.unit(0, 8);
  const geom::ModelPart& left = ship.parts[5];
  const geom::ModelPart& right = ship.parts[6];
  const geom::ModelPart& top = ship.parts[7];
  EXPECT_EQ(left.mesh_index, bench.named("f_fin"));
  EXPECT_EQ(right.mesh_index, left.mesh_index);
  EXPECT_EQ(top.mesh_index, left.mesh_index);
  EXPECT_EQ(left.scale, (Vec3{1.0f, 1.0f, -1.0f}));
  // Mirroring across x negates the x scale, and the tilt about z has to change sign with it: 0.2
  // becomes −0.2.
  EXPECT_EQ(right.scale, (Vec3{-1.0f, 1.0f, -1.0f}));
  expect_near(left.rotation, rot_z(0.2f));
  expect_near(right.rotation, rot_z(-0.2f));
  EXPECT_EQ(right.position, (Vec3{-0.6f, 2.2f, -5.0f}));
  expect_near(top.rotation, rot_z(geom::kHalfPi));
}

TEST(AirColossus, AirshipPropellerSpinsAndTheBurnerHangsOnTheRoot) {
  Bench bench;
  const ModelBuilder ship = bench.unit(0, 8);
  ASSERT_EQ(ship.limbs.size(), 1u);
  const geom::ModelLimb& prop = ship.limbs[0];
  EXPECT_EQ(prop.position, (Vec3{0.0f, -1.5f, -2.75f}));
  EXPECT_EQ(prop.swing_axis, (Vec3{0.0f, 0.0f, 1.0f}));
  EXPECT_EQ(prop.rate, 9.0f);
  EXPECT_EQ(prop.amplitude, 0.0f);  // spin, not sway
  ASSERT_EQ(ship.parts.size(), 24u);
  // Parts 19 to 22 turn with the propeller. Part 23, the burner, must be back on the root, so the
  // builder has to leave the limb before adding it, or the burner would circle with the blades.
  for (size_t i = 0; i < 24; ++i)
    EXPECT_EQ(ship.parts[i].attach_kind, i >= 19 && i < 23 ? geom::kAttachLimb : geom::kAttachRoot) << i;
  const float third = geom::kTau / 3.0f;
  const geom::Quat lie = rot_x(geom::kHalfPi);
  EXPECT_EQ(ship.parts[19].mesh_index, bench.named("f_prop"));
  expect_near(ship.parts[19].rotation, lie);
  // The right-hand factor applies first: a blade turns a third about its own y axis, and lie then
  // lays that axis along the ship. The blades thus spread by 120° in the propeller's disc; with
  // the factors swapped they would leave it.
  expect_near(ship.parts[20].rotation, lie * rot_y(third));
  expect_near(ship.parts[21].rotation, lie * rot_y(-third));
  EXPECT_EQ(ship.parts[23].material, 6);
  EXPECT_EQ(ship.parts[23].position, (Vec3{0.0f, -1.0f, 0.0f}));
}

TEST(AirColossus, NamedMeshesAreMadeOncePerLibrary) {
  Bench bench;
  bench.unit(0, 8);
  bench.unit(2, 8);
  // Counted after both styles have been built once, so a later rise can come only from meshes that
  // are made anew on each build.
  const size_t meshes = bench.library.meshes.size();
  bench.unit(0, 8);
  EXPECT_EQ(bench.library.meshes.size(), meshes);  // all named
  bench.unit(2, 8);
  EXPECT_EQ(bench.library.meshes.size(), meshes + 4);  // the wing membranes are not
  for (const char* name : {"f_balloon", "f_fin", "f_gondola", "f_prop", "f_feather"}) bench.named(name);
}

// One expected wing limb: style picks the dragon (1) or the bird (2), index the place in that
// model's limb list.
struct LimbRow {
  uint8_t style;
  size_t index;
  Vec3 at;
  float rate, amplitude, phase;
};

// Both sides swing about the same +z axis, where equal angles would lift one wing and lower the
// other. The phase of half a cycle on the −x side reverses its angle, so the two wings rise
// together.
const LimbRow kWingLimbs[] = {
    {1, 0, {0.8f, 0.9f, 0.2f}, 1.1f, 0.5f, 0.0f},     // dragon membrane +x
    {1, 1, {-0.8f, 0.9f, 0.2f}, 1.1f, 0.5f, geom::kPi},
    {1, 2, {0.8f, 0.9f, 0.2f}, 1.1f, 0.5f, 0.0f},     // dragon bones +x
    {1, 3, {-0.8f, 0.9f, 0.2f}, 1.1f, 0.5f, geom::kPi},
    {2, 0, {0.9f, 0.6f, 0.3f}, 1.3f, 0.55f, 0.0f},    // fire bird outer wing
    {2, 1, {-0.9f, 0.6f, 0.3f}, 1.3f, 0.55f, geom::kPi},
    {2, 2, {0.9f, 0.7f, 0.4f}, 1.3f, 0.55f, 0.0f},    // inner wing
    {2, 3, {-0.9f, 0.7f, 0.4f}, 1.3f, 0.55f, geom::kPi},
};

TEST(AirColossus, WingLimbsFlapTogether) {
  Bench bench;
  const ModelBuilder dragon = bench.unit(1, 8);
  const ModelBuilder bird = bench.unit(2, 8);
  for (const LimbRow& r : kWingLimbs) {
    // The trace number joins style and index: 21 is the fire bird's limb 1.
    SCOPED_TRACE(int(r.style) * 10 + int(r.index));
    const ModelBuilder& m = r.style == 1 ? dragon : bird;
    ASSERT_EQ(m.limbs.size(), 4u);
    const geom::ModelLimb& limb = m.limbs[r.index];
    EXPECT_EQ(limb.position, r.at);
    EXPECT_EQ(limb.swing_axis, (Vec3{0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(limb.rate, r.rate);
    EXPECT_EQ(limb.amplitude, r.amplitude);
    EXPECT_EQ(limb.phase, r.phase);
    EXPECT_EQ(limb.rotation, geom::Quat{});
  }
  // Bones and membrane of one side are the same joint.
  EXPECT_EQ(dragon.limbs[0], dragon.limbs[2]);
  EXPECT_EQ(dragon.limbs[1], dragon.limbs[3]);
}

TEST(AirColossus, DragonBonesHangOnTheirOwnLimbs) {
  Bench bench;
  const ModelBuilder dragon = bench.unit(1, 8);
  ASSERT_EQ(dragon.parts.size(), 79u);
  // 61 body parts, two membranes, then eight bone parts per side.
  for (size_t i = 0; i < 61; ++i) EXPECT_EQ(dragon.parts[i].attach_kind, geom::kAttachRoot) << i;
  EXPECT_EQ(dragon.parts[61].limb_index, 0u);
  EXPECT_EQ(dragon.parts[62].limb_index, 1u);
  for (size_t i = 63; i < 79; ++i) {
    EXPECT_EQ(dragon.parts[i].attach_kind, geom::kAttachLimb);
    // Parts 63 to 70 are the +x bones on limb 2, parts 71 to 78 the −x bones on limb 3.
    EXPECT_EQ(dragon.parts[i].limb_index, i < 71 ? 2u : 3u) << i;
  }
  // First bone ball at (0, 0, 0.8) in limb coordinates; the −x wrist mirrored.
  EXPECT_EQ(dragon.parts[64].position, (Vec3{0.0f, 0.0f, 0.8f}));
  EXPECT_EQ(dragon.parts[65].position, (Vec3{2.5f, 0.05f, 1.6f}));
  // A −x bone lies eight indices after its +x twin, here 65 + 8 = 73, with x negated.
  EXPECT_EQ(dragon.parts[73].position, (Vec3{-2.5f, 0.05f, 1.6f}));
  EXPECT_EQ(dragon.parts[63].mesh_index, bench.named(geom::strut_mesh_name(geom::strut_ratio(0.14f, 0.11f))));
  // The fire in the mouth comes right before the wings.
  EXPECT_EQ(dragon.parts[60].position, (Vec3{0.0f, 1.32f, 4.95f}));
  EXPECT_EQ(dragon.parts[60].material, 6);
}

TEST(AirColossus, DragonSegmentsAndClaws) {
  Bench bench;
  const ModelBuilder dragon = bench.unit(1, 8);
  // Third segment: z −3.4, w 0.9, l 1.1.
  expect_near(dragon.parts[6].scale, Vec3{0.9f, 0.765f, 1.1f});
  // Heights follow from the width 0.9: −0.27 is −0.3 × 0.9, and 0.765 is 0.85 × 0.9.
  expect_near(dragon.parts[7].position, Vec3{0.0f, -0.27f, -3.4f});
  expect_near(dragon.parts[8].position, Vec3{0.0f, 0.765f, -3.4f});
  // Per side 18 parts from index 24: claws last, at x 1.2 s + 0.15 j.
  for (int j = 0; j < 3; ++j) {
    // The sides start at 24 and 24 + 18 = 42, so the claws are parts 39 to 41 and 57 to 59, right
    // before the mouth fire at 60. The spread keeps its sign on both sides: x runs 1.05, 1.2, 1.35
    // on one and −1.35, −1.2, −1.05 on the other.
    expect_near(dragon.parts[24 + 15 + j].position, Vec3{1.2f + 0.15f * (j - 1), -2.05f, 0.95f});
    expect_near(dragon.parts[42 + 15 + j].position, Vec3{-1.2f + 0.15f * (j - 1), -2.05f, 0.95f});
  }
  expect_near(dragon.parts[39].rotation, rot_x(geom::kHalfPi + 0.4f));
}

TEST(AirColossus, FireBirdFeathersAndPlumes) {
  Bench bench;
  const ModelBuilder bird = bench.unit(2, 8);
  ASSERT_EQ(bird.parts.size(), 21u);
  for (int j = -2; j <= 2; ++j) {
    // The fan covers parts 12 to 16 around the middle feather at 14. For j = −2 the feather sits
    // at x = −0.6 and is turned by −0.5.
    const geom::ModelPart& f = bird.parts[14 + j];
    EXPECT_EQ(f.mesh_index, bench.named("f_feather"));
    expect_near(f.position, Vec3{0.3f * j, -0.1f, -2.0f});
    expect_near(f.rotation, rot_y(0.25f * j));
  }
  // Two steps of 0.25 on top of −0.6 give a tilt of −1.1 for this plume, the last part before the
  // feathers.
  expect_near(bird.parts[11].rotation, rot_x(-0.6f - 0.25f * 2.0f));
  expect_near(bird.parts[11].position, Vec3{0.0f, 2.3f, 2.4f});
  EXPECT_EQ(bird.parts[17].material, 6);  // outer wings glow
  EXPECT_EQ(bird.parts[19].material, 5);  // inner wings in the faction colour
}

}  // namespace
}  // namespace brunvalder::designs
