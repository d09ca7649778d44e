// Unit kind dispatch, unit figures and the wheel.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "designs/build_kit.h"
#include "designs/design_test_util.h"
#include "designs/humanoid.h"
#include "designs/unit_builder.h"

using namespace brunvalder::designs;
using namespace brunvalder::designs::testing;
using brunvalder::geom::ModelPart;
using brunvalder::geom::PartPlacement;
using brunvalder::geom::Vec3;

// Checks the dispatch from style and kind to a unit's parts, the table of figures behind it, and
// the wheel. Plain figure units must equal a directly built humanoid, while riders are left to
// their mounts. Building kinds and unknown keys must add nothing. After a unit is built, the
// builder has to be back at the root, or whatever is added next would hang on a leftover limb.
TEST(UnitBuilder, FigureUnitsGetTheirEquipmentAndScale) {
  struct Case {
    // The rows give kind before style, but the build functions take style first.
    uint8_t kind, style, equipment;
    float scale;
  };
  const Case cases[] = {
      {0, 0, 9, 0.82f},  {0, 1, 9, 0.82f},  {0, 2, 10, 0.82f}, {2, 0, 0, 0.98f},
      {2, 1, 1, 0.98f},  {2, 2, 2, 0.98f},  {3, 0, 3, 0.95f},  {3, 1, 5, 0.95f},
      {3, 2, 3, 0.95f},  {17, 0, 4, 1.0f},  {17, 1, 6, 1.0f},  {17, 2, 7, 1.0f},
  };
  for (const Case& c : cases) {
    Bench unit, figure;
    build_unit_parts(unit.b, unit.shapes, c.style, c.kind);
    build_humanoid(figure.b, figure.shapes, c.style, PartPlacement{{}, 0.0f, c.scale}, c.equipment, 0);
    EXPECT_EQ(unit.b.parts, figure.b.parts) << int(c.kind) << "/" << int(c.style);
    EXPECT_EQ(unit.b.limbs, figure.b.limbs) << int(c.kind) << "/" << int(c.style);
    EXPECT_TRUE(at_root(unit.b));
    // Two empty builders would also compare equal, so the unit must have parts.
    EXPECT_FALSE(unit.b.parts.empty());
  }
}

TEST(UnitBuilder, FigureTable) {
  struct Case {
    uint8_t kind, style;
    // When present is false, the remaining columns are placeholders and are not compared.
    bool present, rider;
    Vec3 at;
    float scale;
    uint8_t equipment, seated;
  };
  const Case cases[] = {
      {1, 0, true, true, {}, 0.0f, 0, 1},          {1, 1, true, true, {}, 0.0f, 1, 1},
      {1, 2, true, false, {}, 0.8f, 3, 0},         {4, 0, true, true, {}, 0.0f, 13, 1},
      {4, 1, true, true, {}, 0.0f, 1, 1},          {4, 2, true, true, {}, 0.0f, 5, 1},
      {5, 0, false, false, {}, 0.0f, 0, 0},        {5, 1, false, false, {}, 0.0f, 0, 0},
      {5, 2, true, false, {0, 0.76f, 0}, 1.1f, 8, 0},
      {6, 1, true, false, {}, 1.05f, 8, 0},        {7, 0, true, false, {0, 0, 3.4f}, 0.9f, 14, 0},
      {7, 1, true, false, {0, 1.4f, -0.6f}, 0.8f, 8, 0},
      {7, 2, true, false, {0, 0, 3.4f}, 0.9f, 8, 0},
      {8, 0, false, false, {}, 0.0f, 0, 0},        {12, 1, false, false, {}, 0.0f, 0, 0},
      {20, 2, false, false, {}, 0.0f, 0, 0},       {0, 3, false, false, {}, 0.0f, 0, 0},
  };
  for (const Case& c : cases) {
    const std::optional<UnitFigure> f = unit_figure(c.style, c.kind);
    // Stops the test on a mismatch, so f is not read when a row expects a figure that is missing.
    ASSERT_EQ(f.has_value(), c.present) << int(c.kind) << "/" << int(c.style);
    if (!f) continue;
    EXPECT_EQ(f->rider, c.rider);
    EXPECT_EQ(f->equipment, c.equipment);
    EXPECT_EQ(f->seated, c.seated);
    // A rider's placement comes from its mount, so the zero position and scale in those rows are
    // not checked.
    if (!c.rider) {
      EXPECT_EQ(f->placement.position, c.at);
      EXPECT_EQ(f->placement.scale, c.scale);
      EXPECT_EQ(f->placement.yaw, 0.0f);
    }
  }
  // Riders are left to the mount; the others build at their placement.
  Bench rider, falconer;
  // For a rider the call returns false and adds no parts, which tells the caller that the figure
  // is still to be built.
  EXPECT_FALSE(build_unit_figure(rider.b, rider.shapes, 0, 4));
  EXPECT_TRUE(rider.b.parts.empty());
  EXPECT_TRUE(build_unit_figure(falconer.b, falconer.shapes, 2, 1));
  // The figure alone; the falcon's parts are not included.
  EXPECT_EQ(falconer.b.parts.size(), 47u);
}

TEST(UnitBuilder, BuildingsAndUnknownKeysStayEmpty) {
  struct Case {
    // Style comes first here, unlike in the tables above.
    uint8_t style, kind;
  };
  for (const Case c : {Case{0, 10}, Case{1, 13}, Case{2, 16}, Case{0, 21}, Case{2, 255},
                       Case{3, 0}, Case{255, 2}}) {
    Bench t;
    build_unit_parts(t.b, t.shapes, c.style, c.kind);
    EXPECT_TRUE(t.b.parts.empty()) << int(c.style) << "/" << int(c.kind);
    EXPECT_TRUE(t.b.limbs.empty());
    EXPECT_TRUE(at_root(t.b));
  }
}

TEST(UnitBuilder, EveryUnitBranchEndsAtTheRoot) {
  for (uint8_t style = 0; style < 3; ++style) {
    // The range includes the building kinds, which add no parts and pass with the target still at
    // the root.
    for (uint8_t kind = 0; kind < 21; ++kind) {
      Bench t;
      build_unit_parts(t.b, t.shapes, style, kind);
      EXPECT_TRUE(at_root(t.b)) << int(style) << "/" << int(kind);
      for (const ModelPart& p : t.b.parts) {
        // The limb index only has to be valid on parts that hang on a limb.
        if (p.attach_kind == brunvalder::geom::kAttachLimb) {
          EXPECT_LT(p.limb_index, t.b.limbs.size());
        }
      }
    }
  }
}

TEST(UnitBuilder, Wheel) {
  Bench t;
  add_wheel(t.b, t.shapes, PartPlacement{}, Vec3{0.85f, 0.75f, 0.2f}, 0.75f, 0.16f);
  // Felloe, tyre, hub and six spokes.
  ASSERT_EQ(t.b.parts.size(), 9u);
  // A quarter turn about z, which lays the y axis of the ring and hub meshes along x, the wheel's
  // axle.
  const brunvalder::geom::Quat quarter{0, 0, 0.70710677f, 0.70710677f};
  const ModelPart& felloe = t.b.parts[0];
  const ModelPart& tyre = t.b.parts[1];
  const ModelPart& hub = t.b.parts[2];
  EXPECT_EQ(felloe.mesh_index, t.shapes.torus_s);
  EXPECT_EQ(felloe.material, 1);
  // Radius 0.75 and width 0.16 give 0.92 * 0.75 = 0.69 across and 4 * 0.16 = 0.64 along the axle.
  expect_near(felloe.scale, Vec3{0.69f, 0.64f, 0.69f});
  EXPECT_EQ(tyre.material, 2);
  expect_near(tyre.scale, Vec3{0.75f, 0.4f, 0.75f});
  EXPECT_EQ(hub.mesh_index, t.shapes.cyl_s);
  expect_near(hub.scale, Vec3{0.15f, 0.288f, 0.15f});
  for (const ModelPart* p : {&felloe, &tyre, &hub}) {
    EXPECT_EQ(p->rotation, quarter);
    EXPECT_EQ(p->position, (Vec3{0.85f, 0.75f, 0.2f}));
  }
  const Vec3 centre{0.85f, 0.75f, 0.2f};
  for (size_t k = 0; k < 6; ++k) {
    const ModelPart& spoke = t.b.parts[3 + k];
    EXPECT_EQ(spoke.mesh_index, t.shapes.thin_s);
    EXPECT_EQ(spoke.material, 1);
    EXPECT_NEAR(spoke.scale.x, 0.048f, 1e-7f);
    EXPECT_NEAR(spoke.scale.y, 0.66f, 1e-6f);
    // A spoke's position is the midpoint between hub centre and outer end, so doubling it and
    // subtracting the centre gives the end.
    const Vec3 end = spoke.position * 2.0f - centre;
    // Steps of 60 degrees, starting forward along z. For k = 1 the end is about (0.85, 1.322,
    // 0.53).
    const float theta = static_cast<float>(k) * 1.0471976f;
    expect_near(end, centre + Vec3{0, std::sin(theta), std::cos(theta)} * 0.66f, 1e-6f);
  }
  expect_near(t.b.parts[3].position * 2.0f - centre, Vec3{0.85f, 0.75f, 0.86f}, 1e-6f);
  EXPECT_GT(t.b.parts[4].position.y, 0.75f);  // the second spoke points up and forward
  EXPECT_GT(t.b.parts[4].position.z, 0.2f);
  EXPECT_TRUE(t.b.limbs.empty());
}

TEST(UnitBuilder, WheelFollowsTheAttachTargetAndPlacement) {
  Bench t;
  // Makes a limb the current attach target; the wheel must hang on it and not switch back to the
  // root.
  brunvalder::geom::add_swing_limb(t.b, PartPlacement{}, Vec3{0, 1, 0}, Vec3{1, 0, 0}, 0, 0, 0, false);
  add_wheel(t.b, t.shapes, PartPlacement{{0, 0, 1}, 0.0f, 2.0f}, Vec3{1, 0, 0}, 0.5f, 0.1f);
  for (const ModelPart& p : t.b.parts) EXPECT_EQ(p.attach_kind, brunvalder::geom::kAttachLimb);
  // The centre is scaled, then moved: (1, 0, 0) * 2 + (0, 0, 1). The limb's own position is not
  // subtracted.
  EXPECT_EQ(t.b.parts[0].position, (Vec3{2, 0, 1}));
  // The placement's scale also applies to the size: 0.92 * 0.5 * 2 = 0.92 and 4 * 0.1 * 2 = 0.8.
  expect_near(t.b.parts[0].scale, Vec3{0.92f, 0.8f, 0.92f});
}
