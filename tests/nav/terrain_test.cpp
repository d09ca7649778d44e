// Terrain build: grid sizes, blocked cells, copied lists and odd maps.
#include <cmath>
#include <limits>
#include <gtest/gtest.h>

#include "nav/nav.h"
#include "nav/segment.h"

using namespace brunvalder;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// A lake is a water piece whose two ends coincide, so its width r acts as the radius of a disc
// around (x, z).
maps::MapDef lake_map(float half, float x, float z, float r) {
  maps::MapDef m;
  m.half_size = half;
  m.water.push_back({x, z, x, z, r});
  return m;
}

// Straight from the rule: a cell is blocked when some segment's clearance
// from its centre is below 3.
std::vector<uint8_t> reference_cells(const Sim& s) {
  // Tests each cell against each barrier with no shortcut by distance, so the result can serve as
  // the yardstick for the faster build. Cells are stored row by row: i is the row and gives z, j
  // is the column and gives x.
  const uint64_t n = s.nav_side;
  std::vector<uint8_t> cells(n * n, 0);
  for (uint64_t i = 0; i < n; ++i)
    for (uint64_t j = 0; j < n; ++j) {
      const float x = (static_cast<float>(j) + 0.5f) * s.nav_cell_size - s.nav_origin;
      const float z = (static_cast<float>(i) + 0.5f) * s.nav_cell_size - s.nav_origin;
      // A NaN clearance fails the comparison below and leaves best untouched, so such a segment
      // blocks nothing. With no usable segment best stays huge and the cell is free.
      float best = std::numeric_limits<float>::max();
      for (const Segment& seg : s.barriers) {
        const float c = segment_clearance(seg, x, z);
        if (c < best) best = c;
      }
      cells[i * n + j] = best < 3.0f ? 1 : 0;
    }
  return cells;
}

}  // namespace

// Cells are 5 wide until that would take more than 130 a side, then they grow. Half size 300 gives
// 600 / 5 = 120 cells; 420 would need 168, so the side stays at 130 and the cell becomes 840 /
// 130, about 6.46. Zero, one, negative and NaN half sizes fall back to 300, while 150 is used as
// given.
TEST(NavGrid, SizeFollowsTheHalfSize) {
  struct Case {
    float half;
    float half_used, cell;
    uint64_t side;
  };
  const Case cases[] = {
      {220.0f, 220.0f, 5.0f, 88},
      {300.0f, 300.0f, 5.0f, 120},
      {420.0f, 420.0f, 840.0f / 130.0f, 130},
      {560.0f, 560.0f, 1120.0f / 130.0f, 130},
      {650.0f, 650.0f, 10.0f, 130},
      {700.0f, 700.0f, 1400.0f / 130.0f, 130},
      {150.0f, 150.0f, 5.0f, 60},
      {0.0f, 300.0f, 5.0f, 120},
      {1.0f, 300.0f, 5.0f, 120},
      {-40.0f, 300.0f, 5.0f, 120},
      {kNaN, 300.0f, 5.0f, 120},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.half);
    Sim s;
    // The lake is needed: a map with neither walls nor water gets no grid at all.
    build_terrain(s, lake_map(c.half, 0, 0, 10));
    EXPECT_EQ(s.half_size, c.half_used);
    EXPECT_EQ(s.nav_origin, c.half_used);
    EXPECT_EQ(s.nav_cell_size, c.cell);
    EXPECT_EQ(s.nav_side, c.side);
    EXPECT_EQ(s.nav_cells.size(), c.side * c.side);
    EXPECT_EQ(s.fog.half_size, c.half_used);
  }
}

TEST(NavGrid, LakeBlocksCellsWithin13) {
  Sim s;
  build_terrain(s, lake_map(300, 0, 0, 10));
  ASSERT_EQ(s.nav_side, 120u);
  int blocked = 0;
  for (uint64_t i = 0; i < 120; ++i)
    for (uint64_t j = 0; j < 120; ++j) {
      const float x = (j + 0.5f) * 5.0f - 300.0f, z = (i + 0.5f) * 5.0f - 300.0f;
      // 13 is the lake's radius of 10 plus the required clearance of 3. The centre (12.5, 2.5) is
      // 12.75 away and blocked, (12.5, 7.5) is 14.58 away and free.
      const bool inside = std::sqrt(x * x + z * z) < 13.0f;
      EXPECT_EQ(s.nav_cells[i * 120 + j], inside ? 1 : 0) << i << "," << j;
      blocked += inside;
    }
  // Centres (±2.5|±7.5, ±2.5|±7.5) and (±12.5, ±2.5), (±2.5, ±12.5).
  EXPECT_EQ(blocked, 24);
}

TEST(NavGrid, ClearanceOfExactlyThreeIsFree) {
  // The cell at row 60, column 60 of a 300 map has its centre at (2.5, 2.5).
  struct Case {
    Segment seg;
    uint8_t blocked;
  };
  // Each segment passes 4 from the centre, so the clearance is 4 minus the width, and 1.001 is
  // just enough to fall below 3.
  const Case cases[] = {
      {{2.5f, 6.5f, 2.5f, 6.5f, 1.0f}, 0},      // lake, clearance 3.0
      {{2.5f, 6.5f, 2.5f, 6.5f, 1.001f}, 1},    // 2.999
      {{-50.0f, 6.5f, 50.0f, 6.5f, 1.0f}, 0},   // wall, 3.0
      {{-50.0f, 6.5f, 50.0f, 6.5f, 1.001f}, 1}, // 2.999
      {{50.0f, 6.5f, -50.0f, 6.5f, 1.001f}, 1}, // ends swapped
  };
  for (const Case& c : cases) {
    Sim s;
    maps::MapDef m;
    // Lakes go in as zero-length walls here, since walls and water block by the same rule. The
    // half size stays at its default, and the index below relies on that giving 120 cells a side.
    m.walls.push_back({c.seg.x0, c.seg.z0, c.seg.x1, c.seg.z1, c.seg.width});
    build_terrain(s, m);
    EXPECT_EQ(s.nav_cells[60 * 120 + 60], c.blocked) << c.seg.width;
  }
}

TEST(NavGrid, SwappedEndsBlockTheSameCells) {
  maps::MapDef a, b;
  a.half_size = b.half_size = 420;
  a.walls.push_back({-150, 150, -40, 40, 14});
  b.walls.push_back({-40, 40, -150, 150, 14});
  Sim sa, sb;
  build_terrain(sa, a);
  build_terrain(sb, b);
  EXPECT_EQ(sa.nav_cells, sb.nav_cells);
}

// The build only evaluates cells near each segment; it must agree with the
// plain rule everywhere, for every map size and for odd segments.
TEST(NavGrid, MatchesThePlainRuleOnVariedMaps) {
  maps::MapDef m;
  m.half_size = 560;
  m.walls = {{-400, 160, -70, 160, 14}, {70, 160, 400, 160, 14}, {-330, -120, 40, 250, 13},
             {600, 600, 900, 900, 5},   // outside the map
             {-10, -10, -10, -10, 0}};  // a point
  // The last piece is only 0.0004 long: almost a point, yet its length is not zero.
  m.water = {{-120, 560, -100, 470, 12}, {-235, 330, -235, 330, 40}, {0, 0, 0.0004f, 0, 2.5f}};
  // The same segments are cut off differently at each size. The wall starting at (600, 600)
  // reaches into the grid only at 650.
  for (float half : {220.0f, 300.0f, 420.0f, 560.0f, 650.0f}) {
    SCOPED_TRACE(half);
    m.half_size = half;
    Sim s;
    build_terrain(s, m);
    EXPECT_EQ(s.nav_cells, reference_cells(s));
  }
}

TEST(NavGrid, ListsAreCopiedWallsFirst) {
  maps::MapDef m;
  m.walls = {{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}};
  m.water = {{11, 12, 13, 14, 15}, {20, 20, 20, 20, 8}, {-50, 0, -60, 0, 4}};
  m.moors = {{1, 1, 30}};
  m.swamps = {{2, 2, 40}, {3, 3, 50}};
  m.backdrop = maps::Backdrop::Volcanic;
  Sim s;
  build_terrain(s, m);
  ASSERT_EQ(s.barriers.size(), 5u);
  // wall_count marks where the water begins in barriers, so index 2 is the first water piece and
  // index 4 the third.
  EXPECT_EQ(s.wall_count, 2u);
  ASSERT_EQ(s.water.size(), 3u);
  EXPECT_EQ(s.barriers[0].x0, 1);
  EXPECT_EQ(s.barriers[1].width, 10);
  EXPECT_EQ(s.barriers[2].x0, 11);
  EXPECT_EQ(s.barriers[4].x1, -60);
  EXPECT_EQ(s.water[1].width, 8);
  ASSERT_EQ(s.moors.size(), 1u);
  EXPECT_EQ(s.moors[0].r, 30);
  ASSERT_EQ(s.swamps.size(), 2u);
  EXPECT_EQ(s.swamps[1].x, 3);
  EXPECT_EQ(s.backdrop, 3);
}

TEST(NavGrid, RebuildResetsFogAndPathCache) {
  Sim s;
  // Stale fog, a cached field and an old half size are planted first, so the checks below show
  // that the build replaces them. 9216 is 96 x 96 fog cells.
  s.fog.cells.assign(9216, 2);
  s.path_cache.push_back(make_field(4, 0));
  s.half_size = 99;
  maps::MapDef m;  // neither walls nor water
  m.half_size = 420;
  build_terrain(s, m);
  EXPECT_TRUE(s.path_cache.empty());
  EXPECT_EQ(s.fog.cells, std::vector<uint8_t>(9216, 0));
  EXPECT_EQ(s.fog.side, 96u);
  EXPECT_EQ(s.fog.half_size, 420);
  EXPECT_EQ(s.half_size, 420);
  // Without barriers there is nothing to route around, so the grid stays empty and nav_ready is
  // false, although the half size and fog are still set.
  EXPECT_EQ(s.nav_side, 0u);
  EXPECT_EQ(s.nav_cell_size, 0.0f);
  EXPECT_TRUE(s.nav_cells.empty());
  EXPECT_TRUE(s.barriers.empty());
  EXPECT_EQ(s.wall_count, 0u);
  EXPECT_FALSE(nav_ready(s));
}

TEST(NavGrid, OddSegmentsNeverCrash) {
  constexpr int kAny = -1;
  struct Case {
    const char* name;
    Segment seg;
    int blocked;  // blocked cells on a 300 map
  };
  // Infinite width makes each clearance minus infinity, so all 14400 cells are blocked. Width -3
  // adds 3 to the distance, so the clearance cannot drop below 3. Cases with kAny have no fixed
  // count and must only agree with the plain rule.
  const Case cases[] = {
      {"nan end", {kNaN, 0, 10, 0, 5}, 0},
      {"nan width", {0, 0, 10, 0, kNaN}, 0},
      {"infinite width", {0, 0, 10, 0, kInf}, 120 * 120},
      {"infinite end", {-kInf, 0, 0, 0, 1}, 0},  // nearest point is NaN
      {"negative width", {0, 0, 100, 0, -3}, 0},
      {"huge", {-1e15f, -1e15f, 1e15f, 1e15f, 1}, kAny},
      {"zero-length wall", {7, 7, 7, 7, 0}, kAny},
      // Large coordinates are tested within their widened box only.
      {"long, crossing", {-2e6f, 5, 2e6f, 5, 3}, kAny},
      {"far off the grid", {1e10f, 1e10f, 1.00001e10f, 1e10f, 60}, 0},
      {"huge, crossing", {-3e18f, 1e3f, 3e18f, -1e3f, 4}, kAny},
      {"huge, passing near", {-1e12f, 1e12f, 1e12f, -1e12f + 300, 4}, kAny},
      {"length overflows", {-1e25f, 2e25f, 3e27f, -1e27f, 3}, kAny},
      {"far off, length overflows", {1e30f, 1e30f, 3e30f, -1e30f, 3}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sim s;
    maps::MapDef m;
    m.walls.push_back({c.seg.x0, c.seg.z0, c.seg.x1, c.seg.z1, c.seg.width});
    build_terrain(s, m);
    ASSERT_EQ(s.nav_side, 120u);
    EXPECT_EQ(s.nav_cells, reference_cells(s));
    int blocked = 0;
    for (uint8_t b : s.nav_cells) blocked += b;
    if (c.blocked != kAny) {
      EXPECT_EQ(blocked, c.blocked);
    }
  }
}

// Unlike NaN, an infinite half size is not replaced by 300: the build leaves the grid empty even
// though there is a lake.
TEST(NavGrid, InfiniteHalfSizeGivesNoGrid) {
  Sim s;
  build_terrain(s, lake_map(kInf, 0, 0, 10));
  EXPECT_EQ(s.nav_side, 0u);
  EXPECT_FALSE(nav_ready(s));
}

TEST(NavGrid, CellOfAPointIsClamped) {
  Sim s;
  build_terrain(s, lake_map(300, 0, 0, 10));
  struct Case {
    float x, z;
    uint64_t row, col;
  };
  // Row comes from z and column from x, each as (value + 300) / 5 rounded down and clamped to
  // 0..119. (5, -5) gives row 295 / 5 = 59 and column 305 / 5 = 61; the edge value 300 would give
  // 120 and is pulled back to 119. NaN goes to 0.
  const Case cases[] = {
      {0, 0, 60, 60},       {-300, -300, 0, 0},   {-299.9f, 299.9f, 119, 0},
      {-1000, 1000, 119, 0}, {kNaN, 12.0f, 62, 0}, {4.999f, kNaN, 0, 60},
      {kInf, -kInf, 0, 119}, {300, 300, 119, 119}, {5, -5, 59, 61},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(nav_cell_of(s, c.x, c.z), c.row * 120 + c.col) << c.x << "," << c.z;
  }
  // Column 61 has its centre at 61.5 x 5 - 300 = 7.5, and row 60 at 2.5.
  const Vec2 centre = nav_cell_centre(s, 60 * 120 + 61);
  EXPECT_EQ(centre.x, 7.5f);
  EXPECT_EQ(centre.z, 2.5f);
}
