// The helpers the building recipes share: battlements, palisades, gabled
// roofs, barrels, baskets, flags, the composed turns and the named blades.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "designs/building_builder.h"
#include "designs/design_test_util.h"

using namespace brunvalder::designs;
using namespace brunvalder::designs::testing;
using brunvalder::geom::kAttachLimb;
using brunvalder::geom::kAttachRoot;
using brunvalder::geom::ModelPart;
using brunvalder::geom::PartPlacement;
using brunvalder::geom::Quat;
using brunvalder::geom::Vec3;

namespace {

std::vector<Vec3> positions(const std::vector<ModelPart>& parts) {
  std::vector<Vec3> out;
  for (const ModelPart& p : parts) out.push_back(p.position);
  return out;
}

}  // namespace

// The totals follow from n steps along the width and m along the depth: the front and back rows
// hold 2(n + 1) blocks with the corners, the sides 2(m − 1) between them. For n = 3, m = 2 that is
// 8 + 2 = 10.
TEST(PostRow, BlockCountsAndCorners) {
  struct Case {
    float width, depth, size;
    size_t blocks, front_back, sides;
  };
  const Case cases[] = {
      {4.4f, 2.2f, 0.6f, 10, 8, 2},   // n = 3, m = 2
      {16.0f, 16.0f, 0.7f, 44, 24, 20},  // n = m = 11
      {7.0f, 7.0f, 0.7f, 20, 12, 8},  // n = m = 5
      {1.0f, 1.0f, 0.7f, 8, 6, 2},    // both floored to the minimum of 2
  };
  for (const Case& c : cases) {
    Bench t;
    add_post_row(t.b, t.shapes.cube, PartPlacement{}, {1.0f, -2.0f}, 3.0f, c.width, c.depth, c.size);
    ASSERT_EQ(t.b.parts.size(), c.blocks) << c.width << " x " << c.depth;
    size_t front_back = 0, sides = 0;
    for (const ModelPart& p : t.b.parts) {
      EXPECT_EQ(p.mesh_index, t.shapes.cube);
      EXPECT_EQ(p.material, 0);
      EXPECT_EQ(p.scale, (Vec3{c.size, c.size, c.size}));
      EXPECT_EQ(p.rotation, Quat{});
      // A block's position is its centre, so blocks resting on base 3 sit half their size higher,
      // for example at 3.3 for size 0.6.
      EXPECT_FLOAT_EQ(p.position.y, 3.0f + c.size / 2.0f);
      // The row is centred on (1, −2), so adding 2 to z and taking 1 from x gives offsets from the
      // centre. A corner lies on both edges; the z test decides first and counts it as front or
      // back, which is why the sides number only 2(m − 1).
      const bool on_z_edge = std::fabs(std::fabs(p.position.z + 2.0f) - c.depth / 2.0f) < 1e-5f;
      const bool on_x_edge = std::fabs(std::fabs(p.position.x - 1.0f) - c.width / 2.0f) < 1e-5f;
      EXPECT_TRUE(on_z_edge || on_x_edge);
      (on_z_edge ? front_back : sides) += 1;
    }
    EXPECT_EQ(front_back, c.front_back);
    EXPECT_EQ(sides, c.sides);
    // No two blocks at one spot: the corners come from the front and back rows only.
    std::set<std::pair<float, float>> spots;
    for (const ModelPart& p : t.b.parts) spots.insert({p.position.x, p.position.z});
    EXPECT_EQ(spots.size(), c.blocks);
  }
}

// Pins the build order as well as the places: along x from −2.2 to 2.2 in three steps, the +z
// block before the −z one, then the side blocks, +x first. Base 5.9 plus half of 0.6 gives y 6.2,
// and z is 8.5 ± 1.1.
TEST(PostRow, GatehouseBlocksInOrder) {
  Bench t;
  add_post_row(t.b, t.shapes.cube, PartPlacement{}, {0.0f, 8.5f}, 5.9f, 4.4f, 2.2f, 0.6f);
  const float y = 6.2f;
  const std::vector<Vec3> expected = {
      {-2.2f, y, 9.6f},          {-2.2f, y, 7.4f},          {-2.2f + 4.4f / 3, y, 9.6f},
      {-2.2f + 4.4f / 3, y, 7.4f}, {-2.2f + 8.8f / 3, y, 9.6f}, {-2.2f + 8.8f / 3, y, 7.4f},
      {2.2f, y, 9.6f},           {2.2f, y, 7.4f},           {2.2f, y, 8.5f},
      {-2.2f, y, 8.5f}};
  const std::vector<Vec3> got = positions(t.b.parts);
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i) expect_near(got[i], expected[i], 1e-5f);
}

TEST(Palisade, GapAroundTheFront) {
  // The gap lies around index 0 and wraps, so 33 drops out beside 1. With 34 stakes the step is
  // 0.185 rad: one step is within half of the 0.7 opening, two steps (0.370) are past 0.35. An
  // opening of 0 keeps even stake 0.
  struct Case {
    float radius, height;
    uint32_t count;
    float opening;
    std::vector<uint32_t> left_out;
  };
  const Case cases[] = {
      {9.6f, 5.0f, 34, 0.7f, {0, 1, 33}},
      {7.6f, 3.4f, 30, 0.8f, {0, 1, 29}},
      {9.6f, 5.0f, 34, 0.0f, {}},
  };
  for (const Case& c : cases) {
    Bench t;
    add_palisade_ring(t.b, t.shapes.cyl_s, t.shapes.cone_s, PartPlacement{}, c.radius, c.height,
                      c.count, c.opening);
    // Each stake that is built adds two parts, so 34 stakes with three left out give 62.
    EXPECT_EQ(t.b.parts.size(), 2 * (c.count - c.left_out.size())) << c.count;
    for (uint32_t i = 0; i < c.count; ++i) {
      const bool out = std::find(c.left_out.begin(), c.left_out.end(), i) != c.left_out.end();
      EXPECT_EQ(palisade_gap(i, c.count, c.opening), out) << i;
    }
  }
}

TEST(Palisade, StakesAndTips) {
  Bench t;
  add_palisade_ring(t.b, t.shapes.cyl_s, t.shapes.cone_s, PartPlacement{}, 9.6f, 5.0f, 34, 0.7f);
  // The first stake built is stake 2; sin(…) · 43758.547 is −23124.434 there
  // and fract takes it with floor.
  EXPECT_EQ(palisade_stake_height(2, 9.6f, 5.0f), 5.0996094f);
  const ModelPart& stake = t.b.parts[0];
  const ModelPart& tip = t.b.parts[1];
  // Stake angles start a quarter turn on, so index 0, the middle of the gap, faces +z.
  const float a = 2.0f / 34.0f * brunvalder::geom::kTau + brunvalder::geom::kHalfPi;
  EXPECT_EQ(stake.mesh_index, t.shapes.cyl_s);
  EXPECT_EQ(tip.mesh_index, t.shapes.cone_s);
  EXPECT_EQ(stake.material, 1);
  EXPECT_EQ(tip.material, 1);
  // The stake's centre is at half its height, which puts its foot at 0. The tip is 0.8 long and
  // centred 0.4 above the stake's top, so the two meet without a gap.
  expect_near(stake.position, {9.6f * std::cos(a), 5.0996094f / 2.0f, 9.6f * std::sin(a)});
  EXPECT_EQ(stake.scale, (Vec3{0.38f, 5.0996094f, 0.38f}));
  expect_near(tip.position, {9.6f * std::cos(a), 5.0996094f + 0.4f, 9.6f * std::sin(a)});
  EXPECT_EQ(tip.scale, (Vec3{0.38f, 0.8f, 0.38f}));
  // Every stake stays within ±15 % of the height, the same index always alike.
  for (uint32_t i = 0; i < 200; ++i) {
    const float s = palisade_stake_height(i, 7.6f, 3.4f);
    EXPECT_GE(s, 0.85f * 3.4f);
    EXPECT_LE(s, 1.15f * 3.4f);
    EXPECT_EQ(s, palisade_stake_height(i, 7.6f, 3.4f));
  }
}

// Part order is slab at +x, slab at −x, gable at +z, gable at −z, ridge beam. The index checks
// below depend on it.
TEST(PitchedRoof, SlabsGablesAndRidge) {
  Bench t;
  const size_t meshes_before = t.library.meshes.size();
  add_pitched_roof(t.b, t.shapes.cube, PartPlacement{}, {1.0f, -0.5f}, 3.9f, 6.0f, 4.0f, 1.6f, 12);
  ASSERT_EQ(t.b.parts.size(), 5u);
  EXPECT_EQ(t.library.meshes.size(), meshes_before + 2);  // two new gable plates

  const float pitch = std::atan(1.6f / 3.0f);
  // The slab is measured along the slope: half the width plus 0.4 of overhang, divided by the
  // cosine of the pitch, here 3.4 / 0.882 = 3.853. In z it exceeds the depth of 4 by 0.6.
  const Vec3 slab{(3.0f + 0.4f) / std::cos(pitch), 0.22f, 4.6f};
  const auto& p = t.b.parts;
  EXPECT_EQ(p[0].material, 8);
  EXPECT_EQ(p[1].material, 8);
  // Each slab is centred halfway down its slope: 1.5 to either side of x = 1, and 0.8 above the
  // base of 3.9. The +x slab turns by −pitch so that it falls toward +x; the other one mirrors it.
  expect_near(p[0].position, {2.5f, 4.7f, -0.5f});
  expect_near(p[1].position, {-0.5f, 4.7f, -0.5f});
  expect_near(p[0].scale, slab);
  expect_near(p[0].rotation, rot_z(-pitch));
  expect_near(p[1].rotation, rot_z(pitch));
  // The gables stand upright at the two ends, apex at base + height.
  for (size_t g : {2u, 3u}) {
    EXPECT_EQ(p[g].material, 12);
    EXPECT_GE(p[g].mesh_index, meshes_before);
    EXPECT_FLOAT_EQ(p[g].position.z, g == 2 ? 1.5f : -2.5f);
    float top = -1e9f, bottom = 1e9f;
    // Measures the plate from its own vertices, turned and moved as the part says, because the
    // gable's shape is in the mesh and not in the part. The part's scale isn't applied here.
    for (const Vec3 v : t.library.meshes[p[g].mesh_index].positions) {
      const Vec3 w = brunvalder::geom::rotate(p[g].rotation, v) + p[g].position;
      top = std::max(top, w.y);
      bottom = std::min(bottom, w.y);
      EXPECT_NEAR(std::fabs(w.z - p[g].position.z), 0.1f, 1e-5f);  // 0.2 thick
    }
    EXPECT_NEAR(top, 3.9f + 1.6f, 1e-5f);
    EXPECT_NEAR(bottom, 3.9f, 1e-5f);
  }
  EXPECT_NE(p[2].mesh_index, p[3].mesh_index);
  EXPECT_EQ(p[4].material, 1);
  expect_near(p[4].position, {1.0f, 5.55f, -0.5f});
  EXPECT_EQ(p[4].scale, (Vec3{0.3f, 0.3f, 4.7f}));
  // A second roof makes two more plates of its own.
  add_pitched_roof(t.b, t.shapes.cube, PartPlacement{}, {1.0f, -0.5f}, 3.9f, 6.0f, 4.0f, 1.6f, 12);
  // Gable plates are added on every call, even for equal sizes, unlike the named blades, which are
  // looked up and reused.
  EXPECT_EQ(t.library.meshes.size(), meshes_before + 4);
}

TEST(BarrelsAndBaskets, PartsRelativeToTheirPoint) {
  Bench t;
  const Vec3 at{-4.4f, 0.0f, -0.8f};
  // Both stacks go into one bench, four parts each, so indices 0 to 3 are the first and 4 to 7 the
  // second. The last part of each shows the effect of the flag: material 16 with true, 1 with
  // false.
  add_post_stack(t.b, t.shapes.cyl_s, t.shapes.torus_s, PartPlacement{}, at, true);
  add_post_stack(t.b, t.shapes.cyl_s, t.shapes.torus_s, PartPlacement{}, at, false);
  ASSERT_EQ(t.b.parts.size(), 8u);
  EXPECT_EQ(t.b.parts[3].material, 16);  // the lid shows the brew
  EXPECT_EQ(t.b.parts[7].material, 1);
  expect_near(t.b.parts[2].position, at + Vec3{0.0f, 0.85f, 0.0f});
  EXPECT_EQ(t.b.parts[1].mesh_index, t.shapes.torus_s);

  Bench c;
  add_radial_cluster(c.b, c.shapes, PartPlacement{}, {2.8f, 0.0f, -1.3f});
  ASSERT_EQ(c.b.parts.size(), 7u);
  EXPECT_EQ(c.b.parts[0].mesh_index, c.shapes.frust_s);
  // Turning the up axis and expecting down proves that the piece is upside down without fixing
  // which half turn was used.
  expect_near(brunvalder::geom::rotate(c.b.parts[0].rotation, {0, 1, 0}), {0, -1, 0});
  for (int k = 0; k < 5; ++k) {
    const ModelPart& fruit = c.b.parts[2 + k];
    // Five steps of 1.26 make 6.3 rad, slightly more than a full turn, so the last gap is a little
    // narrower than the others. Using 2π/5 here would shift the later fruits.
    const float a = 1.26f * k;  // not 2π/5
    EXPECT_EQ(fruit.material, 11);
    expect_near(fruit.position, {2.8f + 0.22f * std::cos(a), 0.66f, -1.3f + 0.22f * std::sin(a)});
    expect_near(fruit.rotation, rot_y(a));
  }
}

TEST(BarrelsAndBaskets, HelpersFollowThePlacement) {
  Bench t;
  const PartPlacement p{{10.0f, 1.0f, 0.0f}, brunvalder::geom::kHalfPi, 2.0f};
  add_post_stack(t.b, t.shapes.cyl_s, t.shapes.torus_s, p, {1.0f, 0.0f, 0.0f}, false);
  // Yaw +π/2 turns +X toward −Z.
  expect_near(t.b.parts[0].position, {10.0f, 2.1f, -2.0f}, 1e-5f);
  expect_near(t.b.parts[0].scale, {0.9f, 2.2f, 0.9f});
  expect_near(t.b.parts[0].rotation, brunvalder::geom::quat_yaw(brunvalder::geom::kHalfPi));
}

TEST(Turns, ComposedRotations) {
  const Vec3 up{0, 1, 0};
  // rotZ(a) then rotX(b) applies the z turn first.
  const Vec3 v = brunvalder::geom::rotate(rot_z_then_x(0.35f, 0.5f), up);
  const Vec3 w = brunvalder::geom::rotate(rot_x(0.5f), brunvalder::geom::rotate(rot_z(0.35f), up));
  expect_near(v, w);
  // Outward tilt at 0° turns only about z, at 90° (almost) only about x.
  expect_near(outward_tilt(0.9f, 0.0f), rot_z(-0.9f));
  // In float the cosine of 90° isn't exactly zero, so a tiny turn about z remains and the check
  // needs its own tolerance.
  expect_near(outward_tilt(0.9f, deg(90.0f)), rot_x(0.9f), 1e-6f);
  for (const float d : {0.0f, 45.0f, 150.0f, 270.0f}) {
    const float t = deg(d);
    const Vec3 lean = brunvalder::geom::rotate(outward_tilt(0.7f, t), up);
    // The dot product with the outward direction at angle t is the sine of the tilt, sin 0.7 =
    // 0.644, when the lean is straight out. A tilt with the wrong sign would make it negative.
    EXPECT_GT(lean.x * std::cos(t) + lean.z * std::sin(t), 0.5f) << d;  // away from the centre
  }
}

TEST(FlagsAndLimbs, FlagHangsOnASwayLimbAndReturnsToTheRoot) {
  Bench t;
  add_flag(t.b, t.shapes, {0.0f, 17.0f, -1.5f}, 0.12f, 3.6f, {0.0f, 18.6f, -1.5f}, 1.1f, 1.2f, 2.0f);
  ASSERT_EQ(t.b.parts.size(), 2u);
  ASSERT_EQ(t.b.limbs.size(), 1u);
  EXPECT_EQ(t.b.parts[0].attach_kind, kAttachRoot);
  EXPECT_EQ(t.b.parts[0].scale, (Vec3{0.12f, 3.6f, 0.12f}));
  const auto& limb = t.b.limbs[0];
  EXPECT_EQ(limb.position, (Vec3{0.0f, 18.6f, -1.5f}));
  EXPECT_EQ(limb.swing_axis, (Vec3{0, 1, 0}));
  EXPECT_EQ(limb.rate, 1.1f);
  EXPECT_EQ(limb.amplitude, 0.25f);
  EXPECT_EQ(limb.phase, 0.0f);
  EXPECT_EQ(limb.turret, 0);
  EXPECT_EQ(limb.limb_kind, 0);
  const ModelPart& cloth = t.b.parts[1];
  EXPECT_EQ(cloth.attach_kind, kAttachLimb);
  EXPECT_EQ(cloth.material, 5);
  // The cloth's position is relative to the limb: half its height down and half its length back.
  // Its upper front edge is therefore on the limb's point, and the cloth swings about that edge.
  EXPECT_EQ(cloth.position, (Vec3{0.0f, -0.6f, -1.0f}));
  EXPECT_EQ(cloth.scale, (Vec3{0.06f, 1.2f, 2.0f}));
  // Without the return to the root, parts added after the flag would swing along with the cloth.
  EXPECT_TRUE(at_root(t.b));

  // Unlike the flag, these two helpers leave their new limb as the attach target, so a recipe has
  // to hang its parts next and return to the root itself. A spin limb has amplitude 0 and a turret
  // limb sets the turret mark.
  add_spin_limb(t.b, {1, 2, 3}, 0.4f);
  add_turret_limb(t.b, {0, 8.5f, 0});
  EXPECT_EQ(t.b.limbs[1].amplitude, 0.0f);
  EXPECT_EQ(t.b.limbs[1].rate, 0.4f);
  EXPECT_EQ(t.b.limbs[1].turret, 0);
  EXPECT_EQ(t.b.limbs[2].turret, 1);
  EXPECT_EQ(t.b.limbs[2].rate, 0.6f);
  EXPECT_EQ(t.b.limbs[2].amplitude, 0.6f);
  EXPECT_EQ(t.b.limb_index, 2u);  // the last limb stays the attach target
}

TEST(NamedBlades, MadeOnceAndFoundByName) {
  Bench t;
  const size_t before = t.library.meshes.size();
  const auto moon = moon_mesh(t.library);
  const auto blade = big_blade_mesh(t.library);
  EXPECT_EQ(t.library.meshes.size(), before + 2);
  // A repeated call has to return the same index and leave the mesh count alone, so several models
  // can share one blade.
  EXPECT_EQ(moon_mesh(t.library), moon);
  EXPECT_EQ(big_blade_mesh(t.library), blade);
  EXPECT_EQ(t.library.meshes.size(), before + 2);
  // Compares the whole mesh, so a change to any argument of the named shape shows up here.
  EXPECT_EQ(t.library.meshes[moon], brunvalder::geom::arc_blade_mesh(1.8f, 0.35f, 0.2f, 4.08407f, 18));
  EXPECT_EQ(t.library.meshes[blade],
            brunvalder::geom::arc_blade_mesh(2.5f, 0.45f, 0.18f, 2.8274333f, 18));
}
