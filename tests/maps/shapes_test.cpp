// Layout hash, blob and lake generators, mirrored pairs and base resources.
#include <gtest/gtest.h>

#include <cmath>

#include "maps/maps.h"

namespace brunvalder::maps {
namespace {

// Pins down the map shape code with fixed numbers and ranges. World points are truncated to
// integer cells, a cell gives a seed, and a seed with a key gives a draw from 0 to 1; blobs and
// lakes turn such draws into circles around a centre. The builders take a map and give back one
// with shapes added, paired shapes together with their copy mirrored through the origin, so both
// starts face the same ground. The distance helper measures how far a generated piece lies from a
// given centre.
float dist(float ax, float az, float bx, float bz) { return std::hypot(ax - bx, az - bz); }

TEST(LayoutHash, WorkedExamples) {
  // The two products are joined by xor, not by addition: 73856093 ^ (2 * 19349663) = 73856093 ^
  // 38699326 = 103314787.
  EXPECT_EQ(cell_seed(1, 2), 103314787u);
  EXPECT_EQ(cell_seed(1, 2), 0x06287563u);
  EXPECT_EQ(cell_seed(0, 0), 0u);
  // Wrapping 32-bit products of negative cells.
  EXPECT_EQ(cell_seed(-1, 0), static_cast<uint32_t>(-73856093));
  EXPECT_EQ(cell_seed(0, -3), static_cast<uint32_t>(-3 * 19349663));
  EXPECT_EQ(layout_unit(0, 834927910u), 31236.0f / 65535.0f);
  // World points truncate toward zero, saturating; NaN gives cell 0.
  EXPECT_EQ(cell_seed_at(-0.5f, 0.5f), 0u);
  EXPECT_EQ(cell_seed_at(1.9f, 2.2f), cell_seed(1, 2));
  // Rounding down instead would give cell (-2, -3) here.
  EXPECT_EQ(cell_seed_at(-1.9f, -2.2f), cell_seed(-1, -2));
  EXPECT_EQ(cell_seed_at(1e20f, NAN), cell_seed(INT32_MAX, 0));
  for (uint32_t key : {0u, 1u, 0xffffffffu, 0x22d5fe01u}) {
    const float u = layout_unit(12345, key);
    EXPECT_GE(u, 0.0f);
    EXPECT_LE(u, 1.0f);
  }
}

TEST(Blob, CoreAndSatellitesWithinTheirRanges) {
  const auto blob = blob_circles(0, 0, 100, false);
  ASSERT_EQ(blob.size(), 6u);
  EXPECT_EQ(blob[0], (MapCircle{0, 0, 72}));
  // Cell (0, 0) has seed 0: the first satellite's angle draw is 31236 / 65535.
  const float a0 = (31236.0f / 65535.0f * 0.6f + 0) / 5.0f * 6.2831855f;
  EXPECT_NEAR(std::atan2(blob[1].z, blob[1].x), a0, 1e-5);
  for (size_t i = 1; i < blob.size(); ++i) {
    const float d = dist(blob[i].x, blob[i].z, 0, 0);
    EXPECT_GE(d, 38.0f - 1e-3f) << i;
    EXPECT_LE(d, 68.0f + 1e-3f) << i;
    EXPECT_GE(blob[i].r, 36.0f - 1e-3f) << i;
    EXPECT_LE(blob[i].r, 58.0f + 1e-3f) << i;
    // Satellite j sits in the j-th fifth of the circle, turned forward by up to 0.6 of it.
    float a = std::atan2(blob[i].z, blob[i].x);
    // atan2 answers from -pi to pi, so satellites past the half turn come out negative; a full
    // turn is added before comparing with their fifth.
    if (a < 0) a += 6.2831855f;
    const float fifth = 6.2831855f / 5;
    // For i = 2 the range is 1.2566 to 2.0106 radians. The loop starts at 1, so the unsigned i - 1
    // cannot wrap.
    EXPECT_GE(a, (i - 1) * fifth - 1e-4f) << i;
    EXPECT_LE(a, (i - 1 + 0.6f) * fifth + 1e-4f) << i;
  }
}

TEST(Blob, HashedFromTheIntegerCentre) {
  EXPECT_EQ(blob_circles(5, -7, 30, false), blob_circles(5, -7, 30, false));
  // Same cell: the same offsets relative to the centre.
  const auto a = blob_circles(1.2f, 3.0f, 40, false);
  const auto b = blob_circles(1.9f, 3.0f, 40, false);
  for (size_t i = 0; i < a.size(); ++i) {
    // Only x needs a tolerance: the same offset added to 1.2 and to 1.9 rounds differently, while
    // z and the radius come from identical inputs.
    EXPECT_NEAR(a[i].x - 1.2f, b[i].x - 1.9f, 1e-4) << i;
    EXPECT_EQ(a[i].z, b[i].z) << i;
    EXPECT_EQ(a[i].r, b[i].r) << i;
  }
  // -0.5 and 0.5 both hash to cell 0.
  const auto n = blob_circles(-0.5f, 0, 40, false);
  const auto p = blob_circles(0.5f, 0, 40, false);
  for (size_t i = 0; i < n.size(); ++i) EXPECT_NEAR(n[i].x + 1.0f, p[i].x, 1e-4) << i;
  // A different cell gives a different shape.
  EXPECT_NE(blob_circles(100, 0, 40, false)[1].r, blob_circles(101, 0, 40, false)[1].r);
}

TEST(Blob, ExtraAddsTheOppositeOfEverySatellite) {
  const auto plain = blob_circles(10, 20, 50, false);
  const auto extra = blob_circles(10, 20, 50, true);
  ASSERT_EQ(extra.size(), 11u);
  EXPECT_EQ(extra[0], plain[0]);
  for (size_t j = 0; j < 5; ++j) {
    // Each satellite is followed directly by its opposite, after the core at 0: for j = 2 they are
    // entries 5 and 6.
    const MapCircle& sat = extra[1 + 2 * j];
    const MapCircle& opp = extra[2 + 2 * j];
    EXPECT_EQ(sat, plain[1 + j]) << j;
    EXPECT_NEAR(sat.x - 10, -(opp.x - 10), 1e-4) << j;
    EXPECT_NEAR(sat.z - 20, -(opp.z - 20), 1e-4) << j;
    EXPECT_EQ(sat.r, opp.r) << j;
  }
}

TEST(Lake, ThreeCirclesAroundTheCentre) {
  const auto lake = lake_circles(150, -60, 34);
  ASSERT_EQ(lake.size(), 3u);
  EXPECT_EQ(lake[0], (WaterPiece{150, -60, 150, -60, 0.8f * 34}));
  for (size_t i = 1; i < 3; ++i) {
    EXPECT_EQ(lake[i].x0, lake[i].x1) << i;
    EXPECT_EQ(lake[i].z0, lake[i].z1) << i;
    const float d = dist(lake[i].x0, lake[i].z0, 150, -60);
    EXPECT_GE(d, 0.35f * 34 - 1e-3f) << i;
    EXPECT_LE(d, 0.55f * 34 + 1e-3f) << i;
    EXPECT_GE(lake[i].width, 0.5f * 34 - 1e-3f) << i;
    EXPECT_LE(lake[i].width, 0.65f * 34 + 1e-3f) << i;
  }
  EXPECT_EQ(lake_circles(150, -60, 34), lake);
  // 150.7 and -60.2 truncate to the same cell (150, -60). Only the width can match exactly, as the
  // positions move with the centre.
  EXPECT_EQ(lake_circles(150.7f, -60.2f, 34)[1].width, lake[1].width);
}

TEST(Builders, NewMapAndMirroredPairs) {
  const MapDef m = new_map("Name", "Text", -100, 50);
  EXPECT_EQ(m.name, "Name");
  EXPECT_EQ(m.description, "Text");
  EXPECT_EQ(m.starts, (std::vector<StartPoint>{{-100, 50}, {100, -50}}));
  EXPECT_TRUE(m.gold_fields.empty() && m.oil_sources.empty() && m.walls.empty() && m.water.empty() &&
              m.moors.empty() && m.swamps.empty());
  EXPECT_EQ(m.half_size, 0);
  EXPECT_EQ(m.backdrop, Backdrop::Grassland);

  // m is const, so each builder call below starts from the same empty map.
  const MapDef lakes = add_lake_pair(m, 150, -60, 34);
  ASSERT_EQ(lakes.water.size(), 6u);
  for (size_t i = 0; i < 3; ++i) {
    const WaterPiece& a = lakes.water[i];
    // The second lake is the first one negated, not a lake hashed from (-150, 60), so both sides
    // get the same shape.
    EXPECT_EQ(lakes.water[i + 3], (WaterPiece{-a.x0, -a.z0, -a.x1, -a.z1, a.width})) << i;
  }
  EXPECT_EQ(std::vector<WaterPiece>(lakes.water.begin(), lakes.water.begin() + 3), lake_circles(150, -60, 34));

  const MapDef moors = add_moor_pair(m, -55, 55, 22);
  ASSERT_EQ(moors.moors.size(), 12u);
  for (size_t i = 0; i < 6; ++i) {
    const MapCircle& a = moors.moors[i];
    EXPECT_EQ(moors.moors[i + 6], (MapCircle{-a.x, -a.z, a.r})) << i;
  }
  // The centre moor needs no mirrored copy: with the extra opposites the blob is already symmetric
  // about the origin.
  EXPECT_EQ(add_center_moor(m, 46).moors, blob_circles(0, 0, 46, true));

  // Three points make two segments; both come first in their given order, followed by both
  // mirrored ones.
  const MapDef river = add_river(m, {{-225, 225}, {-150, 140}, {-82, 82}}, 9);
  EXPECT_EQ(river.water, (std::vector<WaterPiece>{{-225, 225, -150, 140, 9},
                                                   {-150, 140, -82, 82, 9},
                                                   {225, -225, 150, -140, 9},
                                                   {150, -140, 82, -82, 9}}));
  EXPECT_TRUE(add_river(m, {{1, 2}}, 9).water.empty());
  EXPECT_EQ(add_river(m, {{1, 2}, {3, 4}}, 5).water.size(), 2u);
}

TEST(Builders, BaseResourcesInFrontOfEachStart) {
  // The unit vector u points from the centre to the start. Gold lies 2 further out, -300 - 2 =
  // -302; oil lies 6 nearer the centre, -294, and 32 to either side along p.
  const MapDef m = add_base_resources(new_map("B", "", -300, 0));
  // u = (-1, 0), sideways p = (0, -1).
  EXPECT_EQ(m.gold_fields, (std::vector<GoldField>{{-302, 0, 8, 1300, false}, {302, 0, 8, 1300, false}}));
  ASSERT_EQ(m.oil_sources.size(), 4u);
  EXPECT_EQ(m.oil_sources[0], (OilSource{-294, -32, 2400}));  // A
  EXPECT_EQ(m.oil_sources[1], (OilSource{294, 32, 2400}));    // -A
  EXPECT_EQ(m.oil_sources[2], (OilSource{-294, 32, 2400}));   // B
  EXPECT_EQ(m.oil_sources[3], (OilSource{294, -32, 2400}));   // -B

  const MapDef d = add_base_resources(new_map("D", "", -165, -165));
  const float g = -165 - 2 * 0.70710677f;
  EXPECT_NEAR(d.gold_fields[0].x, g, 1e-4);
  EXPECT_NEAR(d.gold_fields[0].z, g, 1e-4);
  // The start is 233.35 from the centre; 6 less and 32 sideways gives hypot(227.35, 32), about
  // 229.59, for each oil source.
  for (const auto& o : d.oil_sources) EXPECT_NEAR(dist(o.x, o.z, 0, 0), std::hypot(165 * 1.41421356f - 6, 32.0f), 1e-2);

  // A start at the centre has no direction: everything lands on it.
  const MapDef c = add_base_resources(new_map("C", "", 0, 0));
  // Dividing by the zero distance would give NaN, which equals nothing, so these exact comparisons
  // would fail.
  for (const auto& f : c.gold_fields) EXPECT_EQ(dist(f.x, f.z, 0, 0), 0);
  for (const auto& o : c.oil_sources) EXPECT_EQ(dist(o.x, o.z, 0, 0), 0);
}

}  // namespace
}  // namespace brunvalder::maps
