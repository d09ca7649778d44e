// Kinds 18 and 19: bearers and guns.
#include <gtest/gtest.h>

#include <cmath>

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

// Checks models that join parts of their own with a humanoid figure, by building the same figure
// alone and comparing it part by part and limb by limb. On the guns the figure comes last, so its
// limb indices are shifted by the limbs the gun already has; on the shield weaver it comes first
// and the ward ring follows. Both builds must use the same bench, because mesh indices can be
// compared only within one library. The remaining checks address a gun's own parts by fixed index.
ModelBuilder figure_alone(Bench& bench, uint8_t style, const PartPlacement& at, uint8_t equipment) {
  ModelBuilder b = bench.builder();
  build_humanoid(b, bench.meshes(), style, at, equipment, 0);
  return b;
}

// The last figure.parts.size() parts of `model` are that figure's, on limbs from `limbs` on.
void expect_trailing_figure(const ModelBuilder& model, const ModelBuilder& figure, size_t limbs) {
  // Keeps the unsigned subtraction below from wrapping. A failed ASSERT leaves just this helper,
  // and the calling test goes on.
  ASSERT_GE(model.parts.size(), figure.parts.size());
  const size_t at = model.parts.size() - figure.parts.size();
  for (size_t i = 0; i < figure.parts.size(); ++i) {
    geom::ModelPart expected = figure.parts[i];
    // Parts on the root keep their index; only those on limbs move. With one gun limb in front,
    // the figure's limb 0 becomes limb 1.
    if (expected.attach_kind == geom::kAttachLimb) expected.limb_index += limbs;
    EXPECT_EQ(model.parts[at + i], expected) << i;
  }
  ASSERT_EQ(model.limbs.size(), limbs + figure.limbs.size());
  for (size_t i = 0; i < figure.limbs.size(); ++i) EXPECT_EQ(model.limbs[limbs + i], figure.limbs[i]);
}

TEST(Bearers, BannerAndDrumAreTheFigureAlone) {
  // Indexed by style: the banner bearer has equipment 11, the drummer 12.
  const uint8_t kEquipment[2] = {11, 12};
  for (uint8_t style = 0; style < 2; ++style) {
    Bench bench;
    const ModelBuilder m = bench.unit(style, 18);
    const ModelBuilder fig =
        figure_alone(bench, style, PartPlacement{Vec3{}, 0.0f, 1.08f}, kEquipment[style]);
    EXPECT_EQ(m.parts, fig.parts);
    EXPECT_EQ(m.limbs, fig.limbs);
  }
}

TEST(Bearers, ShieldWeaversWardRingIsTheLastLimb) {
  Bench bench;
  const ModelBuilder m = bench.unit(2, 18);
  const ModelBuilder fig = figure_alone(bench, 2, PartPlacement{Vec3{}, 0.0f, 1.08f}, 8);
  // The figure is built before the ring, so its parts match without any shift of limb indices.
  for (size_t i = 0; i < fig.parts.size(); ++i) EXPECT_EQ(m.parts[i], fig.parts[i]);
  ASSERT_EQ(m.limbs.size(), fig.limbs.size() + 1);
  const geom::ModelLimb& ring = m.limbs.back();
  // The figure's scale of 1.08 applies to the ring as well: 1.6 × 1.08 = 1.728.
  expect_near(ring.position, Vec3{0.0f, 1.728f, 0.0f}, 1e-6f);
  EXPECT_EQ(ring.rate, 0.9f);
  EXPECT_EQ(ring.amplitude, 0.0f);
  ASSERT_EQ(m.parts.size(), fig.parts.size() + 4);
  const size_t first = fig.parts.size();
  EXPECT_EQ(m.parts[first].material, 6);
  // 1.5 × 1.08 = 1.62 across and 0.6 × 1.08 = 0.648 in height.
  expect_near(m.parts[first].scale, Vec3{1.62f, 0.648f, 1.62f}, 1e-6f);
  for (int k = 0; k < 3; ++k) {
    const geom::ModelPart& shard = m.parts[first + 1 + k];
    const float a = geom::kTau * static_cast<float>(k) / 3.0f;
    EXPECT_EQ(shard.mesh_index, bench.named("f_ward"));
    EXPECT_EQ(shard.limb_index, m.limbs.size() - 1);
    EXPECT_NEAR(geom::length(shard.position), 1.62f, 1e-5f);  // radius 1.5 at scale 1.08
    expect_near(shard.position, Vec3{1.62f * std::cos(a), 0.0f, 1.62f * std::sin(a)}, 1e-5f);
    // A turn by −a about y takes +x to (cos a, 0, sin a), the direction in which the shard stands,
    // so the shards face outwards alike.
    expect_near(shard.rotation, rot_y(-a) * rot_z(geom::kHalfPi));
  }
}

TEST(Guns, BombardBarrelBandsAndGunner) {
  Bench bench;
  const ModelBuilder m = bench.unit(0, 19);
  // A full quarter turn would lay the barrel level along +z; 0.18 less lifts the muzzle by about
  // 10°.
  const geom::Quat raised = rot_x(geom::kHalfPi - 0.18f);
  EXPECT_EQ(m.parts[20].mesh_index, bench.named("f_bombard"));
  expect_near(m.parts[20].rotation, raised);
  for (size_t i = 21; i < 24; ++i) expect_near(m.parts[i].rotation, raised);
  expect_near(m.parts[23].position, Vec3{0.0f, 2.438f, 2.6f});
  expect_near(m.parts[24].position, Vec3{0.0f, 1.75f, -1.1f});
  // The wheel at x −1.35 is built alone and compared whole; its nine parts are 11 to 19 of the
  // gun.
  ModelBuilder wheel = bench.builder();
  add_wheel(wheel, bench.meshes(), PartPlacement{}, Vec3{-1.35f, 1.35f, 0.3f}, 1.35f, 0.25f);
  for (size_t i = 0; i < 9; ++i) EXPECT_EQ(m.parts[11 + i], wheel.parts[i]);
  // The bombard has no limbs of its own, so the gunner's limb indices stay as they are.
  expect_trailing_figure(
      m, figure_alone(bench, 0, PartPlacement{Vec3{1.9f, 0.0f, -1.8f}, 0.4f, 0.85f}, 14), 0);

  const size_t meshes = bench.library.meshes.size();
  bench.unit(0, 19);
  EXPECT_EQ(bench.library.meshes.size(), meshes);  // "f_bombard" is reused
  // Nine bands (two repeated points skipped; the pointed breech band halved)
  // and one cap, deep in the bore.
  EXPECT_EQ(bench.library.meshes[m.parts[20].mesh_index].triangle_count(), 8u * 24u + 12u + 12u);
}

TEST(Guns, RockThrowerArmRocksAboutTheAxle) {
  Bench bench;
  const ModelBuilder m = bench.unit(1, 19);
  const geom::ModelLimb& arm = m.limbs[0];
  EXPECT_EQ(arm.position, (Vec3{0.0f, 3.6f, 0.2f}));
  EXPECT_EQ(arm.swing_axis, (Vec3{1.0f, 0.0f, 0.0f}));
  EXPECT_EQ(arm.rate, 0.7f);
  EXPECT_EQ(arm.amplitude, 0.55f);
  EXPECT_EQ(arm.turret, 0);
  // The frame stays fixed while the arm rocks. Part 37 among it sits halfway between its beam's
  // ends: (1.2 + 1) / 2 = 1.1, (1 + 3.6) / 2 = 2.3 and (−1.4 + 0.2) / 2 = −0.6.
  for (size_t i = 0; i < 42; ++i) EXPECT_EQ(m.parts[i].attach_kind, geom::kAttachRoot) << i;
  for (size_t i = 42; i < 47; ++i) EXPECT_EQ(m.parts[i].limb_index, 0u) << i;
  EXPECT_EQ(m.parts[42].mesh_index, bench.named("f_limb0.65"));
  // Half a turn about x points the part's y axis straight down.
  expect_near(m.parts[44].rotation, rot_x(-geom::kPi));
  EXPECT_EQ(m.parts[46].mesh_index, bench.prims().rocks[2]);
  EXPECT_EQ(m.parts[46].material, 0);
  // Frame beams meet at the axle ends: +x rear beam from (1.2, 1, −1.4) to (1, 3.6, 0.2).
  expect_near(m.parts[37].position, Vec3{1.1f, 2.3f, -0.6f});
  // The loader has legs of his own after the arm's limb.
  expect_trailing_figure(
      m, figure_alone(bench, 1, PartPlacement{Vec3{-2.2f, 0.0f, -2.0f}, 0.6f, 0.85f}, 14), 1);
  // The arm holds limb 0, so the loader's legs follow as limbs 1 and 2.
  EXPECT_EQ(m.limbs[1].limb_kind, 1);
  EXPECT_EQ(m.limbs[2].limb_kind, 2);
}

TEST(Guns, StarBallistaTurnsOnATurret) {
  Bench bench;
  const ModelBuilder m = bench.unit(2, 19);
  const geom::ModelLimb& top = m.limbs[0];
  EXPECT_EQ(top.position, (Vec3{0.0f, 2.3f, 0.0f}));
  EXPECT_EQ(top.turret, 1);
  EXPECT_EQ(top.rate, 0.4f);
  EXPECT_EQ(top.amplitude, 0.15f);
  EXPECT_EQ(m.parts[37].mesh_index, bench.named("f_bpost"));
  // These five parts, the bow among them, turn with the turret limb.
  for (size_t i = 38; i < 43; ++i) EXPECT_EQ(m.parts[i].limb_index, 0u) << i;
  const geom::ModelPart& bow = m.parts[39];
  EXPECT_EQ(bow.mesh_index, bench.named("f_ballista"));
  EXPECT_EQ(bench.library.meshes[bow.mesh_index],
            geom::arc_blade_mesh(2.4f, 0.22f, 0.14f, 7.0f * geom::kPi / 10.0f, 20));
  // The arc spans 7π/10, which leaves 3π/10 of a half turn. Turning it first by half of that,
  // 3π/20, centres the bow, and the quarter turn about x then lays it flat.
  expect_near(bow.rotation, rot_x(geom::kHalfPi) * rot_z(3.0f * geom::kPi / 20.0f));
  EXPECT_EQ(m.parts[41].mesh_index, bench.meshes().blade);
  EXPECT_EQ(m.parts[41].material, 6);
  expect_trailing_figure(
      m, figure_alone(bench, 2, PartPlacement{Vec3{1.8f, 0.0f, -2.0f}, 0.5f, 0.85f}, 14), 1);
}

}  // namespace
}  // namespace brunvalder::designs
