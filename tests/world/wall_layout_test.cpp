/*
 * Checks how walls are dressed with rocks: how many positions a wall gets, where the main and side
 * rocks stand, and how the result is capped. Most tests call add_wall_pieces, which appends the
 * rocks of one wall to a list. wall_pieces does the same for the first walls of a segment list,
 * passing each wall's index on. Random-looking values are checked by range, while repeated calls
 * with equal input must match exactly. The first two tests cover the scaling with the map's half
 * size and the key that compares terrains.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "world/wall_layout.h"

namespace brunvalder::world {
namespace {

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Keeps the main rocks in their order, so with one wall element k is the rock at position k.
std::vector<WallPiece> mains(const std::vector<WallPiece>& pieces) {
  std::vector<WallPiece> out;
  for (const WallPiece& p : pieces)
    if (p.main) out.push_back(p);
  return out;
}

TEST(TerrainDressing, ScalingFollowsTheHalfSize) {
  // The factor is the half size over 300: 150 gives 0.5 and 600 gives 2. The flag chooses whether
  // y or z is scaled along with x.
  EXPECT_EQ(map_scaled(150, true), (geom::Vec3{0.5f, 0.5f, 1}));
  EXPECT_EQ(map_scaled(150, false), (geom::Vec3{0.5f, 1, 0.5f}));
  EXPECT_EQ(map_scaled(600, false), (geom::Vec3{2, 1, 2}));
  const geom::Vec3 base{100, -2.5f, -50};
  EXPECT_EQ(decor_rock_place(base, 150), base) << "small maps keep the rocks where they are";
  EXPECT_EQ(decor_rock_place(base, 300), base);
  // Twice the base half size doubles x and z, while the height stays. Below 300 the factor is not
  // applied, so rocks are not pulled inward.
  EXPECT_EQ(decor_rock_place(base, 600), (geom::Vec3{200, -2.5f, -100}));
}

TEST(TerrainDressing, KeyComparesHalfSizesAsFloats) {
  EXPECT_EQ((TerrainKey{3, 420, 9}), (TerrainKey{3, 420, 9}));
  EXPECT_NE((TerrainKey{3, 420, 9}), (TerrainKey{3, 420, 10}));
  // NaN is unequal to itself, so a key holding one does not match even its own copy.
  EXPECT_NE((TerrainKey{3, kNan, 9}), (TerrainKey{3, kNan, 9}));
  EXPECT_EQ(TerrainKey{}, (TerrainKey{0, 0.0f, 0}));
}

TEST(TerrainDressing, PositionsAlongAWall) {
  const struct {
    const char* what;
    Segment wall;
    uint32_t positions;
  } cases[] = {
      {"8 long, 2 wide", {0, 0, 8, 0, 2}, 6},
      {"length 0", {5, 5, 5, 5, 3}, 2},
      {"just over one step", {0, 0, 1.7f, 0, 2}, 3},
      {"width 0", {0, 0, 8, 0, 0}, 0},
      {"negative width", {0, 0, 8, 0, -2}, 0},
      {"width NaN", {0, 0, 8, 0, kNan}, 0},
      {"width infinite", {0, 0, 8, 0, kInf}, 0},
      {"end not finite", {0, 0, kInf, 0, 2}, 0},
      {"very long", {0, 0, 1e9f, 0, 1}, kMaxWallPositions},
  };
  // The first wall has six positions and so five gaps of 1.6. A length of 1.7 is just over one
  // such gap, so it needs two gaps and three positions. A wall of length 0 still has its two ends.
  for (const auto& c : cases) EXPECT_EQ(wall_positions(c.wall), c.positions) << c.what;
}

TEST(TerrainDressing, TheWorkedWall) {
  // 8 long and 2 wide along +x: six positions at k / 5 of the way, the main
  // rocks jittered sideways (along z) by at most w / 8.
  std::vector<WallPiece> pieces;
  add_wall_pieces(0, {0, 0, 8, 0, 2}, 6, pieces);
  const auto m = mains(pieces);
  ASSERT_EQ(m.size(), 6u);
  EXPECT_EQ(pieces.front(), m.front()) << "a position's main rock comes first";
  for (size_t k = 0; k < 6; ++k) {
    const geom::Transform& t = m[k].transform;
    EXPECT_FLOAT_EQ(t.translation.x, 8.0f * static_cast<float>(k) / 5.0f);
    // A width of 2 over 8 is 0.25.
    EXPECT_LE(std::fabs(t.translation.z), 0.25f);
    const float h = t.scale.y;
    EXPECT_GE(h, 2.6f);
    EXPECT_LE(h, 4.2f);
    // The rock is sunk in proportion to its height: at h = 3 its centre lies at 0.2 * 3 - 4 =
    // -3.4.
    EXPECT_FLOAT_EQ(t.translation.y, 0.2f * h - 4.0f);
    EXPECT_GE(t.scale.x, 2.0f);
    EXPECT_LE(t.scale.x, 2.5f);
    EXPECT_EQ(t.scale.x, t.scale.z);
    // The index must stay below the 6 rock meshes passed in.
    EXPECT_LT(m[k].mesh, 6u);
  }
  // Side rocks lie at the wall's foot, 1.7 to 1.9 w... from the line, and are smaller.
  size_t sides = 0;
  for (const WallPiece& p : pieces) {
    if (p.main) continue;
    ++sides;
    // The wall runs along z = 0, so |z| is the distance from its line, here between 1.7 and 2.1.
    const float off = std::fabs(p.transform.translation.z);
    EXPECT_GE(off, 0.85f * 2 - 1e-5f);
    EXPECT_LE(off, 1.05f * 2 + 1e-5f);
    EXPECT_LE(p.transform.scale.x, 0.5f * 2 + 1e-5f);
    EXPECT_FLOAT_EQ(p.transform.scale.y, 0.7f * p.transform.scale.x);
  }
  EXPECT_GT(sides, 0u);
  // Two side rocks at most for each of the six positions.
  EXPECT_LE(sides, 12u);
}

TEST(TerrainDressing, AWallOfLengthZeroJittersAlongZOnly) {
  std::vector<WallPiece> pieces;
  add_wall_pieces(3, {40, -20, 40, -20, 5}, 6, pieces);
  const auto m = mains(pieces);
  // Both ends fall on the same point, and both still get a main rock.
  ASSERT_EQ(m.size(), 2u);
  for (const WallPiece& p : m) {
    EXPECT_EQ(p.transform.translation.x, 40.0f);
    EXPECT_LE(std::fabs(p.transform.translation.z + 20.0f), 5.0f / 8.0f);
  }
}

TEST(TerrainDressing, MainRocksAreAtMost30High) {
  std::vector<WallPiece> pieces;
  // At width 20 the lowest rock is 26 high, as 2.6 is at width 2. The matching top of 42 lies well
  // above the cap, so some rocks must reach it.
  add_wall_pieces(1, {0, 0, 200, 100, 20}, 6, pieces);
  int capped = 0;
  for (const WallPiece& p : mains(pieces)) {
    EXPECT_GE(p.transform.scale.y, 26.0f);
    EXPECT_LE(p.transform.scale.y, 30.0f);
    // A capped rock is set to exactly 30, so comparing floats for equality is enough to count it.
    capped += p.transform.scale.y == 30.0f;
  }
  EXPECT_GT(capped, 0);
}

TEST(TerrainDressing, OnlyWallsAreDressedAndAlwaysTheSame) {
  const std::vector<Segment> segments = {{0, 0, 8, 0, 2}, {0, 10, 0, 30, 3}, {50, 50, 90, 50, 10}};
  const auto two = wall_pieces(segments, 2, 6);
  std::vector<WallPiece> expected;
  add_wall_pieces(0, segments[0], 6, expected);
  // The index passed here has to match the wall's place in the list, because the layout depends on
  // it.
  add_wall_pieces(1, segments[1], 6, expected);
  EXPECT_EQ(two, expected) << "the water segment after the walls is left alone";
  EXPECT_EQ(wall_pieces(segments, 2, 6), two);
  // With the count cut to the list's length, the third segment is dressed too, as wall 2.
  EXPECT_EQ(wall_pieces(segments, 99, 6).size(), two.size() + [&] {
    std::vector<WallPiece> w;
    add_wall_pieces(2, segments[2], 6, w);
    return w.size();
  }()) << "a wall count past the list stops at its end";
  EXPECT_TRUE(wall_pieces(segments, 2, 0).empty()) << "no rock meshes, no rocks";
  // A wall's layout depends on its index: the second wall differs from the same wall first.
  std::vector<WallPiece> as_first;
  add_wall_pieces(0, segments[1], 6, as_first);
  std::vector<WallPiece> as_second;
  add_wall_pieces(1, segments[1], 6, as_second);
  EXPECT_NE(as_first, as_second);
}

TEST(TerrainDressing, PieceCountsAreBounded) {
  std::vector<Segment> walls(200, Segment{0, 0, 5000, 0, 1});
  // 200 walls of length 5000 and width 1 ask for more rocks than allowed, so the total has to stop
  // exactly at the limit.
  EXPECT_EQ(wall_pieces(walls, walls.size(), 6).size(), kMaxWallPieces);
  std::vector<WallPiece> one;
  add_wall_pieces(0, {0, 0, 1e9f, 0, 1}, 6, one);
  // One wall has its own bound: a main rock and up to two side rocks at each of the capped
  // positions.
  EXPECT_LE(one.size(), 3u * kMaxWallPositions);
}

}  // namespace
}  // namespace brunvalder::world
