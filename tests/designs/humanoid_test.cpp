// The figure: part and limb counts per style and equipment code, limb
// order and placement, the seated and on-limb variants, worked positions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "designs/build_kit.h"
#include "designs/buildup.h"
#include "designs/design_test_util.h"
#include "designs/humanoid.h"

using namespace brunvalder::designs;
using namespace brunvalder::designs::testing;
using brunvalder::geom::kAttachLimb;
using brunvalder::geom::kAttachRoot;
using brunvalder::geom::ModelPart;
using brunvalder::geom::PartPlacement;
using brunvalder::geom::Vec3;

namespace {

const PartPlacement kOrigin{};

// Parts without equipment: legs 10, garment 2 (orc 5 with the chest strap),
// belt 2, neck and head 5, head dress 4/8/8, arms 10, shoulder pads 2/4/2.
constexpr size_t kBodyParts[3] = {35, 44, 39};

struct EquipmentCase {
  uint8_t code;
  size_t extra[3];               // equipment parts per style
  std::vector<uint8_t> walks;    // walk kinds of the limbs in order (0: the flag)
};

const EquipmentCase kEquipment[] = {
    {0,  {6, 6, 5},    {1, 2, 3, 7}},  // sword 3; shield 3 / round 3 / leaf 2
    {1,  {7, 8, 6},    {1, 2, 3, 7}},  // axe 4, the orc's second head
    {2,  {4, 4, 4},    {1, 2, 3, 3}},
    {3,  {8, 8, 8},    {1, 2, 5}},     // arrow, bow and string, quiver with fletchings
    {4,  {8, 8, 8},    {1, 2, 5}},
    {5,  {3, 3, 3},    {1, 2, 4, 7}},
    {6,  {6, 6, 6},    {1, 2, 4, 7}},  // barbs, rope coil
    {7,  {3, 3, 3},    {1, 2, 4, 7}},
    {8,  {3, 6, 3},    {1, 2, 6, 7}},  // orc skull with eyes and horns
    {9,  {7, 7, 7},    {1, 2, 3, 7}},
    {10, {5, 5, 5},    {1, 2, 3, 7}},
    {11, {4, 4, 4},    {1, 2, 0, 7}},  // pole, crossbar, finial, flag on its own limb
    {12, {10, 10, 10}, {1, 2, 3, 3}},
    {13, {6, 6, 5},    {1, 2, 3, 7}},
    {14, {0, 0, 0},    {1, 2}},
};

}  // namespace

TEST(Humanoid, PartsAndLimbsPerStyleAndEquipment) {
  for (const EquipmentCase& c : kEquipment) {
    for (uint8_t style = 0; style < 3; ++style) {
      Bench t;
      build_humanoid(t.b, t.shapes, style, kOrigin, c.code, 0);
      EXPECT_EQ(t.b.parts.size(), kBodyParts[style] + c.extra[style])
          << "style " << int(style) << " code " << int(c.code);
      EXPECT_EQ(walk_kinds(t.b), c.walks) << "style " << int(style) << " code " << int(c.code);
      EXPECT_TRUE(at_root(t.b));
      // Seated: the same parts, no leg limbs.
      Bench s;
      build_humanoid(s.b, s.shapes, style, kOrigin, c.code, 1);
      EXPECT_EQ(s.b.parts.size(), t.b.parts.size());
      EXPECT_EQ(walk_kinds(s.b), std::vector<uint8_t>(c.walks.begin() + 2, c.walks.end()));
    }
  }
}

TEST(Humanoid, LimbsSitAtHipsAndShouldersInOrder) {
  for (uint8_t style = 0; style < 3; ++style) {
    const FigureStyle& look = kFigureStyles[style];
    const float H = look.height, W = look.breadth;
    Bench t;
    build_humanoid(t.b, t.shapes, style, kOrigin, 0, 0);
    ASSERT_EQ(t.b.limbs.size(), 4u);
    EXPECT_EQ(t.b.limbs[0].position, (Vec3{0.16f * W, 1.2f * H, 0.0f}));
    EXPECT_EQ(t.b.limbs[1].position, (Vec3{-0.16f * W, 1.2f * H, 0.0f}));
    EXPECT_EQ(t.b.limbs[2].position, (Vec3{-0.4f * W, 1.97f * H, 0.0f}));  // right arm on −x
    EXPECT_EQ(t.b.limbs[3].position, (Vec3{0.4f * W, 1.97f * H, 0.0f}));
    for (const auto& l : t.b.limbs) EXPECT_EQ(l.swing_axis, (Vec3{1.0f, 0.0f, 0.0f}));
    // Every part hangs on the limb built just before it, or on the root.
    std::vector<size_t> per_limb(4, 0);
    for (const ModelPart& p : t.b.parts)
      if (p.attach_kind == kAttachLimb) ++per_limb[p.limb_index];
    EXPECT_EQ(per_limb[0], 5u);  // thigh, two joints, shin, foot
    EXPECT_EQ(per_limb[1], 5u);
    EXPECT_EQ(per_limb[2], 8u);  // arm 5 and the sword
    EXPECT_EQ(per_limb[3], 5u + (style == 2 ? 2u : 3u));  // arm and the shield
  }
}

TEST(Humanoid, WorkedPositions) {
  {  // the orc: legs at x ±0.2048, y 1.128; head centre forward
    Bench t;
    build_humanoid(t.b, t.shapes, 1, kOrigin, 14, 0);
    expect_near(t.b.limbs[0].position, Vec3{0.2048f, 1.128f, 0.0f});
    expect_near(t.b.limbs[1].position, Vec3{-0.2048f, 1.128f, 0.0f});
    const auto heads = t.parts_on(t.shapes.sph_s);
    ASSERT_FALSE(heads.empty());
    expect_near(heads[0].position, Vec3{0.0f, 2.276f, 0.1f});
  }
  {  // the elf's head centre
    Bench t;
    build_humanoid(t.b, t.shapes, 2, kOrigin, 14, 0);
    expect_near(t.parts_on(t.shapes.sph_s)[0].position, Vec3{0.0f, 2.66f, 0.0f});
  }
}

TEST(Humanoid, HeadDressTurns) {
  // Elf ears tilt back first, then out; orc ears lie out flat to the sides.
  Bench elf;
  build_humanoid(elf.b, elf.shapes, 2, kOrigin, 14, 0);
  std::vector<ModelPart> ears;
  for (const ModelPart& p : elf.parts_on(elf.shapes.cone_s))
    if (p.material == 11) ears.push_back(p);
  ASSERT_EQ(ears.size(), 2u);
  const float s = std::sin(1.05f), c = std::cos(1.05f);
  expect_near(brunvalder::geom::rotate(ears[0].rotation, Vec3{0, 1, 0}),
              Vec3{s * std::cos(0.25f), c * std::cos(0.25f), -std::sin(0.25f)}, 1e-6f);
  expect_near(brunvalder::geom::rotate(ears[1].rotation, Vec3{0, 1, 0}),
              Vec3{-s * std::cos(0.25f), c * std::cos(0.25f), -std::sin(0.25f)}, 1e-6f);
  EXPECT_GT(ears[0].position.x, 0.0f);
  // Orc head dress: tusk, ear, tusk, ear, the +x pair first.
  Bench orc;
  build_humanoid(orc.b, orc.shapes, 1, kOrigin, 14, 0);
  const auto cones = orc.parts_on(orc.shapes.cone_s);
  ASSERT_GE(cones.size(), 4u);
  const uint8_t materials[] = {12, 11, 12, 11};
  const float sides[] = {0.09f, 0.22f, -0.09f, -0.22f};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(cones[i].material, materials[i]);
    EXPECT_EQ(cones[i].position.x, sides[i]);
  }
  EXPECT_GT(brunvalder::geom::rotate(cones[1].rotation, Vec3{0, 1, 0}).x, 0.9f);
}

TEST(Humanoid, StandingFigureExtents) {
  // Soles at 0.025, helmet knob at 2.71, shoulders at x ±0.4.
  Bench t;
  build_humanoid(t.b, t.shapes, 0, kOrigin, 14, 0);
  float lo = 1e9f, hi = -1e9f;
  for (const FlatTriangle& tri : flatten_parts(t.design(), t.library)) {
    for (const Vec3 c : tri.corners) {
      lo = std::min(lo, c.y);
      hi = std::max(hi, c.y);
    }
  }
  EXPECT_NEAR(lo, 0.025f, 1e-5f);
  EXPECT_NEAR(hi, 2.71f, 1e-5f);
  ASSERT_EQ(t.b.limbs.size(), 2u);
  Bench a;
  build_humanoid(a.b, a.shapes, 0, kOrigin, 0, 0);
  EXPECT_EQ(a.b.limbs[2].position.x, -0.4f);
  EXPECT_EQ(a.b.limbs[3].position.x, 0.4f);
}

TEST(Humanoid, SeatedFigureBendsItsLegsAndWearsTheShortGarment) {
  const char* const short_cut[3] = {"f_h_tunic_m", "f_o_kilt_m", "f_e_robe_m"};
  const char* const long_cut[3] = {"f_h_tunic", "f_o_kilt", "f_e_robe"};
  for (uint8_t style = 0; style < 3; ++style) {
    Bench t;
    build_humanoid(t.b, t.shapes, style, kOrigin, 0, 1);
    EXPECT_TRUE(t.has_mesh(short_cut[style]));
    EXPECT_FALSE(t.has_mesh(long_cut[style]));
    const float W = kFigureStyles[style].breadth, H = kFigureStyles[style].height;
    // The +x thigh runs from the hip to the raised knee: its middle and length.
    const Vec3 hip{0.16f * W, 1.2f * H, 0.0f}, knee{0.5f * W, H, 0.38f};
    const ModelPart& thigh = t.b.parts[0];
    EXPECT_EQ(thigh.attach_kind, kAttachRoot);
    expect_near(thigh.position, (hip + knee) * 0.5f);
    EXPECT_NEAR(thigh.scale.y, brunvalder::geom::length(knee - hip), 1e-6f);
  }
}

TEST(Humanoid, OnALimbItMakesNoLimbsAndHangsEverythingThere) {
  for (const uint8_t code : {uint8_t{0}, uint8_t{11}}) {
    Bench t;
    brunvalder::geom::add_swing_limb(t.b, kOrigin, Vec3{0, 1, 0}, Vec3{0, 1, 0}, 1.0f, 0.2f, 0.0f, false);
    build_humanoid(t.b, t.shapes, 0, PartPlacement{{0, 0.5f, 0}, 0.0f, 0.9f}, code, 0);
    EXPECT_EQ(t.b.limbs.size(), 1u);
    EXPECT_EQ(t.b.attach_kind, kAttachLimb);
    EXPECT_EQ(t.b.limb_index, 0u);
    for (const ModelPart& p : t.b.parts) EXPECT_EQ(p.attach_kind, kAttachLimb);
    // The banner keeps pole, crossbar and finial but loses its flag.
    EXPECT_EQ(t.b.parts.size(), kBodyParts[0] + (code == 0 ? 6u : 3u));
    EXPECT_FALSE(t.has_mesh("f_flag"));
  }
}

TEST(Humanoid, PlacementMovesTurnsAndScalesTheFigure) {
  Bench a, b;
  build_humanoid(a.b, a.shapes, 2, kOrigin, 8, 0);
  const PartPlacement p{{1.0f, 0.5f, -2.0f}, 0.7f, 0.8f};
  build_humanoid(b.b, b.shapes, 2, p, 8, 0);
  ASSERT_EQ(a.b.parts.size(), b.b.parts.size());
  const auto da = a.design(), db = b.design();
  for (size_t i = 0; i < a.b.parts.size(); ++i) {
    const Vec3 at_rest_a = part_to_model(da, da.parts[i], Vec3{});
    const Vec3 at_rest_b = part_to_model(db, db.parts[i], Vec3{});
    expect_near(at_rest_b, brunvalder::geom::place(p, at_rest_a), 1e-5f);
    expect_near(b.b.parts[i].scale, a.b.parts[i].scale * 0.8f, 1e-6f);
  }
}

TEST(Humanoid, LaterFiguresReuseTheNamedMeshes) {
  Bench t;
  build_humanoid(t.b, t.shapes, 1, kOrigin, 1, 0);
  const size_t meshes = t.library.meshes.size();
  build_humanoid(t.b, t.shapes, 1, PartPlacement{{2, 0, 0}, 0, 1}, 1, 0);
  EXPECT_EQ(t.library.meshes.size(), meshes);
}

TEST(Humanoid, UnknownStyleAddsNothingAndUnknownCodeHasEmptyHands) {
  Bench t;
  build_humanoid(t.b, t.shapes, 3, kOrigin, 0, 0);
  EXPECT_TRUE(t.b.parts.empty());
  EXPECT_TRUE(t.b.limbs.empty());
  Bench u;
  build_humanoid(u.b, u.shapes, 0, kOrigin, 200, 0);
  EXPECT_EQ(u.b.parts.size(), kBodyParts[0]);
  EXPECT_EQ(walk_kinds(u.b), (std::vector<uint8_t>{1, 2}));
}
