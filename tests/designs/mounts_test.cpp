// Mounts, rider seats and the falconer's falcon.
#include "designs/mounts.h"

#include <gtest/gtest.h>

#include "designs/build_kit.h"
#include "designs/humanoid.h"
#include "unit_model_bench.h"

namespace brunvalder::designs {
namespace {

using geom::ModelBuilder;
using geom::PartPlacement;
using geom::Vec3;
using model_bench::Bench;
using model_bench::expect_near;

// Builds mounted units through a Bench and compares parts, limbs and placements with fixed numbers
// or with assemblies built separately on the same mesh library. Parts are picked by index, so the
// tests also pin the build order: mount and saddle first, then the rider, then the horse's
// barding. Limbs follow the same order, with the mount's four legs ahead of the rider's. The
// falconer is the exception: she walks, so her figure comes first and the falcon follows on its
// own limb.
struct SeatCase {
  uint8_t style, kind;
  Vec3 seat;
  float scale;
  size_t mount_parts;
};

const SeatCase kSeats[] = {
    {0, 1, {0.0f, 0.49042f, -0.062f}, 0.527f, 55},  // Kundschafter
    {1, 1, {0.0f, 0.11815f, -0.085f}, 0.612f, 48},  // Wolfsläufer
    {0, 4, {0.0f, 0.791f, -0.1f}, 0.92f, 55},       // Panzerreiter
    {1, 4, {0.0f, 0.4508f, -0.115f}, 1.058f, 51},   // Keilerreiter
    {2, 4, {0.0f, 0.79f, -0.1f}, 0.92f, 67},        // Hirschritter
};

TEST(Mounts, RiderSitsOnTheSeatOfItsMount) {
  for (const SeatCase& c : kSeats) {
    // Failures carry style and kind as one number, for example 104 for style 1, kind 4.
    SCOPED_TRACE(int(c.style) * 100 + c.kind);
    const MountedUnit* u = mounted_unit(c.style, c.kind);
    ASSERT_NE(u, nullptr);
    const PartPlacement seat =
        rider_placement(mount_placement(u->mount), u->mount, u->drop, u->size);
    expect_near(seat.position, c.seat, 1e-6f);
    EXPECT_NEAR(seat.scale, c.scale, 1e-6f);
    EXPECT_EQ(seat.yaw, 0.0f);

    // The model's figure is exactly a seated figure at that seat, after the mount.
    Bench bench;
    const ModelBuilder model = bench.unit(c.style, c.kind);
    ModelBuilder alone = bench.builder();
    // Built through the same bench, so both builders use one mesh library and mesh indices can be
    // compared directly.
    build_humanoid(alone, bench.meshes(), c.style, seat, u->equipment, 1);
    // At least, not exactly: kind 4 of style 0 adds two barding parts after the rider. The
    // assertion also keeps the indexing below in bounds.
    ASSERT_GE(model.parts.size(), c.mount_parts + alone.parts.size());
    for (size_t i = 0; i < alone.parts.size(); ++i) {
      geom::ModelPart expected = alone.parts[i];
      // The mount's legs hold limbs 0 to 3, so the rider's limb 0 becomes limb 4. Parts on the
      // root keep their index.
      if (expected.attach_kind == geom::kAttachLimb) expected.limb_index += 4;
      EXPECT_EQ(model.parts[c.mount_parts + i], expected) << i;
    }
    EXPECT_EQ(model.limbs.size(), 4 + alone.limbs.size());
  }
}

TEST(Mounts, RiderTableAgreesWithTheUnitFigures) {
  // The rider's equipment is available both from the mount table and from unit_figure; a change to
  // one without the other fails here.
  for (const MountedUnit& u : kMountedUnits) {
    const std::optional<UnitFigure> f = unit_figure(u.style, u.kind);
    ASSERT_TRUE(f.has_value());
    EXPECT_TRUE(f->rider);
    EXPECT_EQ(f->equipment, u.equipment);
    EXPECT_EQ(f->seated, 1);
  }
  EXPECT_EQ(mounted_unit(2, 1), nullptr);  // the falconer walks
}

TEST(Mounts, ScoutHorseLegsStandAtItsScale) {
  Bench bench;
  const ModelBuilder b = bench.unit(0, 1);
  expect_near(b.limbs[0].position, Vec3{0.1488f, 0.8897f, 0.3844f}, 1e-6f);
  // The four legs must be the first limbs, in the order of the walk kinds table.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(b.limbs[i].limb_kind, kQuadrupedWalkKinds[i]);
  EXPECT_EQ(b.parts[9].mesh_index, bench.meshes().frust_s);  // hoof, second slot
  EXPECT_EQ(b.parts[9].material, 2);
}

TEST(Mounts, HorseHeadManeTailAndSaddle) {
  Bench bench;
  const ModelBuilder b = bench.unit(0, 4);  // the horse at scale 1
  // The indices below follow the order in which the horse is built, so inserting a part earlier
  // shifts all later checks.
  const auto& p = b.parts;
  expect_near(p[32].position, Vec3{0.0f, 1.7f, 0.8f});       // neck start ball
  expect_near(p[33].position, Vec3{0.0f, 2.47f, 1.17f});     // neck end ball
  expect_near(p[34].position, Vec3{0.0f, 2.47f, 1.38f});     // head
  expect_near(p[34].rotation, rot_x(0.75f));
  expect_near(p[36].position, Vec3{0.08f, 2.73f, 1.22f});    // ear +x
  expect_near(p[37].position, Vec3{0.11f, 2.55f, 1.42f});    // eye +x
  EXPECT_EQ(p[37].material, 2);
  expect_near(p[38].position, Vec3{-0.08f, 2.73f, 1.22f});   // ear −x
  expect_near(p[38].rotation, rot_z(0.2f));
  // Six mane tufts in the second slot from (0, 2.03, 0.7) to (0, 2.75, 1.12).
  expect_near(p[40].position, Vec3{0.0f, 2.03f, 0.7f});
  expect_near(p[45].position, Vec3{0.0f, 2.75f, 1.12f});
  // The mane fills parts 40 to 45, and the tail starts directly after it at 46.
  for (size_t i = 40; i < 46; ++i) {
    EXPECT_EQ(p[i].material, 2);
    EXPECT_EQ(p[i].mesh_index, bench.meshes().sph_s);
  }
  // Hanging tail, slot 2, then the saddle.
  expect_near(p[47].position, Vec3{0.0f, 1.8f, -0.98f});
  expect_near(p[51].position, Vec3{0.0f, 0.9f, -1.28f});
  EXPECT_EQ(p[51].material, 2);
  // The height works out to 1.8352. The saddle takes parts 52 to 54, which makes the 55 mount
  // parts listed in kSeats.
  expect_near(p[52].position, Vec3{0.0f, 1.55f + 0.62f * 0.46f, -0.05f});
  EXPECT_EQ(p[52].material, 5);
  EXPECT_EQ(p[53].mesh_index, bench.meshes().rbox);
  expect_near(p[54].position, Vec3{0.0f, 1.55f + 1.08f * 0.46f, 0.22f});
  // Barding after the rider: chanfron and caparison.
  const size_t n = p.size();
  // Counted from the end, because the rider's parts lie between the saddle and the barding.
  expect_near(p[n - 2].position, Vec3{0.0f, 2.5f, 1.37f});
  EXPECT_EQ(p[n - 2].material, 3);
  expect_near(p[n - 1].scale, Vec3{0.45f, 0.4f, 1.12f});
  EXPECT_EQ(p[n - 1].material, 5);
}

TEST(Mounts, StagWearsAntlersInsteadOfAMane) {
  Bench bench;
  const ModelBuilder b = bench.unit(2, 4);
  const auto& p = b.parts;
  // Beam +x from just outside the ear: (0.1, H + 1.18, 1.22 L).
  expect_near(p[41].position, Vec3{0.1f, 2.78f, 1.22f * 0.92f});
  // The factor 0.92 is the stag's L, so the z value here is 0.9384.
  expect_near(p[42].position, Vec3{0.55f, 3.6f, 1.02f * 0.92f});
  EXPECT_EQ(p[40].mesh_index, bench.named(geom::strut_mesh_name(geom::strut_ratio(0.045f, 0.025f))));
  // −x beam mirrored.
  expect_near(p[50].position, Vec3{-0.1f, 2.78f, 1.22f * 0.92f});
  // Six struts of three parts each replace the six mane tufts. That moves the tail from part 46 on
  // the horse to 58 here, and the total from 55 to 55 - 6 + 18 = 67.
  for (size_t i = 40; i < 58; ++i) EXPECT_EQ(p[i].material, 12);
  EXPECT_EQ(p[58].material, 2);  // the tail follows the six antler struts
}

TEST(Mounts, BoarHeadIsThePigsAtTheBoarsScale) {
  Bench bench;
  const ModelBuilder boar = bench.unit(1, 4);
  ModelBuilder pig = bench.builder();
  build_pig(pig, bench.meshes(), PartPlacement{Vec3{}, 0.0f, 1.15f}, 2, 4);
  ASSERT_EQ(pig.parts.size(), 48u);
  // No offset is needed: the pig's body and legs open the boar's lists, so even limb indices match
  // unchanged.
  for (size_t i = 0; i < 48; ++i) EXPECT_EQ(boar.parts[i], pig.parts[i]) << i;
  ASSERT_GE(boar.limbs.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(boar.limbs[i], pig.limbs[i]);
  EXPECT_EQ(boar.parts[48].material, 5);  // saddle blanket follows
}

TEST(Mounts, WolfHasTheCanineHeadAndARaisedTail) {
  Bench bench;
  const ModelBuilder wolf = bench.unit(1, 1);
  const MountParams& a = mounted_unit(1, 1)->mount;
  ModelBuilder ref = bench.builder();
  // Taken from the mount table rather than typed in, so the reference follows changes to the
  // wolf's measurements.
  const QuadrupedShape shape{a.H, a.W, a.T, a.L, a.body_slot, a.feet, a.second_slot};
  const PartPlacement at = mount_placement(a);
  add_quadruped(ref, bench.meshes(), at, shape);
  add_canine_head(ref, bench.meshes(), at, shape);
  add_canine_tail(ref, bench.meshes(), at, shape);
  // Body, head and tail make 45 parts; the saddle's three bring the wolf to the 48 in kSeats.
  ASSERT_EQ(ref.parts.size(), 45u);
  for (size_t i = 0; i < 45; ++i) EXPECT_EQ(wolf.parts[i], ref.parts[i]) << i;
  // Tail tip (0, H + 0.15, −1.7 L) at the wolf's scale 0.85.
  expect_near(wolf.parts[44].position, Vec3{0.0f, 1.1f * 0.85f, -1.445f * 0.85f});
  EXPECT_EQ(wolf.parts[0].material, 0);
}

TEST(Mounts, FalconCirclesOnASpinLimb) {
  Bench bench;
  const ModelBuilder b = bench.unit(2, 1);
  // Only the counts are used, so it does not matter that this figure is built at scale 1.
  const model_bench::Counts fig = bench.figure(2, 3, 0);
  ASSERT_EQ(b.limbs.size(), fig.limbs + 1);
  const geom::ModelLimb& spin = b.limbs.back();
  EXPECT_EQ(spin.position, (Vec3{0.0f, 3.6f, 0.0f}));
  EXPECT_EQ(spin.swing_axis, (Vec3{0.0f, 1.0f, 0.0f}));
  EXPECT_EQ(spin.rate, 1.6f);
  EXPECT_EQ(spin.amplitude, 0.0f);  // spins, does not sway
  EXPECT_EQ(spin.limb_kind, 0);

  // The falcon's parts start where the figure's end.
  const size_t first = fig.parts;
  for (size_t i = first; i < b.parts.size(); ++i) {
    EXPECT_EQ(b.parts[i].attach_kind, geom::kAttachLimb);
    EXPECT_EQ(b.parts[i].limb_index, b.limbs.size() - 1);
  }
  expect_near(b.parts[first].position, Vec3{1.3f, 0.0f, 0.0f});  // body, 1.3 from the axis
  const geom::ModelPart& wing_l = b.parts[first + 3];
  const geom::ModelPart& wing_r = b.parts[first + 4];
  EXPECT_EQ(wing_l.mesh_index, bench.named("f_falcon_wing"));
  EXPECT_EQ(wing_r.mesh_index, wing_l.mesh_index);
  // The right wing reuses the left wing's mesh, mirrored by a scale of -1 along x.
  EXPECT_EQ(wing_r.scale, (Vec3{-1.0f, 1.0f, 1.0f}));
  expect_near(wing_r.position, Vec3{1.22f, 0.03f, 0.0f});
  expect_near(wing_r.rotation, rot_z(-0.25f));
  EXPECT_EQ(bench.library.meshes[wing_l.mesh_index].triangle_count(), 5u * 4u);
}

}  // namespace
}  // namespace brunvalder::designs
