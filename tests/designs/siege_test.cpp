// Kind 5: mortar cart, battering ram, storm caller.
#include <gtest/gtest.h>

#include <algorithm>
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

TEST(SiegeModels, MortarCartWheelsAreTheSharedWheel) {
  Bench bench;
  const ModelBuilder cart = bench.unit(0, 5);
  ModelBuilder wheels = bench.builder();
  add_wheel(wheels, bench.meshes(), PartPlacement{}, Vec3{0.85f, 0.75f, 0.2f}, 0.75f, 0.16f);
  add_wheel(wheels, bench.meshes(), PartPlacement{}, Vec3{-0.85f, 0.75f, 0.2f}, 0.75f, 0.16f);
  ASSERT_EQ(wheels.parts.size(), 18u);
  for (size_t i = 0; i < 18; ++i) EXPECT_EQ(cart.parts[2 + i], wheels.parts[i]) << i;
  EXPECT_TRUE(cart.limbs.empty());
  const geom::ModelPart& mortar = cart.parts[20];
  EXPECT_EQ(mortar.mesh_index, bench.named("f_mortar"));
  expect_near(mortar.rotation, rot_x(0.55f));
}

TEST(SiegeModels, MortarKeepsItsSharpMuzzleAndClosedBore) {
  Bench bench;
  bench.unit(0, 5);
  const geom::MeshData& mesh = bench.library.meshes[bench.named("f_mortar")];
  // Six bands (two of the eight pairs repeat a point) and two caps.
  EXPECT_EQ(mesh.triangle_count(), 6u * 24u + 2u * 12u);
  size_t rim = 0, bore_cap = 0;
  for (size_t t = 0; t < mesh.triangle_count(); ++t) {
    const Vec3* v = &mesh.positions[3 * t];
    const Vec3* n = &mesh.normals[3 * t];
    const bool flat_top = std::all_of(n, n + 3, [](Vec3 x) {
      return std::abs(x.x) < 1e-6f && std::abs(x.y - 1.0f) < 1e-6f && std::abs(x.z) < 1e-6f;
    });
    if (!flat_top) continue;
    if (std::all_of(v, v + 3, [](Vec3 p) { return p.y == 0.6f; })) ++rim;
    if (std::all_of(v, v + 3, [](Vec3 p) { return p.y == 0.3f; })) ++bore_cap;
  }
  EXPECT_EQ(rim, 24u);       // the muzzle face points straight up
  EXPECT_EQ(bore_cap, 12u);  // the bore is closed 0.3 deep
}

TEST(SiegeModels, BatteringRamSwingsOnItsOnlyLimb) {
  Bench bench;
  const ModelBuilder ram = bench.unit(1, 5);
  ASSERT_EQ(ram.limbs.size(), 1u);
  const geom::ModelLimb& limb = ram.limbs[0];
  EXPECT_EQ(limb.position, (Vec3{0.0f, 2.3f, -1.0f}));
  EXPECT_EQ(limb.swing_axis, (Vec3{1.0f, 0.0f, 0.0f}));
  EXPECT_EQ(limb.rate, 1.2f);
  EXPECT_EQ(limb.amplitude, 0.12f);  // a sway limb
  // Chassis, four wheels with their posts and the roof on the root; eight ram parts on the limb.
  for (size_t i = 0; i < ram.parts.size(); ++i)
    EXPECT_EQ(ram.parts[i].attach_kind, i < 43 ? geom::kAttachRoot : geom::kAttachLimb) << i;
  const geom::ModelPart& log = ram.parts[43];
  EXPECT_EQ(log.mesh_index, bench.named("f_limb1.15"));
  EXPECT_FLOAT_EQ(log.scale.x, 0.3f);
  EXPECT_FLOAT_EQ(log.scale.y, 4.2f);
  EXPECT_EQ(ram.parts[44].mesh_index, bench.named("f_ramhead"));
  // Posts lean in: front +x post from (0.75, 0.9, 1.5) to (0.3, 2.7, 1.5).
  expect_near(ram.parts[10].position, Vec3{0.525f, 1.8f, 1.5f});
  EXPECT_EQ(ram.parts[10].material, 1);
  // Roof slabs in the roofing colour.
  EXPECT_EQ(ram.parts[41].material, 8);
  expect_near(ram.parts[42].rotation, rot_z(0.75f));
  // Ropes reach from the pivot down to the bands.
  expect_near(ram.parts[48].position, Vec3{0.0f, -0.3f, 0.4f});
  expect_near(ram.parts[50].position, Vec3{0.0f, -0.3f, 2.6f});
}

TEST(SiegeModels, StormCallerStandsOnHerDiscUnderASpinningOrb) {
  Bench bench;
  const ModelBuilder m = bench.unit(2, 5);
  EXPECT_EQ(m.parts[0].mesh_index, bench.named("f_disc"));
  // Underside 0.05 above the ground, top at 0.78.
  float lo = 1e9f, hi = -1e9f;
  for (const Vec3 v : bench.library.meshes[m.parts[0].mesh_index].positions) {
    lo = std::min(lo, v.y + 0.5f);
    hi = std::max(hi, v.y + 0.5f);
  }
  EXPECT_NEAR(lo, 0.05f, 1e-6f);
  EXPECT_NEAR(hi, 0.78f, 1e-6f);
  EXPECT_EQ(m.parts[1].material, 6);  // glowing rim

  ModelBuilder alone = bench.builder();
  build_humanoid(alone, bench.meshes(), 2, PartPlacement{Vec3{0.0f, 0.76f, 0.0f}, 0.0f, 1.1f}, 8, 0);
  for (size_t i = 0; i < alone.parts.size(); ++i) EXPECT_EQ(m.parts[2 + i], alone.parts[i]) << i;

  ASSERT_EQ(m.limbs.size(), alone.limbs.size() + 1);
  const geom::ModelLimb& orb = m.limbs.back();
  EXPECT_EQ(orb.position, (Vec3{0.0f, 5.0f, 0.0f}));
  EXPECT_EQ(orb.rate, 2.5f);
  EXPECT_EQ(orb.amplitude, 0.0f);  // spins
  const size_t first = 2 + alone.parts.size();
  ASSERT_EQ(m.parts.size(), first + 4);
  EXPECT_EQ(m.parts[first].scale, (Vec3{0.45f, 0.45f, 0.45f}));
  // Bolts from the orb's centre to (1.1 cos θ, −0.4, 1.1 sin θ).
  const Vec3 ends[3] = {{1.1f, -0.4f, 0.0f}, {-0.55f, -0.4f, 0.952628f}, {-0.55f, -0.4f, -0.952628f}};
  for (int k = 0; k < 3; ++k) {
    const geom::ModelPart& bolt = m.parts[first + 1 + k];
    EXPECT_EQ(bolt.limb_index, m.limbs.size() - 1);
    EXPECT_EQ(bolt.material, 6);
    expect_near(bolt.position * 2.0f, ends[k], 1e-6f);
    EXPECT_FLOAT_EQ(bolt.scale.x, 0.06f);
  }
}

}  // namespace
}  // namespace brunvalder::designs
