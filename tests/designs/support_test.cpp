// Kinds 6 and 7: healers with their tokens, beast handlers on their wagon.
#include <gtest/gtest.h>

#include "designs/animals.h"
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

// The parts of `sub` appear in `model` from `at` on; limb indices shifted by `limbs`.
void expect_sub_assembly(const ModelBuilder& model, size_t at, const ModelBuilder& sub,
                         size_t limbs) {
  // Keeps the loop in bounds. A failed ASSERT leaves only this helper; the calling test runs on.
  ASSERT_LE(at + sub.parts.size(), model.parts.size());
  for (size_t i = 0; i < sub.parts.size(); ++i) {
    // A copy is shifted, because the sub-assembly was built alone and its limbs count from 0.
    geom::ModelPart expected = sub.parts[i];
    if (expected.attach_kind == geom::kAttachLimb) expected.limb_index += limbs;
    EXPECT_EQ(model.parts[at + i], expected) << i;
  }
  ASSERT_LE(limbs + sub.limbs.size(), model.limbs.size());
  // Limbs are compared unchanged; only their place in the list moves.
  for (size_t i = 0; i < sub.limbs.size(); ++i) EXPECT_EQ(model.limbs[limbs + i], sub.limbs[i]);
}

TEST(Healers, TheFigureComesFirstThenTheToken) {
  for (uint8_t style = 0; style < 3; ++style) {
    SCOPED_TRACE(int(style));
    Bench bench;
    const ModelBuilder m = bench.unit(style, 6);
    ModelBuilder fig = bench.builder();
    build_humanoid(fig, bench.meshes(), style, PartPlacement{Vec3{}, 0.0f, 1.05f}, 8, 0);
    // Both offsets are 0, since the figure opens the model. Parts after it are not looked at here.
    expect_sub_assembly(m, 0, fig, 0);
  }
}

TEST(Healers, Tokens) {
  Bench bench;
  const ModelBuilder satchel = bench.unit(0, 6);
  // The token follows the figure, so its parts are found from the end and the figure's part count
  // does not matter.
  const size_t n = satchel.parts.size();
  // Both cross bars glow and share one centre on the satchel's outer face.
  EXPECT_EQ(satchel.parts[n - 2].position, satchel.parts[n - 1].position);
  // The token scales with the healer's 1.05, which puts the centre at (0.4515, 1.365, -0.105).
  expect_near(satchel.parts[n - 1].position, Vec3{0.43f, 1.3f, -0.1f} * 1.05f);
  EXPECT_FLOAT_EQ(satchel.parts[n - 1].scale.x, 0.01f * 1.05f);
  EXPECT_EQ(satchel.parts[n - 1].material, 6);
  EXPECT_EQ(satchel.parts[n - 3].material, 12);

  const ModelBuilder skull = bench.unit(1, 6);
  expect_near(skull.parts.back().position, Vec3{0.34f, 1.25f, 0.1f} * 1.05f);
  EXPECT_EQ(skull.parts.back().mesh_index, bench.meshes().sph_s);

  const ModelBuilder halo = bench.unit(2, 6);
  const geom::ModelLimb& spin = halo.limbs.back();
  // The height is 3.55 * 1.05 = 3.7275.
  expect_near(spin.position, Vec3{0.0f, 3.7275f, 0.0f}, 1e-6f);
  EXPECT_EQ(spin.rate, 0.8f);
  EXPECT_EQ(spin.amplitude, 0.0f);
  const geom::ModelPart& ring = halo.parts.back();
  EXPECT_EQ(ring.limb_index, halo.limbs.size() - 1);
  // The ring sits exactly on the pivot, so the spin turns it in place.
  EXPECT_EQ(ring.position, Vec3{});
  expect_near(ring.scale, Vec3{0.32f, 0.4f, 0.32f} * 1.05f, 1e-6f);
}

TEST(BeastHandlers, EveryFactionSharesTheWagon) {
  Bench bench;
  const ModelBuilder humans = bench.unit(0, 7);
  ModelBuilder wheel = bench.builder();
  add_wheel(wheel, bench.meshes(), PartPlacement{}, Vec3{-1.8f, 1.0f, 1.8f}, 1.0f, 0.25f);
  // A wheel has nine parts, so the second one starts at 10 after one leading part and the first
  // wheel.
  for (size_t i = 0; i < 9; ++i) EXPECT_EQ(humans.parts[10 + i], wheel.parts[i]);  // second wheel
  for (const uint8_t style : {uint8_t{1}, uint8_t{2}}) {
    const ModelBuilder other = bench.unit(style, 7);
    // The first 37 parts must be identical for all three styles; each faction's own load starts at
    // part 37. One bench serves all three, so mesh indices are comparable.
    for (size_t i = 0; i < 37; ++i) EXPECT_EQ(other.parts[i], humans.parts[i]) << i;
  }
}

TEST(BeastHandlers, HoundCageWithTwoHoundsAndAWalkingHandler) {
  Bench bench;
  const ModelBuilder m = bench.unit(0, 7);
  // Bars: front row from x −1.4 in steps of 0.93, then back, +x and −x sides.
  expect_near(m.parts[37].position, Vec3{-1.4f, 2.6f, 2.2f});
  // The fourth bar lands at -1.4 + 3 * 0.93 = 1.39, not at 1.4.
  expect_near(m.parts[40].position, Vec3{1.39f, 2.6f, 2.2f});
  expect_near(m.parts[41].position, Vec3{-1.4f, 2.6f, -2.2f});
  expect_near(m.parts[45].position, Vec3{1.45f, 2.6f, -1.5f});
  // The last of sixteen bars: four per side fill parts 37 to 52, and the roof follows at 53.
  expect_near(m.parts[52].position, Vec3{-1.45f, 2.6f, 1.5f});
  EXPECT_EQ(m.parts[53].material, 8);  // roof
  // Both hounds go into one builder, so the second one's limbs already start at 4 and the
  // comparison needs no limb shift.
  ModelBuilder hounds = bench.builder();
  build_hound(hounds, bench.meshes(), PartPlacement{Vec3{-0.6f, 1.4f, 0.3f}, 0.0f, 1.4f});
  build_hound(hounds, bench.meshes(), PartPlacement{Vec3{0.6f, 1.4f, -0.5f}, 2.0f, 1.4f});
  expect_sub_assembly(m, 54, hounds, 0);
  // The second hound's yaw must reach its leg limbs as well, or the legs would swing in the wrong
  // direction.
  for (size_t i = 4; i < 8; ++i) EXPECT_EQ(m.limbs[i].rotation, geom::quat_yaw(2.0f));

  ModelBuilder handler = bench.builder();
  build_humanoid(handler, bench.meshes(), 0, PartPlacement{Vec3{0.0f, 0.0f, 3.4f}, 0.0f, 0.9f}, 14, 0);
  // Two hounds of 45 parts and four limbs each put the handler at part 54 + 90 = 144 and limb 8.
  expect_sub_assembly(m, 144, handler, 8);
}

TEST(BeastHandlers, RatKingOnHisThrone) {
  Bench bench;
  const ModelBuilder m = bench.unit(1, 7);
  EXPECT_EQ(m.parts[37].mesh_index, bench.named("f_throne"));
  EXPECT_EQ(m.parts[37].scale, (Vec3{1.0f, 1.0f, 0.25f}));
  expect_near(m.parts[38].rotation, rot_z(-0.2f));
  ModelBuilder rat = bench.builder();
  build_rat(rat, bench.meshes(), PartPlacement{Vec3{0.0f, 1.4f, 0.2f}, 0.0f, 3.2f});
  // The rat has 42 parts, from 40 to 81, so the crown is part 82 and the handler starts at 83.
  expect_sub_assembly(m, 40, rat, 0);
  EXPECT_EQ(m.parts[82].material, 3);  // crown
  expect_near(m.parts[82].position, Vec3{0.0f, 3.0f, 1.0f});
  ModelBuilder handler = bench.builder();
  build_humanoid(handler, bench.meshes(), 1, PartPlacement{Vec3{0.0f, 1.4f, -0.6f}, 0.0f, 0.8f}, 8, 0);
  // The shift of 4 skips the rat's legs.
  expect_sub_assembly(m, 83, handler, 4);
}

TEST(BeastHandlers, BeehiveAndKeeper) {
  Bench bench;
  const ModelBuilder m = bench.unit(2, 7);
  EXPECT_EQ(m.parts[37].mesh_index, bench.named("f_hive"));
  EXPECT_EQ(m.parts[38].scale, (Vec3{1.4f, 1.4f, 1.4f}));
  expect_near(m.parts[40].rotation, rot_x(geom::kHalfPi));
  EXPECT_EQ(bench.library.meshes[m.parts[37].mesh_index].triangle_count(), 8u * 24u + 12u + 12u);  // the apex band loses half, base cap only
  ModelBuilder keeper = bench.builder();
  build_humanoid(keeper, bench.meshes(), 2, PartPlacement{Vec3{0.0f, 0.0f, 3.4f}, 0.0f, 0.9f}, 8, 0);
  // The hive adds no limbs, so the keeper's limb indices stay as built.
  expect_sub_assembly(m, 41, keeper, 0);
}

}  // namespace
}  // namespace brunvalder::designs
