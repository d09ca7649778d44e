// Equipment: hand poses, what each hand holds and where, shields.
#include <gtest/gtest.h>

#include <cmath>

#include "designs/build_kit.h"
#include "designs/design_test_util.h"
#include "designs/equipment.h"
#include "designs/humanoid.h"

using namespace brunvalder::designs;
using namespace brunvalder::designs::testing;
using brunvalder::geom::kAttachLimb;
using brunvalder::geom::kAttachRoot;
using brunvalder::geom::ModelPart;
using brunvalder::geom::PartPlacement;
using brunvalder::geom::Quat;
using brunvalder::geom::Vec3;

namespace {

// With the default placement, hand positions can be compared directly with part positions in model
// space.
const PartPlacement kOrigin{};

// Rotation of a part applied to +Y.
Vec3 up_axis(const ModelPart& p) { return brunvalder::geom::rotate(p.rotation, Vec3{0, 1, 0}); }

}  // namespace

TEST(Equipment, HandPoses) {
  struct Case {
    uint8_t code, style;
    Vec3 right, left;
    uint8_t right_walk, left_walk;
  };
  // Breadth and height follow the style, depth does not. The hands in the second row are those of
  // the first with x times 1.28 and y times 0.94: 0.5 becomes 0.64 and 1.4 becomes 1.316. The
  // unknown code 99 gives the same pose as 14, with both arms rigid.
  const Case cases[] = {
      {0, 0, {-0.5f, 1.4f, 0.25f}, {0.5f, 1.42f, 0.22f}, 3, 7},
      {2, 1, {-0.64f, 1.316f, 0.25f}, {0.64f, 1.3348f, 0.22f}, 3, 3},
      // The bow and crossbow hands keep their x whatever the breadth.
      {3, 1, {-0.12f, 1.739f, 0.25f}, {0.4352f, 1.739f, 0.62f}, 5, kNoArmLimb},
      {4, 2, {-0.12f, 1.782f, 0.3f}, {0.16f, 1.782f, 0.62f}, 5, kNoArmLimb},
      {6, 2, {-0.4032f, 2.695f, -0.05f}, {0.3528f, 1.54f, 0.25f}, 4, 7},
      {8, 0, {-0.42f, 1.5f, 0.25f}, {0.45f, 1.35f, 0.15f}, 6, 7},
      {11, 0, {-0.42f, 1.5f, 0.25f}, {0.45f, 1.35f, 0.15f}, kNoArmLimb, 7},
      {12, 0, {-0.3f, 1.6f, 0.55f}, {0.3f, 1.6f, 0.55f}, 3, 3},
      {13, 1, {-0.4864f, 1.457f, 0.45f}, {0.384f, 1.41f, 0.45f}, 3, 7},
      {14, 0, {-0.38f, 1.55f, 0.45f}, {0.3f, 1.5f, 0.45f}, kNoArmLimb, kNoArmLimb},
      {99, 0, {-0.38f, 1.55f, 0.45f}, {0.3f, 1.5f, 0.45f}, kNoArmLimb, kNoArmLimb},
  };
  for (const Case& c : cases) {
    const HandPose h = hand_pose(c.code, c.style);
    expect_near(h.right, c.right, 1e-6f);
    expect_near(h.left, c.left, 1e-6f);
    EXPECT_EQ(h.right_walk, c.right_walk) << int(c.code);
    EXPECT_EQ(h.left_walk, c.left_walk) << int(c.code);
  }
}

TEST(Equipment, BowSizeAndPlaceByStyle) {
  struct Case {
    uint8_t style;
    const char* mesh;
    float z;  // bow centre relative to the left hand
  };
  // The mesh name carries the bow's size, so a lookup by name also checks which size was built.
  // The larger bow of style 2 sits 0.2 further from the hand.
  for (const Case c : {Case{0, "f_bow0.75", -0.7f}, Case{1, "f_bow0.75", -0.7f},
                       Case{2, "f_bow0.95", -0.9f}}) {
    Bench t;
    build_humanoid(t.b, t.shapes, c.style, kOrigin, 3, 0);
    const auto bows = t.parts_on(t.mesh(c.mesh));
    ASSERT_EQ(bows.size(), 1u);
    const Vec3 g = hand_pose(3, c.style).left;
    expect_near(bows[0].position, g + Vec3{0, 0, c.z}, 1e-6f);
    EXPECT_EQ(bows[0].attach_kind, kAttachRoot);  // the left arm is rigid
    EXPECT_EQ(bows[0].material, 1);
  }
}

TEST(Equipment, ArrowMovesWithTheRightArmOnly) {
  Bench t;
  build_humanoid(t.b, t.shapes, 0, kOrigin, 3, 0);
  const HandPose h = hand_pose(3, 0);
  const auto rods = t.parts_on(t.shapes.thin_s);
  // The three rods share one mesh and are told apart by the order in which they are built, so
  // changing that order breaks the indices below.
  ASSERT_EQ(rods.size(), 3u);  // arrow, then the two halves of the string
  EXPECT_EQ(rods[0].attach_kind, kAttachLimb);
  EXPECT_EQ(rods[0].limb_index, 2u);
  // This is the arrow's far end, 0.25 ahead of the left hand. A rod is placed by its middle, hence
  // the average of the two ends below.
  const Vec3 nock = h.left + Vec3{0, 0, 0.25f};
  // The limb's frame is the model frame shifted to the shoulder.
  const Vec3 shoulder = t.b.limbs[2].position;
  expect_near(rods[0].position + shoulder, (h.right + nock) * 0.5f, 1e-6f);
  EXPECT_EQ(rods[1].attach_kind, kAttachRoot);
  EXPECT_EQ(rods[2].attach_kind, kAttachRoot);
}

TEST(Equipment, CrossbowIsBuiltOnTheRightArm) {
  Bench t;
  build_humanoid(t.b, t.shapes, 0, kOrigin, 4, 0);
  const brunvalder::geom::MeshIndex xbow = t.mesh("f_xbow");
  size_t on_arm = 0;
  for (const ModelPart& p : t.b.parts) {
    // The crossbow's parts have no marker of their own, so they are recognised by mesh and
    // material: the bow mesh, thin rods in material 12 for the strings, and a box in material 1
    // for the stock.
    const bool crossbow = p.mesh_index == xbow || (p.material == 12 && p.mesh_index == t.shapes.thin_s) ||
                          (p.mesh_index == t.shapes.rbox && p.material == 1);
    if (!crossbow) continue;
    EXPECT_EQ(p.attach_kind, kAttachLimb);
    EXPECT_EQ(p.limb_index, 2u);
    ++on_arm;
  }
  // The count matters as much as the checks in the loop, which would pass unnoticed if the filter
  // matched nothing.
  EXPECT_EQ(on_arm, 4u);  // stock, bow, two strings
}

TEST(Equipment, OrcAxeHasAMirroredSecondHead) {
  Bench t;
  build_humanoid(t.b, t.shapes, 1, kOrigin, 1, 0);
  const auto heads = t.parts_on(t.mesh("f_axehead"));
  ASSERT_EQ(heads.size(), 2u);
  EXPECT_EQ(heads[0].position, heads[1].position);
  EXPECT_EQ(heads[0].rotation, heads[1].rotation);
  EXPECT_EQ(heads[0].scale, (Vec3{0.78f, 0.78f, 0.78f}));
  // The second head differs from the first only in the sign of its z scale. That makes it a
  // mirrored part, whose winding has to be swapped when it is flattened or merged.
  EXPECT_EQ(heads[1].scale, (Vec3{0.78f, 0.78f, -0.78f}));
  Bench h;
  build_humanoid(h.b, h.shapes, 0, kOrigin, 1, 0);
  const auto one = h.parts_on(h.mesh("f_axehead"));
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].scale, (Vec3{0.62f, 0.62f, 0.62f}));
}

TEST(Equipment, BannerFlagSwaysOnItsOwnLimb) {
  Bench t;
  build_humanoid(t.b, t.shapes, 0, kOrigin, 11, 0);
  // Two legs, the flag and the left arm make four. The flag takes index 2, where other poses have
  // the right arm, because that arm is rigid here.
  ASSERT_EQ(t.b.limbs.size(), 4u);
  const auto& flag_limb = t.b.limbs[2];
  EXPECT_EQ(flag_limb.limb_kind, 0);
  EXPECT_EQ(flag_limb.swing_axis, (Vec3{0, 1, 0}));
  EXPECT_EQ(flag_limb.rate, 1.3f);
  EXPECT_EQ(flag_limb.amplitude, 0.18f);
  // The pivot lies on the pole, 2.88 above the right hand. The flag's own position is then given
  // relative to this pivot.
  expect_near(flag_limb.position, hand_pose(11, 0).right + Vec3{0, 2.88f, 0}, 1e-6f);
  const auto flags = t.parts_on(t.mesh("f_flag"));
  ASSERT_EQ(flags.size(), 1u);
  EXPECT_EQ(flags[0].attach_kind, kAttachLimb);
  EXPECT_EQ(flags[0].limb_index, 2u);
  EXPECT_EQ(flags[0].position, (Vec3{0, 0, -0.03f}));
  EXPECT_EQ(flags[0].material, 5);
  // The pole is rigid with the body: the right arm has no limb.
  EXPECT_EQ(t.parts_on(t.shapes.thin_s)[0].attach_kind, kAttachRoot);
}

TEST(Equipment, EmptyHandsAddNothing) {
  Bench t;
  build_humanoid(t.b, t.shapes, 0, kOrigin, 14, 0);
  const HandPose h = hand_pose(14, 0);
  // The last hand ball of each arm sits at its target; nothing follows but the pads.
  const auto balls = t.parts_on(t.shapes.ball_s);
  size_t hands = 0;
  for (const ModelPart& p : balls)
    if (p.scale == uniform(0.085f) && (p.position == h.right || p.position == h.left)) ++hands;
  EXPECT_EQ(hands, 2u);
  // The two limbs left are the legs.
  EXPECT_EQ(t.b.limbs.size(), 2u);
  EXPECT_EQ(t.b.parts.size(), 35u);
}

TEST(Equipment, SpearHeadAndHarpoonBarbs) {
  Bench t;
  build_humanoid(t.b, t.shapes, 0, kOrigin, 6, 0);
  const auto blades = t.parts_on(t.shapes.blade);
  ASSERT_EQ(blades.size(), 1u);
  const Vec3 g = hand_pose(6, 0).right;
  // These are the ends of the shaft relative to the hand. Their difference (0, 0.85, 2.1) has a
  // length of about 2.27, so the shaft points along roughly (0, 0.38, 0.93).
  const Vec3 a = g + Vec3{0, -0.5f, -0.6f}, q = g + Vec3{0, 0.35f, 1.5f};
  const Vec3 d = (q - a) / brunvalder::geom::length(q - a);
  // The arm's limb frame is shifted but not turned, so directions need no conversion, unlike
  // positions.
  expect_near(up_axis(blades[0]), d, 1e-6f);
  EXPECT_NEAR(blades[0].scale.y, 0.42f, 1e-6f);
  EXPECT_EQ(blades[0].material, 3);
  // Two barbs pointing back and out to either side.
  std::vector<ModelPart> barbs;
  // The exact scale separates the barbs from other parts that use the same cone mesh.
  for (const ModelPart& p : t.parts_on(t.shapes.cone_s))
    if (p.scale == Vec3{0.03f, 0.18f, 0.03f}) barbs.push_back(p);
  ASSERT_EQ(barbs.size(), 2u);
  EXPECT_GT(up_axis(barbs[0]).x, 0.0f);
  EXPECT_LT(up_axis(barbs[1]).x, 0.0f);
  // A negative dot product means that the barb points back along the shaft, away from the blade.
  EXPECT_LT(brunvalder::geom::dot(up_axis(barbs[0]), d), 0.0f);
  // The glowing spear's head is in the warm light slot.
  Bench g7;
  build_humanoid(g7.b, g7.shapes, 2, kOrigin, 7, 0);
  // The same blade mesh is used, but in material 6 instead of 3.
  EXPECT_EQ(g7.parts_on(g7.shapes.blade)[0].material, 6);
}

TEST(Equipment, LancePointStartsAtTheTip) {
  Bench t;
  build_humanoid(t.b, t.shapes, 0, kOrigin, 13, 0);
  const Vec3 g = hand_pose(13, 0).right;
  const Vec3 a = g + Vec3{0, 0.05f, -0.8f}, tip = g + Vec3{0, 0.45f, 3.4f};
  const Vec3 u = (tip - a) / brunvalder::geom::length(tip - a);
  const Vec3 shoulder = t.b.limbs[2].position;
  // Without this flag the test would pass even if no cone had the expected scale.
  bool found = false;
  for (const ModelPart& p : t.parts_on(t.shapes.cone_s)) {
    if (p.scale != Vec3{0.06f, 0.4f, 0.06f}) continue;
    found = true;
    // The cone is 0.4 long and placed by its middle, so its centre lies 0.2 beyond the tip and its
    // base meets the end of the shaft. The shoulder is added to turn the limb's coordinates into
    // model space.
    expect_near(p.position + shoulder, tip + u * 0.2f, 1e-5f);
  }
  EXPECT_TRUE(found);
}

TEST(Equipment, Shields) {
  struct Case {
    uint8_t kind;
    size_t parts;
    uint8_t first_material;
  };
  // Kind 7 gives the same result as kind 2, so a kind without its own shape still gets a shield.
  for (const Case c : {Case{0, 3, 5}, Case{1, 3, 1}, Case{2, 2, 3}, Case{7, 2, 3}}) {
    Bench t;
    add_shield(t.b, t.shapes, c.kind, kOrigin, Vec3{1, 2, 3}, 1.28f);
    ASSERT_EQ(t.b.parts.size(), c.parts) << int(c.kind);
    EXPECT_EQ(t.b.parts[0].material, c.first_material);
    EXPECT_EQ(t.b.parts[0].position, (Vec3{1, 2, 3}));
    expect_near(up_axis(t.b.parts[0]), Vec3{-1, 0, 0}, 1e-6f);  // flat side facing ±x
  }
  Bench round;
  add_shield(round.b, round.shapes, 1, kOrigin, Vec3{}, 1.28f);
  // The last argument widens the shield: 0.45 * 1.28 = 0.576.
  EXPECT_NEAR(round.b.parts[0].scale.x, 0.576f, 1e-6f);
  expect_near(up_axis(round.b.parts[2]), Vec3{1, 0, 0}, 1e-6f);  // the spike points outward
  expect_near(round.b.parts[2].position, Vec3{0.08f, 0, 0});
}

TEST(Equipment, BackItems) {
  struct Case {
    uint8_t code;
    size_t parts;
  };
  // Codes 0 and 14 put nothing on the back, and the builder must then be left empty.
  for (const Case c : {Case{3, 4}, Case{4, 4}, Case{5, 1}, Case{6, 2}, Case{7, 1}, Case{9, 2},
                       Case{10, 1}, Case{12, 4}, Case{0, 0}, Case{14, 0}}) {
    Bench t;
    add_back_items(t.b, t.shapes, 1, kOrigin, c.code);
    EXPECT_EQ(t.b.parts.size(), c.parts) << int(c.code);
  }
  Bench q;  // the quiver does not follow the orc's proportions
  add_back_items(q.b, q.shapes, 1, kOrigin, 3);
  EXPECT_EQ(q.b.parts[0].position, (Vec3{0.18f, 1.85f, -0.34f}));
  Bench s;  // the sack does
  add_back_items(s.b, s.shapes, 2, kOrigin, 9);
  // Style 2 raises the sack by its height factor, 1.85 * 1.1 = 2.035, while x and z stay as they
  // are.
  EXPECT_EQ(s.b.parts[0].position, (Vec3{0.05f, 1.85f * 1.1f, -0.38f}));
  Bench basket;  // wide end up
  add_back_items(basket.b, basket.shapes, 0, kOrigin, 10);
  // The mesh's +Y must point almost straight down. The limit of -0.9 leaves room for a slight
  // tilt.
  EXPECT_LT(up_axis(basket.b.parts[0]).y, -0.9f);
}

TEST(Equipment, NamedMeshesComeFromTheirGenerators) {
  // The four figures share one library, and lookups go by name, so the order in which they are
  // built does not affect the checks.
  Bench t;
  build_humanoid(t.b, t.shapes, 2, kOrigin, 8, 0);   // crescent
  build_humanoid(t.b, t.shapes, 2, kOrigin, 10, 0);  // sickle
  build_humanoid(t.b, t.shapes, 0, kOrigin, 0, 0);   // heater shield
  build_humanoid(t.b, t.shapes, 2, kOrigin, 13, 0);  // leaf shield
  const auto& meshes = t.library.meshes;
  // The whole mesh is compared, so a change to a radius, the thickness, the angle or the number of
  // segments makes this fail.
  EXPECT_EQ(meshes[t.mesh("f_crescent")], brunvalder::geom::arc_blade_mesh(0.24f, 0.06f, 0.04f, 1.2f * brunvalder::geom::kPi, 12));
  EXPECT_EQ(meshes[t.mesh("f_sickle")], brunvalder::geom::arc_blade_mesh(0.32f, 0.08f, 0.04f, 1.1f * brunvalder::geom::kPi, 12));
  EXPECT_EQ(meshes[t.mesh("f_shield_h")].triangle_count(), 28u);  // 7 edges × 4
  // The leaf shield follows the same count: 8 edges × 4 = 32.
  EXPECT_EQ(meshes[t.mesh("f_shield_e")].triangle_count(), 32u);
}
