// The 21 building recipes: counts and limbs of every model, dispatch, and
// the positions, turns and orders the recipes pin down.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "designs/building_builder.h"
#include "designs/buildup.h"
#include "designs/design_library.h"
#include "designs/design_test_util.h"
#include "designs/humanoid.h"

using namespace brunvalder::designs;
using namespace brunvalder::designs::testing;
using brunvalder::geom::kAttachLimb;
using brunvalder::geom::kAttachRoot;
using brunvalder::geom::ModelLimb;
using brunvalder::geom::ModelPart;
using brunvalder::geom::PartPlacement;
using brunvalder::geom::Quat;
using brunvalder::geom::Vec3;

namespace {

// A bench already filled with one building. The base is constructed first, so the builder and
// shapes exist when the recipe runs. An unknown kind leaves the parts empty, and part() then
// throws instead of reading out of range.
struct Built : Bench {
  Built(uint8_t style, uint8_t kind) { build_building_parts(b, shapes, style, kind); }
  const ModelPart& part(size_t i) const { return b.parts.at(i); }
  size_t on_limbs() const {
    return std::count_if(b.parts.begin(), b.parts.end(),
                         [](const ModelPart& p) { return p.attach_kind == kAttachLimb; });
  }
  // Takes the height from the flattened triangles and not from part positions, so scale, rotation
  // and limb offsets count too. A building without triangles returns −1e9.
  float top() const {
    float y = -1e9f;
    for (const FlatTriangle& t : flatten_parts(design(), library))
      for (const Vec3 c : t.corners) y = std::max(y, c.y);
    return y;
  }
};

// The order of the tests matters. A turret limb also has an amplitude above 0, so it must be
// recognised before sway, and walking limbs are known by their kind whatever their other values.
// What remains, with amplitude 0, is spin.
LimbRole role_of(const ModelLimb& l) {
  if (l.limb_kind != 0) return LimbRole::Walk;
  if (l.turret != 0) return LimbRole::Turret;
  if (l.amplitude > 0.0f) return LimbRole::Sway;
  return LimbRole::Spin;
}

}  // namespace

TEST(Buildings, PartsAndLimbsOfEveryModel) {
  struct Case {
    uint8_t style, kind;
    size_t parts, parts_on_limbs;
  };
  const Case cases[] = {
      {0, 10, 108, 1},  // Burg: only the flag cloth moves
      {0, 11, 37, 0},   {0, 12, 39, 1},  {0, 13, 20, 3},
      {0, 14, 60, 43},  // Wachturm: the archer on the turret
      {0, 15, 18, 0},   {0, 16, 28, 1},
      {1, 10, 86, 1},   // Häuptlingsfeste
      {1, 11, 123, 56},  // two pigs, 28 leg parts each on their limbs
      {1, 12, 74, 1},   {1, 13, 100, 28},
      {1, 14, 71, 47},  // Speerturm: the thrower on the turret
      {1, 15, 25, 0},   {1, 16, 22, 0},
      {2, 10, 32, 1},   // Mondhain: only the moon turns
      {2, 11, 17, 0},   {2, 12, 24, 0},  {2, 13, 18, 4},
      {2, 14, 25, 7},   {2, 15, 19, 5},  {2, 16, 31, 0},
  };
  for (const Case& c : cases) {
    const Built t(c.style, c.kind);
    // The row is dereferenced without a check, so a case may only name a kind from 10 to 16. The
    // row's limb count, role and rate are then held against what the recipe really built.
    const BuildingModel row = *building_model(c.style, c.kind);
    SCOPED_TRACE(std::string(row.name));
    EXPECT_EQ(t.b.parts.size(), c.parts);
    EXPECT_EQ(t.on_limbs(), c.parts_on_limbs);
    ASSERT_EQ(t.b.limbs.size(), row.limbs);
    for (const ModelLimb& l : t.b.limbs) {
      EXPECT_EQ(role_of(l), row.role);
      // Walking limbs are left out because they differ from leg to leg; the pen and cage test
      // below checks their kinds.
      if (row.role != LimbRole::Walk) {
        EXPECT_EQ(l.rate, row.rate);
        EXPECT_EQ(l.swing_axis, (Vec3{0, 1, 0}));
        EXPECT_EQ(l.phase, 0.0f);
        EXPECT_EQ(l.rotation, Quat{});
        EXPECT_EQ(l.aim, 0);
      }
    }
    // A recipe must end with the root as attach target, or whatever is added next would move with
    // its last limb.
    EXPECT_TRUE(at_root(t.b));
    for (const ModelPart& p : t.b.parts) {
      EXPECT_LT(p.material, 17);
      EXPECT_EQ(p.flag, 0);
      // The limb index is only checked for parts that hang on a limb; root parts make no use of it
      // here.
      if (p.attach_kind == kAttachLimb) {
        EXPECT_LT(p.limb_index, t.b.limbs.size());
      }
    }
  }
}

TEST(Buildings, HighestPoints) {
  struct Case {
    uint8_t style, kind;
    float top;
  };
  const Case cases[] = {
      {0, 10, 18.8f},   // flag pole top
      {0, 13, 12.1f},   // chimney top
      {0, 14, 14.7f},   // roof top
      {0, 15, 11.94f},  // the slim tower's roof top
      {1, 10, 13.0f},   // flag pole top
      {1, 11, 4.3f},    // hut roof top
      {1, 12, 8.0f},    // flag pole top
      {1, 14, 13.0f},   // roof top
      {1, 15, 8.8f},    // skull top
      {2, 11, 8.6f},    // finial top
  };
  for (const Case& c : cases) {
    const Built t(c.style, c.kind);
    // The tolerance allows for float rounding through the flattened transforms, while a part moved
    // by a millimetre would still fail.
    EXPECT_NEAR(t.top(), c.top, 2e-4f) << int(c.style) << "/" << int(c.kind);
  }
}

// Styles 0 and 1 have recipes of their own, and the higher styles tried here build the same as
// style 2. A kind outside 10 to 16 builds nothing for any of the styles tried.
TEST(Buildings, DispatchByStyleAndKind) {
  for (uint8_t kind = 10; kind <= 16; ++kind) {
    const Built elfen(2, kind), other(3, kind), far(200, kind);
    EXPECT_EQ(other.b.parts, elfen.b.parts) << int(kind);
    EXPECT_EQ(other.b.limbs, elfen.b.limbs) << int(kind);
    EXPECT_EQ(far.b.parts, elfen.b.parts) << int(kind);
  }
  // 9 and 17 are the direct neighbours of the valid range, and 255 is the largest value the type
  // holds.
  for (const uint8_t kind : {0, 5, 9, 17, 20, 21, 255}) {
    for (uint8_t style = 0; style < 4; ++style) {
      const Built t(style, kind);
      EXPECT_TRUE(t.b.parts.empty()) << int(style) << "/" << int(kind);
      EXPECT_TRUE(t.b.limbs.empty());
    }
  }
  EXPECT_FALSE(building_model(0, 9).has_value());
  EXPECT_EQ(building_model(7, 14)->name, "Dornenwächter");
}

TEST(Buildings, EveryBuildingIsDrawnAtScaleOneWithBuildUpOrder) {
  brunvalder::geom::MeshLibrary lib;
  const DesignLibrary built = build_model_library(lib, {});
  for (uint8_t f = 0; f < 3; ++f) {
    for (uint8_t k = 10; k <= 16; ++k) {
      const auto& d = built.designs.at({f, k});
      Built raw(f, k);
      // The sizes must agree before the loop indexes both lists, so this check stops the test if
      // they don't.
      ASSERT_EQ(d.parts.size(), raw.b.parts.size());
      for (size_t i = 0; i < d.parts.size(); ++i) {  // not merged, not scaled
        ModelPart p = d.parts[i];
        // Only the mesh index may differ, so it is copied over and the comparison then covers
        // every other field of the part.
        p.mesh_index = raw.part(i).mesh_index;  // gable plates sit elsewhere in the full library
        EXPECT_EQ(p, raw.part(i));
      }
      // There is one threshold per part, and the largest is exactly 1, so no part waits beyond the
      // finished building.
      EXPECT_EQ(d.build_thresholds.size(), d.parts.size());
      EXPECT_FLOAT_EQ(*std::max_element(d.build_thresholds.begin(), d.build_thresholds.end()), 1.0f);
    }
  }
}

TEST(MenschenBuildings, CastleTowersGatehouseKeepAndFlag) {
  const Built t(0, 10);
  // Corner towers: parts 50..65, four per tower, at (8, 8), (8, −8), (−8, 8), (−8, −8).
  const float xs[] = {8, 8, -8, -8}, zs[] = {8, -8, 8, -8};
  for (int k = 0; k < 4; ++k) {
    // Indices count from zero: the towers begin at 49, 53, 57 and 61, each with body, collar, roof
    // and window in that order.
    const size_t i = 49 + 4 * k;
    EXPECT_EQ(t.part(i).mesh_index, t.shapes.cyl_s);
    // The tower's measures hang together. The body is 7 high and centred at 3.5, the 0.6 collar is
    // centred at 7.3, and the roof starts at 7.6, so its centre is 7.6 + 3.42 / 2 = 9.31. Collar
    // and roof are 1.15 and 1.3 times the radius scale of 1.9.
    expect_near(t.part(i).position, {xs[k], 3.5f, zs[k]});
    expect_near(t.part(i).scale, {1.9f, 7.0f, 1.9f});
    expect_near(t.part(i + 1).position, {xs[k], 7.3f, zs[k]});
    expect_near(t.part(i + 1).scale, {2.185f, 0.6f, 2.185f});
    EXPECT_EQ(t.part(i + 2).material, 8);
    expect_near(t.part(i + 2).position, {xs[k], 9.31f, zs[k]}, 1e-5f);
    expect_near(t.part(i + 2).scale, {2.47f, 3.42f, 2.47f}, 1e-5f);
    EXPECT_EQ(t.part(i + 3).material, 7);
    expect_near(t.part(i + 3).position, {xs[k], 4.9f, zs[k] + 1.843f}, 1e-5f);
  }
  EXPECT_EQ(t.part(66).material, 2);  // the gate
  expect_near(t.part(66).position, {0.0f, 1.6f, 9.65f});
  EXPECT_EQ(t.part(98).mesh_index, t.shapes.cone4);  // keep roof
  expect_near(t.part(98).rotation, rot_y(deg(45.0f)));
  ASSERT_EQ(t.b.limbs.size(), 1u);
  EXPECT_EQ(t.b.limbs[0].position, (Vec3{0.0f, 18.6f, -1.5f}));
  EXPECT_EQ(t.part(106).attach_kind, kAttachLimb);  // flag cloth
  EXPECT_EQ(t.part(106).material, 5);
  // The well is built after the flag, so it shows that the flag helper gave the attach target
  // back.
  EXPECT_EQ(t.part(107).attach_kind, kAttachRoot);  // the well, back on the root
  expect_near(t.part(107).position, {4.0f, 0.7f, 4.0f});
}

TEST(MenschenBuildings, FarmLumpsAndBarracksFenceKeepTheirOrder) {
  const Built farm(0, 11);
  const ModelPart& first_lump = farm.part(30);
  // Lump 0 sits higher in the middle without a turn. The later ones lie at 0.1 and lump k turns by
  // 2.4 · k, so part 36, k = 6, has 14.4 rad.
  expect_near(first_lump.position, {-3.03f, 0.22f, 1.0f});
  EXPECT_EQ(first_lump.rotation, Quat{});
  expect_near(farm.part(31).position, {-3.327f, 0.1f, 1.162f});
  expect_near(farm.part(31).rotation, rot_y(2.4f));
  expect_near(farm.part(36).position, {-3.181f, 0.1f, 1.116f});
  expect_near(farm.part(36).rotation, rot_y(14.4f));
  // Barrel hoops sit inside their bodies.
  expect_near(farm.part(23).position, {3.2f, 0.75f, 0.8f});

  const Built barracks(0, 12);
  // These three samples run from −x over the middle to +x. The outer two mirror each other, so a
  // fence built in the other direction would fail.
  expect_near(barracks.part(28).position, {-6.682549f, 0.6f, 2.496948f});
  expect_near(barracks.part(32).position, {0.0f, 0.6f, 5.5f});
  expect_near(barracks.part(36).position, {6.6825485f, 0.6f, 2.4969482f});
  // Spear heads continue their shafts beyond the top.
  const ModelPart& shaft = barracks.part(20);
  const ModelPart& head = barracks.part(21);
  const Vec3 dir = Vec3{0.0f, 2.6f, 0.4f} / brunvalder::geom::length(Vec3{0.0f, 2.6f, 0.4f});
  // The shaft ends at (−1.2, 2.6, 4.6) and the head is 0.35 long, so its centre lies half of that,
  // 0.175, further along the same direction. Both share one rotation, or the spear would look
  // bent.
  expect_near(head.position, Vec3{-1.2f, 2.6f, 4.6f} + dir * 0.175f, 1e-5f);
  EXPECT_EQ(head.scale, (Vec3{0.1f, 0.35f, 0.1f}));
  expect_near(shaft.rotation, head.rotation);
}

TEST(MenschenBuildings, WatchtowerArcherIsRigidOnTheTurret) {
  const Built t(0, 14);
  ASSERT_EQ(t.b.limbs.size(), 1u);
  EXPECT_EQ(t.b.limbs[0].position, (Vec3{0.0f, 9.6f, 0.0f}));
  EXPECT_EQ(t.b.limbs[0].turret, 1);
  // The figure on its own, hung on a limb, is the tower's tail.
  Bench archer;
  // The limb comes first so that the figure's parts get the same attach kind and limb index as on
  // the tower. Its own position doesn't matter, because the parts are stored relative to it.
  brunvalder::geom::add_swing_limb(archer.b, PartPlacement{}, {}, {0, 1, 0}, 0, 0, 0, false);
  build_humanoid(archer.b, archer.shapes, 0, PartPlacement{{}, 0.0f, 0.7f}, 3, 0);
  ASSERT_EQ(t.b.parts.size(), 17 + archer.b.parts.size());
  // Full equality includes the mesh indices, so it also relies on both benches creating their
  // shapes in the same order.
  for (size_t i = 0; i < archer.b.parts.size(); ++i) EXPECT_EQ(t.part(17 + i), archer.b.parts[i]);
  // Merlons face outward.
  expect_near(t.part(4).position, {0.0f, 10.0f, 2.5f}, 1e-5f);
  // A yaw of −90° turns +x toward +z, which is outward for this merlon at z = 2.5.
  expect_near(t.part(4).rotation, rot_y(deg(-90.0f)));
}

TEST(MenschenBuildings, BoileryBarrelsStandStillAfterThePaddle) {
  const Built t(0, 16);
  const ModelPart& paddle = t.part(15);
  EXPECT_EQ(paddle.attach_kind, kAttachLimb);
  expect_near(paddle.position, {0.7f, 0.85f, 0.0f});
  expect_near(t.b.limbs[0].position, {0.0f, 2.3f, 0.0f});
  // Three barrels of four parts each fill 16 to 27. If the recipe didn't return to the root after
  // the paddle, they would turn with it.
  for (size_t i = 16; i < 28; ++i) EXPECT_EQ(t.part(i).attach_kind, kAttachRoot) << i;
  EXPECT_EQ(t.part(19).material, 16);  // first barrel has a lid
  EXPECT_EQ(t.part(23).material, 1);   // second has none
  expect_near(t.part(24).position, {-3.8f, 0.55f, 1.4f});
}

TEST(OrksBuildings, FortressPalisadeTusksAndFlag) {
  const Built t(1, 10);
  Bench ring;
  add_palisade_ring(ring.b, ring.shapes.cyl_s, ring.shapes.cone_s, PartPlacement{}, 9.6f, 5.0f, 34,
                    0.7f);
  // 31 standing stakes with a tip each make 62 parts. They come first in the fortress, so they can
  // be compared one by one with a ring built alone.
  ASSERT_EQ(ring.b.parts.size(), 62u);
  for (size_t i = 0; i < 62; ++i) EXPECT_EQ(t.part(i), ring.b.parts[i]);
  // In this product the right-hand turn acts first, so the tusk leans about z before it tips about
  // x. The tusk on the other side only changes the sign of the z turn.
  expect_near(t.part(66).rotation, rot_x(0.5f) * rot_z(0.35f));  // front tusk right
  expect_near(t.part(67).rotation, rot_z(-0.9f));
  expect_near(t.part(68).position, {-1.6f, 3.0f, 4.6f});
  expect_near(t.part(68).rotation, rot_x(0.5f) * rot_z(-0.35f));
  expect_near(t.part(69).rotation, rot_z(0.9f));
  expect_near(t.part(71).position, {1.2f, 0.3f, 7.0f});  // first fire stone
  EXPECT_EQ(t.b.limbs[0].position, (Vec3{-3.0f, 12.6f, -5.0f}));
  EXPECT_EQ(t.part(85).attach_kind, kAttachLimb);
  EXPECT_EQ(t.part(85).scale, (Vec3{0.06f, 1.8f, 2.2f}));
}

TEST(OrksBuildings, PenPigsWalkAndTheBeastTakesDarkSlots) {
  const Built pen(1, 11);
  ASSERT_EQ(pen.b.limbs.size(), 8u);
  // Each pig adds four limbs of kinds 8 to 11, in the same order both times. The limbs take on the
  // pig's yaw, 0.4 for the first and −1.2 for the second.
  const uint8_t walks[] = {8, 9, 10, 11, 8, 9, 10, 11};
  for (size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(pen.b.limbs[i].limb_kind, walks[i]);
    EXPECT_EQ(pen.b.limbs[i].rotation, brunvalder::geom::quat_yaw(i < 4 ? 0.4f : -1.2f));
  }
  // First pig's front +x hip: (0.33, 0.97, 0.589) scaled 0.9, turned 0.4, at (0.6, 0, 1.4).
  expect_near(pen.b.limbs[0].position,
              brunvalder::geom::place(PartPlacement{{0.6f, 0.0f, 1.4f}, 0.4f, 0.9f},
                                      {0.33f, 0.97f, 0.589f}),
              1e-5f);
  // Bones turn about z first, then about y.
  expect_near(pen.part(122).rotation, rot_y(5.25f) * rot_z(0.32f));

  const Built cage(1, 13);
  ASSERT_EQ(cage.b.limbs.size(), 4u);
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(cage.b.limbs[i].limb_kind, 8 + i);
  // The beast: parts 51..98; torso in slot 2, hooves and bristles in slot 4.
  EXPECT_EQ(cage.part(51).material, 2);
  // The beast is the pig recipe at 2.4 times the size, with the torso's proportions unchanged.
  EXPECT_EQ(cage.part(51).scale, (Vec3{0.55f, 0.52f, 0.95f}) * 2.4f);
  size_t hooves = 0, tusks = 0;
  for (size_t i = 51; i < 99; ++i) {
    const ModelPart& p = cage.part(i);
    // Within the beast's 48 parts the hooves are the only ones with this mesh, which the count of
    // four confirms. Tusks are counted by their material instead.
    if (p.mesh_index == cage.shapes.frust_s) {
      EXPECT_EQ(p.material, 4);
      ++hooves;
    }
    if (p.material == 12) ++tusks;  // nothing else of the beast is pale
  }
  EXPECT_EQ(hooves, 4u);
  EXPECT_EQ(tusks, 2u);
  EXPECT_EQ(cage.part(99).attach_kind, kAttachRoot);  // the bone after the pig
  expect_near(cage.part(99).position, {3.5f, 0.3f, 3.0f});
}

TEST(OrksBuildings, FightingPitGateAndSpearTowerSpikes) {
  const Built pit(1, 12);
  // Gate posts follow the floor and 27 stakes: post, skull, outer horn, inner horn.
  expect_near(pit.part(57).position, {-2.3f, 5.7f, 7.8f});
  expect_near(pit.part(57).rotation, rot_z(-0.6f));
  expect_near(pit.part(58).position, {-3.3f, 5.7f, 7.8f});
  expect_near(pit.part(62).position, {2.3f, 5.7f, 7.8f});
  expect_near(pit.part(62).rotation, rot_z(0.6f));

  const Built tower(1, 14);
  EXPECT_EQ(tower.part(2).mesh_index, tower.shapes.cube);  // right brace after two legs
  expect_near(tower.part(0).position, {2.1f, 4.1f, 2.1f});
  expect_near(tower.part(7).rotation, rot_z(-0.9f));               // spike at 0°
  // The looser tolerance covers the small z turn left over because the cosine of 90° isn't exactly
  // zero in float.
  expect_near(tower.part(10).rotation, rot_x(0.9f), 1e-6f);        // spike at 90°
  ASSERT_EQ(tower.b.limbs.size(), 1u);
  EXPECT_EQ(tower.b.limbs[0].turret, 1);
  EXPECT_EQ(tower.b.limbs[0].position, (Vec3{0.0f, 8.5f, 0.0f}));
}

TEST(ElfenBuildings, MoonGroveLanternsAndMoon) {
  Built t(2, 10);
  // The rounded numbers guard against an error shared with the formula on the next line, which
  // checks the same lantern more tightly.
  expect_near(t.part(10).position, {1.435f, 4.4f, -4.852f}, 1e-3f);  // lower ring starts at 5 rad
  expect_near(t.part(10).position, {5.06f * std::cos(5.0f), 4.4f, 5.06f * std::sin(5.0f)}, 1e-5f);
  expect_near(t.part(18).position, {3.864f * std::cos(9.0f), 8.4f, 3.864f * std::sin(9.0f)}, 1e-5f);
  ASSERT_EQ(t.b.parts.size(), 32u);
  const ModelPart& moon = t.part(31);
  EXPECT_EQ(moon.attach_kind, kAttachLimb);
  EXPECT_EQ(moon.mesh_index, t.mesh("f_moon"));
  expect_near(moon.rotation, rot_z(-0.4712389f));
  EXPECT_EQ(t.on_limbs(), 1u);
  // Roots reach just below the ground.
  expect_near(t.part(1).position, {4.45f, 0.85f, 0.0f});
  // "f_moon" is made once per library.
  const size_t meshes = t.library.meshes.size();
  // Running the recipe again on the same bench appends a second set of parts, but every mesh it
  // needs must already be there.
  build_building_parts(t.b, t.shapes, 2, 10);
  EXPECT_EQ(t.library.meshes.size(), meshes);
}

TEST(ElfenBuildings, BladeGroveTreesAndCrossedBlades) {
  const Built t(2, 12);
  for (int k = 0; k < 6; ++k) {
    // Trees alternate between sizes 9 and 11, and every trunk measure scales with that size. The
    // centre at 0.35 · X is half of the length 0.7 · X, so the trunk stands on the ground: for 9,
    // centre 3.15 and length 6.3.
    const float X = k % 2 == 0 ? 9.0f : 11.0f;
    const float a = deg(30.0f + 60.0f * k);
    // Each tree takes three parts and the first trunk is part 2, so the trunks are 2, 5, 8, 11, 14
    // and 17.
    const ModelPart& trunk = t.part(2 + 3 * k);
    expect_near(trunk.position, {7.0f * std::cos(a), 0.35f * X, 7.0f * std::sin(a)}, 1e-5f);
    expect_near(trunk.scale, {0.09f * X, 0.7f * X, 0.09f * X}, 1e-5f);
  }
  EXPECT_EQ(t.part(21).mesh_index, t.mesh("f_bigblade"));
  expect_near(t.part(21).rotation, {0.1303869f, 0.8232305f, 0.086434945f, 0.54572874f});
  // The second blade has the same four components with the two halves exchanged, so a mix-up in
  // the order of turns would show in either check.
  expect_near(t.part(22).rotation, {0.086434945f, 0.54572874f, 0.1303869f, 0.8232305f});
}

TEST(ElfenBuildings, ThornsContinueTheirBranches) {
  const Built t(2, 14);
  for (int k = 0; k < 5; ++k) {
    const float a = deg(72.0f * k);
    const float y = 4.0f + 0.5f * k;
    const Vec3 outer{2.6f * std::cos(a), y + 1.5f, 2.6f * std::sin(a)};
    const Vec3 inner{0.8f * std::cos(a), y, 0.8f * std::sin(a)};
    // For k = 0 the branch runs from (0.8, 4, 0) to (2.6, 5.5, 0), so its direction is (0.768,
    // 0.640, 0) and the thorn's centre is (2.869, 5.724, 0).
    const Vec3 dir = (outer - inner) / brunvalder::geom::length(outer - inner);
    const ModelPart& thorn = t.part(3 + 3 * k);
    EXPECT_EQ(thorn.material, 2);
    expect_near(thorn.position, outer + dir * 0.35f, 1e-5f);
    // Only the thorn's long axis is compared, so a turn about that axis is left open.
    expect_near(brunvalder::geom::rotate(thorn.rotation, {0, 1, 0}), dir, 1e-5f);
  }
  // Six crown thorns and the bud turn with the turret.
  for (size_t i = 18; i < 25; ++i) EXPECT_EQ(t.part(i).attach_kind, kAttachLimb);
  expect_near(t.part(18).rotation, rot_z(-0.7f));
}

TEST(ElfenBuildings, OrbitingOrbsAndPages) {
  const Built observatory(2, 13);
  EXPECT_EQ(observatory.b.limbs[0].position, (Vec3{0.0f, 18.5f, 0.0f}));
  // The orb's position is relative to the limb at height 18.5, so y is 0 here although the orb
  // floats far above the ground.
  expect_near(observatory.part(15).position, {0.0f, 0.0f, 1.6f}, 1e-5f);  // orb at 90°, limb frame
  const Built library(2, 15);
  const ModelPart& page = library.part(16);  // k = 2
  const float a = deg(144.0f);
  // Page k stands at 72° · k and rises or sinks by 0.4 · sin(1.3 · k). For k = 2 that gives 144°
  // and sin 2.6.
  expect_near(page.position, {1.8f * std::cos(a), 0.4f * std::sin(2.6f), 1.8f * std::sin(a)}, 1e-5f);
  // The tilt about z acts first, then the turn by −a brings the page's +x round to its own outward
  // direction.
  expect_near(page.rotation, rot_y(-a) * rot_z(0.3f));
}

TEST(ElfenBuildings, TomatoPressBasketsDifferOnlyInPlace) {
  const Built t(2, 16);
  for (size_t i = 0; i < 7; ++i) {
    // Both parts are copies, so giving one the other's position changes nothing in the model and
    // lets a single comparison cover all remaining fields. The baskets are parts 17 to 23 and 24
    // to 30.
    ModelPart a = t.part(17 + i), b = t.part(24 + i);
    expect_near(b.position - a.position, {0.0f, 0.0f, 1.3f}, 1e-5f);
    a.position = b.position;
    EXPECT_EQ(a, b);
  }
}
