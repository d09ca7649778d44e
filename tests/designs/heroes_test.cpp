// Kind 20: the hero ring, the three heroes and the cape.
#include "designs/heroes.h"

#include <gtest/gtest.h>

#include <cmath>

#include "designs/build_kit.h"
#include "designs/humanoid.h"
#include "designs/mounts.h"
#include "unit_model_bench.h"

namespace brunvalder::designs {
namespace {

using geom::ModelBuilder;
using geom::OutlinePoint;
using geom::PartPlacement;
using geom::Vec3;
using model_bench::Bench;
using model_bench::expect_near;

// The figure's parts start at `at` in `model`, its limbs at `limbs`.
void expect_figure_at(const ModelBuilder& model, size_t at, size_t limbs, const ModelBuilder& fig) {
  // An ASSERT returns from this helper only, not from the test that called it. The bound keeps the
  // part loop from indexing past the end of `model.parts`.
  ASSERT_LE(at + fig.parts.size(), model.parts.size());
  for (size_t i = 0; i < fig.parts.size(); ++i) {
    geom::ModelPart expected = fig.parts[i];
    // `fig` was built alone, so its limb indices start at 0, while in `model` other limbs come
    // first: with `limbs` 5, the rider's limb 0 is expected as 5. Whole parts are compared, mesh
    // index included, so both builders have to draw on the same bench's library.
    if (expected.attach_kind == geom::kAttachLimb) expected.limb_index += limbs;
    EXPECT_EQ(model.parts[at + i], expected) << i;
  }
  for (size_t i = 0; i < fig.limbs.size(); ++i) EXPECT_EQ(model.limbs[limbs + i], fig.limbs[i]);
}

TEST(Heroes, EveryHeroStandsInATurningRing) {
  for (uint8_t style = 0; style < 3; ++style) {
    SCOPED_TRACE(int(style));
    Bench bench;
    const ModelBuilder m = bench.unit(style, 20);
    const geom::ModelLimb& ring = m.limbs[0];
    EXPECT_EQ(ring.position, (Vec3{0.0f, 0.06f, 0.0f}));
    EXPECT_EQ(ring.swing_axis, (Vec3{0.0f, 1.0f, 0.0f}));
    EXPECT_EQ(ring.rate, 0.6f);
    EXPECT_EQ(ring.amplitude, 0.0f);
    EXPECT_EQ(m.parts[0].mesh_index, bench.named("f_ring"));
    EXPECT_EQ(bench.library.meshes[m.parts[0].mesh_index], geom::torus_mesh(48));
    EXPECT_EQ(m.parts[0].scale, (Vec3{2.4f, 0.5f, 2.4f}));
    for (int k = 0; k < 4; ++k) {
      const geom::ModelPart& gem = m.parts[1 + k];
      // The gems sit a quarter turn apart: k = 1 gives a = π/2 and the point (0, 0.05, 2.4). The
      // float cosine there is only nearly 0, hence the tolerance.
      const float a = geom::kPi * static_cast<float>(k) / 2.0f;
      EXPECT_EQ(gem.limb_index, 0u);
      EXPECT_EQ(gem.material, 6);
      expect_near(gem.position, Vec3{2.4f * std::cos(a), 0.05f, 2.4f * std::sin(a)}, 1e-6f);
    }
    // Back at the root after the ring: nothing else hangs on it, and the
    // figure or the horse got limbs of its own.
    for (size_t i = 5; i < m.parts.size(); ++i)
      EXPECT_FALSE(m.parts[i].attach_kind == geom::kAttachLimb && m.parts[i].limb_index == 0) << i;
    EXPECT_GT(m.limbs.size(), 1u);
  }
}

TEST(Heroes, CapeOutlineAndHang) {
  const auto outline = cape_outline(0.7f, 1.35f);
  // The points run along the top from −x to +x, down the +x side and back up through the hem.
  // Across, 0.35, 0.476 and 0.434 are 0.5, 0.68 and 0.62 of the width 0.7; down, 0.81 and 1.404
  // are 0.6 and 1.04 of the length 1.35, so the hem's middle falls below its corners.
  const OutlinePoint expected[7] = {{-0.35f, 0.0f},  {0.35f, 0.0f},  {0.476f, 0.81f},
                                    {0.434f, 1.35f}, {0.0f, 1.404f}, {-0.434f, 1.35f},
                                    {-0.476f, 0.81f}};
  for (int i = 0; i < 7; ++i) {
    EXPECT_NEAR(outline[i].x, expected[i].x, 1e-6f) << i;
    EXPECT_NEAR(outline[i].z, expected[i].z, 1e-6f) << i;
  }

  Bench bench;
  ModelBuilder b = bench.builder();
  const size_t meshes = bench.library.meshes.size();
  add_cape(b, PartPlacement{}, Vec3{0.0f, 2.08f, -0.3f}, 0.7f, 1.35f, 0.35f);
  add_cape(b, PartPlacement{}, Vec3{0.0f, 2.08f, -0.3f}, 0.7f, 1.35f, 0.35f);
  ASSERT_EQ(b.parts.size(), 2u);
  EXPECT_EQ(bench.library.meshes.size(), meshes + 2);  // a fresh mesh every call
  EXPECT_NE(b.parts[0].mesh_index, b.parts[1].mesh_index);
  EXPECT_EQ(bench.library.meshes[b.parts[0].mesh_index], geom::prism_mesh(outline, 0.05f));
  const geom::ModelPart& cape = b.parts[0];
  EXPECT_EQ(cape.material, 5);
  EXPECT_EQ(cape.scale, (Vec3{1.0f, 1.0f, 1.0f}));
  // 1.2207963 is π/2 − 0.35: a full quarter turn would hang the outline straight down, and the
  // last argument of `add_cape` leans it out by that many radians.
  expect_near(cape.rotation, rot_x(1.2207963f));
  // The hem's middle hangs 1.404 cos 0.35 below and 1.404 sin 0.35 toward +z.
  expect_near(geom::rotate(cape.rotation, Vec3{0.0f, 0.0f, 1.404f}),
              Vec3{0.0f, -1.404f * std::cos(0.35f), 1.404f * std::sin(0.35f)});
}

TEST(Heroes, KnightRidesTheHorseInCapeAndCrown) {
  Bench bench;
  const ModelBuilder m = bench.unit(0, 20);
  const MountParams horse{1.05f, 1.55f, 0.4f, 0.46f, 1.0f, 12, 2,
                          Feet::kHooves, MountHead::kHorse, MountExtras::kMane};
  ModelBuilder mount = bench.builder();
  build_mount(mount, bench.meshes(), PartPlacement{Vec3{}, 0.0f, 1.05f}, horse);
  // The literal indices below rest on this count: ring and gems are parts 0 to 4, the horse 5 to
  // 59, the barding 60 and 61, and the rider starts at 62. The ring is limb 0 and the horse has
  // limbs 1 to 4, so the rider's begin at 5.
  ASSERT_EQ(mount.parts.size(), 55u);
  expect_figure_at(m, 5, 1, mount);
  expect_near(m.parts[5 + 33].position, Vec3{0.0f, 2.47f, 1.17f} * 1.05f);  // neck end
  for (int i = 0; i < 4; ++i) EXPECT_EQ(m.limbs[1 + i].limb_kind, kQuadrupedWalkKinds[i]);

  // Barding over the head and torso, placed with the horse.
  expect_near(m.parts[60].position, Vec3{0.0f, 1.45f, 0.0f} * 1.05f);
  expect_near(m.parts[61].position, Vec3{0.0f, 2.47f, 1.38f} * 1.05f);
  EXPECT_EQ(m.parts[61].position, m.parts[5 + 34].position);  // the chanfron covers the head

  const PartPlacement seat = rider_placement(PartPlacement{Vec3{}, 0.0f, 1.05f}, horse, 1.15f, 0.95f);
  expect_near(seat.position, Vec3{0.0f, 0.83055f, -0.105f}, 1e-6f);
  // The horse's scale and the rider's multiply: 1.05 · 0.95 = 0.9975.
  EXPECT_NEAR(seat.scale, 0.9975f, 1e-6f);
  ModelBuilder rider = bench.builder();
  // The final 1 seats the figure, which keeps its part count but makes no leg limbs. Style 0 with
  // code 0 has 35 + 6 = 41 parts and two arm limbs, so the cape is part 103 and the model has 7
  // limbs.
  build_humanoid(rider, bench.meshes(), 0, seat, 0, 1);
  expect_figure_at(m, 62, 5, rider);
  ASSERT_EQ(m.limbs.size(), 5 + rider.limbs.size());

  const size_t cape = 62 + rider.parts.size();
  ASSERT_EQ(m.parts.size(), cape + 7);
  EXPECT_EQ(m.parts[cape].material, 5);
  expect_near(m.parts[cape].position, geom::place(seat, Vec3{0.0f, 2.08f, -0.3f}));
  EXPECT_EQ(bench.library.meshes[m.parts[cape].mesh_index],
            geom::prism_mesh(cape_outline(0.7f, 1.35f), 0.05f));
  expect_near(m.parts[cape + 1].position, geom::place(seat, Vec3{0.0f, 2.64f, 0.0f}));
  for (int k = 0; k < 5; ++k) {
    // The five points stand 72° apart in the figure's own coordinates, and `place` carries them
    // through the seat. For k = 1 the point before placing is about (0.071, 2.76, 0.219).
    const float a = geom::kTau * static_cast<float>(k) / 5.0f;
    expect_near(m.parts[cape + 2 + k].position,
                geom::place(seat, Vec3{0.23f * std::cos(a), 2.76f, 0.23f * std::sin(a)}));
  }
}

TEST(Heroes, ChieftainHornsSkullsAndTheBannersFlag) {
  Bench bench;
  // This unit has to be built first, so that `f_flag` is already in the library when the chieftain
  // asks for it.
  const ModelBuilder banner = bench.unit(0, 18);
  const geom::MeshIndex flag = bench.named("f_flag");
  const ModelBuilder m = bench.unit(1, 20);
  EXPECT_EQ(m.parts.back().mesh_index, flag);  // found by name, not made again
  EXPECT_EQ(bench.named("f_flag"), flag);

  const PartPlacement p{Vec3{}, 0.0f, 1.35f};
  ModelBuilder fig = bench.builder();
  build_humanoid(fig, bench.meshes(), 1, p, 1, 0);
  expect_figure_at(m, 5, 1, fig);
  // Style 1 with code 1 has 44 + 8 = 52 parts, so `h` is 57 and the whole model has 82 parts.
  ASSERT_EQ(m.parts.size(), 5 + fig.parts.size() + 25);
  const size_t h = 5 + fig.parts.size();
  expect_near(m.parts[h].position, Vec3{0.0f, 2.42f, 0.1f} * 1.35f);  // helmet
  EXPECT_EQ(m.parts[h + 1].mesh_index, bench.named("f_limb0.7"));       // horn root
  EXPECT_EQ(m.parts[h + 4].mesh_index, bench.named("f_limb0.1"));       // horn tip
  expect_near(m.parts[h + 7].position, Vec3{-0.42f, 2.72f, 0.12f} * 1.35f);
  // Skulls after fur and pole, from h + 15: the second at y 3.75, size 0.8, eyes ±0.056.
  const size_t s2 = h + 15 + 3;
  expect_near(m.parts[s2].position, Vec3{0.3f, 3.75f, -0.45f} * 1.35f);
  expect_near(m.parts[s2].scale, Vec3{0.16f, 0.144f, 0.168f} * 1.35f);
  expect_near(m.parts[s2 + 1].position, Vec3{0.356f, 3.75f, -0.322f} * 1.35f);
  expect_near(m.parts[s2 + 2].position, Vec3{0.244f, 3.75f, -0.322f} * 1.35f);
  EXPECT_EQ(m.parts.back().material, 5);
  expect_near(m.parts.back().rotation, rot_z(geom::kHalfPi));
  // The flag on the chieftain's back adds no limb: the ring and the figure's two legs and two arms
  // make 5.
  EXPECT_EQ(m.limbs.size(), 1 + fig.limbs.size());
}

TEST(Heroes, WardenCapeAntlersAndCirclingLights) {
  Bench bench;
  // The knight shares the bench, so his cape mesh is in the library before the warden's is made.
  // With separate libraries, comparing the two indices would prove nothing.
  const ModelBuilder knight = bench.unit(0, 20);
  const ModelBuilder m = bench.unit(2, 20);
  const PartPlacement p{Vec3{}, 0.0f, 1.2f};
  ModelBuilder fig = bench.builder();
  build_humanoid(fig, bench.meshes(), 2, p, 3, 0);
  expect_figure_at(m, 5, 1, fig);
  const size_t c = 5 + fig.parts.size();
  // Style 2 with code 3 has 39 + 8 = 47 parts, so `c` is 52 and the model has 74 parts, the last
  // three being the lights.
  ASSERT_EQ(m.parts.size(), c + 22);
  // Its own cape mesh, not the knight's.
  const size_t knight_cape = knight.parts.size() - 7;
  EXPECT_NE(m.parts[c].mesh_index, knight.parts[knight_cape].mesh_index);
  EXPECT_EQ(bench.library.meshes[m.parts[c].mesh_index],
            geom::prism_mesh(cape_outline(0.66f, 2.0f), 0.05f));
  expect_near(m.parts[c].rotation, rot_x(geom::kHalfPi - 0.12f));
  EXPECT_EQ(m.parts[c + 1].mesh_index, bench.named("f_limb0.65"));
  EXPECT_EQ(m.parts[c + 4].mesh_index, bench.named("f_limb0.7"));
  expect_near(m.parts[c + 11].position, Vec3{-0.1f, 2.75f, -0.02f} * 1.2f);  // −x beam

  ASSERT_EQ(m.limbs.size(), 1 + fig.limbs.size() + 1);
  const geom::ModelLimb& lights = m.limbs.back();
  expect_near(lights.position, Vec3{0.0f, 2.64f, 0.0f}, 1e-6f);
  EXPECT_EQ(lights.rate, 1.4f);
  EXPECT_EQ(lights.amplitude, 0.0f);
  // The heights fit 0.3 · sin(0.7 k): 0, 0.1933 and 0.2956. They are unscaled, which is why y is
  // divided by the figure's 1.2 below, while the distance from the axis is checked scaled, as 1 ·
  // 1.2.
  const float heights[3] = {0.0f, 0.1933f, 0.2956f};
  for (int k = 0; k < 3; ++k) {
    const geom::ModelPart& light = m.parts[c + 19 + k];
    EXPECT_EQ(light.limb_index, m.limbs.size() - 1);
    EXPECT_NEAR(light.position.y / 1.2f, heights[k], 1e-4f);
    EXPECT_NEAR(std::hypot(light.position.x, light.position.z), 1.2f, 1e-5f);
    EXPECT_EQ(light.material, 6);
  }
}

}  // namespace
}  // namespace brunvalder::designs
