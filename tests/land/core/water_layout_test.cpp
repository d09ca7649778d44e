/*
 * Checks the water layout as plain data: the tests pass segments, circles or a Sim to the layout
 * functions and compare the returned pieces, counts and key fields with numbers worked out by
 * hand. Segments and moors are tested apart, and both meet again in the checksum and the key.
 * Piece order is part of what is checked, since the tests pick shore, water, pond and reeds by
 * index. Sizes are asserted before indexing, so a wrong count ends the test instead of reading
 * past the vector.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "land/layout.h"
#include "util/hash01.h"

namespace brunvalder::land {
namespace {

using geom::Vec3;

// A failure is reported at these lines and not at the caller, so the text in what is the way to
// tell which check it was.
void expect_vec(Vec3 got, Vec3 want, float tol, const char* what) {
  EXPECT_NEAR(got.x, want.x, tol) << what;
  EXPECT_NEAR(got.y, want.y, tol) << what;
  EXPECT_NEAR(got.z, want.z, tol) << what;
}

TEST(WaterLayout, FlatRotationsLayMeshesOntoTheGround) {
  expect_vec(geom::rotate(kFlat, {0, 0, 1}), {0, 1, 0}, 1e-6f, "+Z up");
  expect_vec(geom::rotate(kFlat, {0, 1, 0}), {0, 0, -1}, 1e-6f, "+Y to -Z");
  expect_vec(geom::rotate(kFlat, {1, 0, 0}), {1, 0, 0}, 1e-6f, "+X stays");
  // The turn comes after laying flat: +X swings around the vertical axis while +Z still ends up as
  // +Y for each angle, negative ones included.
  for (float theta : {0.0f, 0.7f, 2.0f, -1.2f}) {
    const geom::Quat q = flat_turned(theta);
    expect_vec(geom::rotate(q, {1, 0, 0}), {std::cos(theta), 0, -std::sin(theta)}, 1e-6f, "+X turned");
    expect_vec(geom::rotate(q, {0, 0, 1}), {0, 1, 0}, 1e-6f, "still facing up");
  }
}

TEST(WaterLayout, ALakeIsAShoreDiscUnderAWaterDisc) {
  // Both ends are the same point, so the segment is a lake and its width field, 24, serves as the
  // disc's radius scale; the shore's is 1.22 * 24 = 29.28.
  const std::vector<WaterPiece> p = water_pieces({{10, 20, 10, 20, 24}}, {});
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0].material, WaterMaterial::Shore);
  EXPECT_EQ(p[0].mesh, WaterMesh::Disc);
  EXPECT_EQ(p[0].pose, (Transform{{10, -3.93f, 20}, kFlat, {1.22f * 24, 1.22f * 24, 1}}));
  EXPECT_EQ(p[1].material, WaterMaterial::Water);
  EXPECT_EQ(p[1].pose, (Transform{{10, -3.89f, 20}, kFlat, {24, 24, 1}}));
  EXPECT_NEAR(p[1].pose.translation.y - p[0].pose.translation.y, 0.04f, 1e-6f);
}

TEST(WaterLayout, RiversAreCapsules) {
  struct Case {
    Segment s;
    size_t per_pass;  // pieces per pass
  };
  const Case cases[] = {
      {{0, 0, 30, 40, 5}, 3},        // two caps and the band
      {{0, 0, 0.005f, 0.005f, 5}, 2},  // ends differ but no band
      {{7, 7, 7, 7, 5}, 1},          // a lake
  };
  for (const Case& c : cases) {
    const auto p = water_pieces({c.s}, {});
    ASSERT_EQ(p.size(), 2 * c.per_pass) << c.s.x1;
  }
  // The band of a 50-long stretch: centred, its length along the segment,
  // as wide as the caps' diameter; the second segment steps 0.001 higher.
  const auto p = water_pieces({{0, 0, 0, 0, 1}, {0, 0, 30, 40, 5}}, {});
  ASSERT_EQ(p.size(), 8u);
  // All shore pieces come before all water pieces. The lake gives p[0], the river's caps p[1] and
  // p[2] and its band p[3]; the water pass repeats this as p[4] to p[7].
  const WaterPiece& shore_band = p[3];
  EXPECT_EQ(shore_band.mesh, WaterMesh::RiverQuad);
  EXPECT_EQ(shore_band.material, WaterMaterial::Shore);
  expect_vec(shore_band.pose.translation, {15, -3.929f, 20}, 1e-6f, "band centre");
  expect_vec(shore_band.pose.scale, {50, 2 * 1.22f * 5, 1}, 1e-5f, "band size");
  // The segment runs 30 in x and 40 in z over a length of 50, hence the direction (0.6, 0, 0.8).
  expect_vec(geom::rotate(shore_band.pose.rotation, {1, 0, 0}), {0.6f, 0, 0.8f}, 1e-6f, "band along the river");
  EXPECT_EQ(p[7].material, WaterMaterial::Water);
  EXPECT_NEAR(p[7].pose.translation.y, -3.889f, 1e-6f);
}

TEST(WaterLayout, ReedCountsFollowTheRadius) {
  const struct {
    float r;
    // Counts stay within 6 to 34. Converting NaN or 1e30 straight to an integer is undefined in
    // C++, so the limits must apply to the float first.
    uint32_t n;
  } cases[] = {{5, 6}, {0, 6}, {-3, 6}, {18, 10}, {61.2f, 34}, {100, 34}, {1e30f, 34}, {NAN, 6}};
  for (const auto& c : cases) EXPECT_EQ(reed_count(c.r), c.n) << c.r;
}

TEST(WaterLayout, MoorSurfacePondAndReeds) {
  for (uint32_t i = 0; i < 12; ++i) {
    std::vector<WaterPiece> p;
    const Circle moor{40, -60, 18};
    add_moor_pieces(i, moor, p);
    // The seed and the hash index repeat those of the layout; if either changes there, the
    // expected pond has to change here too.
    const uint32_t m = i * 131 + 9000;
    const bool pond = hash01(m, 1) < 0.5f;
    ASSERT_EQ(p.size(), 1 + (pond ? 1 : 0) + 10u) << i;
    // Twelve indices pass the wrap at 7: index 6 lies at -3.958 and index 7 is back at -3.97.
    const float h = static_cast<float>(i % 7) * 0.002f - 3.97f;
    EXPECT_EQ(p[0].mesh, WaterMesh::MoorQuad);
    EXPECT_EQ(p[0].pose.translation, (Vec3{40, h, -60}));
    EXPECT_EQ(p[0].pose.scale, (Vec3{1.1f * 18, 1.1f * 18, 1}));
    if (pond) {
      EXPECT_EQ(p[1].material, WaterMaterial::Pond);
      EXPECT_FLOAT_EQ(p[1].pose.translation.y, h + 0.03f);
      EXPECT_GE(p[1].pose.scale.x, 0.1f * 18 - 1e-5f);
      EXPECT_LE(p[1].pose.scale.x, 0.2f * 18 + 1e-5f);
    }
    // Reeds follow the surface and, if there is one, the pond.
    for (size_t k = pond ? 2 : 1; k < p.size(); ++k) {
      const Transform& r = p[k].pose;
      EXPECT_EQ(p[k].mesh, WaterMesh::Reed);
      EXPECT_NEAR(r.translation.y - r.scale.y / 2, -4.0f, 1e-5f) << "the reed's foot";
      EXPECT_GE(r.scale.y, 2.2f);
      EXPECT_LE(r.scale.y, 4.8f + 1e-5f);
      const float dx = r.translation.x - 40, dz = r.translation.z + 60;
      EXPECT_LE(std::sqrt(dx * dx + dz * dz), 0.85f * 18 + 1e-3f);
      // Tilted at most 0.2 radians about each of two axes.
      EXPECT_GT(geom::rotate(r.rotation, {0, 1, 0}).y, std::cos(0.3f));
    }
  }
}

TEST(WaterLayout, ChecksumSeesSomeFieldsOnly) {
  const std::vector<Segment> water = {{10, 20, 30, 40, 5}, {-50, 0, -50, 0, 12}};
  const std::vector<Circle> moors = {{100, 200, 30}};
  const int32_t base = water_checksum(water, moors);
  // A segment adds x0 + 3 * z1 + width and a moor x - z + r, so the sum is 135 - 38 - 70 = 27.
  EXPECT_EQ(base, (10 + 120 + 5) + (-50 + 0 + 12) + (100 - 200 + 30));
  struct Case {
    const char* what;
    void (*change)(std::vector<Segment>&, std::vector<Circle>&);
    bool seen;
  };
  const Case cases[] = {
      {"x0", [](auto& w, auto&) { w[0].x0 += 1; }, true},
      {"z1", [](auto& w, auto&) { w[0].z1 += 1; }, true},
      {"width", [](auto& w, auto&) { w[1].width += 1; }, true},
      {"moor x", [](auto&, auto& m) { m[0].x += 1; }, true},
      {"moor z", [](auto&, auto& m) { m[0].z += 1; }, true},
      {"moor r", [](auto&, auto& m) { m[0].r += 1; }, true},
      {"z0", [](auto& w, auto&) { w[0].z0 += 1; }, false},
      {"x1", [](auto& w, auto&) { w[0].x1 += 1; }, false},
  };
  for (const Case& c : cases) {
    auto w = water;
    auto m = moors;
    c.change(w, m);
    EXPECT_EQ(water_checksum(w, m) != base, c.seen) << c.what;
  }
  // Terms saturate and the sum wraps; NaN adds nothing.
  EXPECT_EQ(water_checksum({{1e20f, 0, 0, 0, 0}, {1e20f, 0, 0, 0, 0}}, {}), -2);
  EXPECT_EQ(water_checksum({{NAN, 0, 0, 0, 0}}, {{1, 2, 3}}), 2);
}

TEST(WaterLayout, KeyTakesCounterCountsClimateAndChecksum) {
  Sim sim;
  sim.water = {{1, 2, 3, 4, 5}};
  sim.moors = {{0, 0, 10}, {5, 5, 5}};
  sim.backdrop = 3;
  const WaterKey k = water_key(7, sim);
  EXPECT_EQ(k, (WaterKey{7, 1, 2, 3, 1 + 12 + 5 + 10 + 5}));
  EXPECT_EQ(water_key(0, Sim{}), WaterKey{}) << "an empty first match matches the starting key";
}

}  // namespace
}  // namespace brunvalder::land
