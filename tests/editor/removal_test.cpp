/*
 * Pins down which element a removal takes off a map. remove_nearest scores the elements around a
 * point, removes the best one within reach and returns whether it removed anything; remove_at
 * works on an EditorState and may repeat the removal at the mirrored point. Swamps, moors and
 * lakes consist of overlapping circles and go as a whole, which is why count_circle_groups and
 * connected_circles are tested here too. Expected maps are compared in list order, so the
 * survivors must keep their places.
 */
#include <gtest/gtest.h>

#include <limits>

#include "editor/editor.h"
#include "print.h"

using namespace brunvalder::editor;
using brunvalder::maps::GoldField;
using brunvalder::maps::MapCircle;
using brunvalder::maps::MapDef;
using brunvalder::maps::OilSource;
using brunvalder::maps::StartPoint;
using brunvalder::maps::Wall;
using brunvalder::maps::WaterPiece;

namespace {

const GoldField kGold = {0, 0, 8, 1300, false};

// Only the position varies, so expected and actual lists can differ in nothing but which fields
// are left.
GoldField gold_at(float x, float z) { return {x, z, 8, 1300, false}; }

}  // namespace

TEST(RemoveNearest, ScoresDecideWhichElementGoes) {
  // An after that equals map stands for a click that reaches nothing.
  struct Case {
    const char* what;
    MapDef map;
    StartPoint click;
    MapDef after;
  };
  MapDef start_and_gold;
  start_and_gold.starts = {{10, 0}};
  start_and_gold.gold_fields = {gold_at(-20, 0)};
  MapDef gold_only = start_and_gold;
  gold_only.starts.clear();

  // The click falls on the moor's centre and 5 away from the gold, and still the gold goes. A
  // circle therefore cannot be ranked by the distance to its centre alone, or small things inside
  // a moor could not be picked.
  MapDef moor_and_gold;
  moor_and_gold.moors = {{0, 0, 40}};
  moor_and_gold.gold_fields = {gold_at(5, 0)};
  MapDef moor_only = moor_and_gold;
  moor_only.gold_fields.clear();

  MapDef tie;  // equal distance: the earlier kind stays the choice
  tie.starts = {{5, 0}};
  tie.oil_sources = {{-5, 0, 2400}};
  MapDef tie_after = tie;
  tie_after.starts.clear();

  // Clearance is the distance to the centre line minus the width, here 20 - 5 = 15 for both. The
  // wall scores 15 and the river 15.5.
  MapDef wall_and_river;  // same clearance: the wall scores 0.5 less
  wall_and_river.walls = {{-50, 20, 50, 20, 5}};
  wall_and_river.water = {{-50, -20, 50, -20, 5}};
  MapDef river_only = wall_and_river;
  river_only.walls.clear();

  // The click is level with the wall's middle, so only the sideways distance counts: 40 - 10 = 30.
  // The limit of 30 itself is excluded.
  MapDef far_wall;
  far_wall.walls = {{0, 0, 0, 100, 10}};  // clearance from x = 40 is 30: out of reach

  MapDef near_swamp_far_moor;  // a swamp scores 0.5 below a moor at the same spot
  near_swamp_far_moor.moors = {{0, 0, 20}};
  near_swamp_far_moor.swamps = {{0, 0, 20}};
  MapDef moor_left = near_swamp_far_moor;
  moor_left.swamps.clear();

  // The start is 0.5 away and wins against 0.8. Without the extra half unit the river's 0.3 would
  // win instead.
  MapDef start_by_river;  // the river's clearance 0.3 scores 0.8
  start_by_river.starts = {{0, 0.5f}};
  start_by_river.water = {{-50, -10.3f, 50, -10.3f, 10}};
  MapDef river_left = start_by_river;
  river_left.starts.clear();

  MapDef river_at_reach;  // clearance 29.7 scores 30.2: out of reach
  river_at_reach.water = {{-50, 39.7f, 50, 39.7f, 10}};

  MapDef order;
  order.gold_fields = {gold_at(-100, 0), gold_at(0, 0), gold_at(100, 0)};
  MapDef order_after;
  order_after.gold_fields = {gold_at(-100, 0), gold_at(100, 0)};

  const Case cases[] = {
      {"start 10 away beats gold 20 away", start_and_gold, {0, 0}, gold_only},
      {"gold inside a moor beats the moor", moor_and_gold, {0, 0}, moor_only},
      {"a tie keeps the first kind", tie, {0, 0}, tie_after},
      {"wall before water at equal clearance", wall_and_river, {0, 0}, river_only},
      {"wall clearance of 30 is out of reach", far_wall, {40, 50}, far_wall},
      {"swamp before moor at the same spot", near_swamp_far_moor, {1, 0}, moor_left},
      {"the rest keep their order", order, {3, 3}, order_after},
      {"water scores half a unit more", start_by_river, {0, 0}, river_left},
      {"water reach includes the half unit", river_at_reach, {0, 0}, river_at_reach},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MapDef m = c.map;
    // The expected return value follows from the table: true where the map changes, false in the
    // two cases where after repeats the map.
    EXPECT_EQ(remove_nearest(m, c.click.x, c.click.z), !(c.map == c.after));
    EXPECT_EQ(m, c.after);
  }
}

TEST(RemoveNearest, ReachLimits) {
  MapDef m;
  m.starts = {{30, 0}};
  m.oil_sources = {{0, 29.9f, 2400}};
  m.moors = {{-100, 0, 10}};
  // The source is 29.9 away: in reach; the start at 30 is not.
  EXPECT_TRUE(remove_nearest(m, 0, 0));
  EXPECT_TRUE(m.oil_sources.empty());
  // The start is exactly 30 away and the click is outside the moor's circle, so nothing is left to
  // take.
  EXPECT_FALSE(remove_nearest(m, 0, 0));
  // A circle needs the point strictly inside it.
  EXPECT_FALSE(remove_nearest(m, -90, 0));
  // This point is 9.5 from the centre of a circle of radius 10, while the one before was exactly
  // 10 away.
  EXPECT_TRUE(remove_nearest(m, -90.5f, 0));
  EXPECT_TRUE(m.moors.empty());
  EXPECT_EQ(m.starts.size(), 1u);
}

TEST(RemoveNearest, WholeBlobGoesAndOtherBlobsStay) {
  MapDef m;
  m.swamps = {{0, 0, 10}, {200, 0, 10}, {15, 0, 10}, {30, 0, 10}};  // 0-15-30 chain, 200 alone
  m.moors = {{0, 0, 10}};
  // The click is inside the circle at 30 only. That one overlaps the circle at 15, which overlaps
  // the one at 0, so the removal must follow the chain: the ends are 30 apart with radii adding up
  // to 20 and do not touch. The moor shares a place with the chain but is in another list.
  ASSERT_TRUE(remove_nearest(m, 29, 0));
  EXPECT_EQ(m.swamps, (std::vector<MapCircle>{{200, 0, 10}}));
  EXPECT_EQ(m.moors.size(), 1u);
}

TEST(RemoveNearest, WholeLakeGoesButRiversStay) {
  MapDef m;
  const auto lake = brunvalder::maps::lake_circles(0, 0, 40);
  const WaterPiece river_across = {-100, 0, 100, 0, 10};
  const WaterPiece other_river = {-100, 150, 100, 150, 10};
  const WaterPiece other_lake = {0, -200, 0, -200, 20};
  // The lake's circles are scattered among the other pieces, so they have to be found by overlap
  // and not by neighbouring positions in the list.
  m.water = {river_across, lake[0], other_lake, lake[1], other_river, lake[2]};
  // Right on the lake centre the lake and the river crossing it both have
  // clearance 0; the river comes first in the list and would win. A point
  // inside the lake but off the river picks the lake.
  ASSERT_TRUE(remove_nearest(m, lake[0].x0, lake[0].z0 + 15.0f));
  EXPECT_EQ(m.water, (std::vector<WaterPiece>{river_across, other_lake, other_river}));
  // A river piece goes alone.
  ASSERT_TRUE(remove_nearest(m, 0, 150));
  EXPECT_EQ(m.water, (std::vector<WaterPiece>{river_across, other_lake}));
}

TEST(RemoveAt, TakesTheTwinOnlyInMirrorModeAwayFromTheCentre) {
  struct Case {
    const char* what;
    bool mirror;
    std::vector<GoldField> before;
    StartPoint click;
    std::vector<GoldField> after;
  };
  // In the first case the click at (98, 2) takes the field at 100, and the mirrored point (-98,
  // -2) takes the one at -100. Near the centre the second field is within reach of both points, so
  // it survives only because no second removal is made. In the last case the mirrored point lies
  // right on the field, yet the field stays because the click itself hit nothing.
  const Case cases[] = {
      {"mirror: both twins", true, {gold_at(100, 0), gold_at(0, 80), gold_at(-100, 0)}, {98, 2}, {gold_at(0, 80)}},
      {"no mirror: one", false, {gold_at(100, 0), gold_at(-100, 0)}, {98, 2}, {gold_at(-100, 0)}},
      {"mirror near the centre: one", true, {gold_at(3, 0), gold_at(-3, 0)}, {4, 0}, {gold_at(-3, 0)}},
      {"nothing in reach: the twin point is not looked at", true, {gold_at(-100, -100)}, {100, 100},
       {gold_at(-100, -100)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditorState s;
    s.mirror = c.mirror;
    s.map.gold_fields = c.before;
    remove_at(s, c.click.x, c.click.z);
    EXPECT_EQ(s.map.gold_fields, c.after);
  }
}

TEST(RemoveNearest, BrokenNumbersAreNeverInReach) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  MapDef m;
  m.walls = {{nan, 0, 10, 0, 5}};
  m.water = {{0, nan, 0, nan, 10}};
  m.swamps = {{0, 0, nan}};
  // A radius of zero or less has no inside, so even a click on the centre misses.
  m.moors = {{0, 0, 0}, {0, 0, -5}};
  m.gold_fields = {gold_at(nan, nan)};
  const MapDef before = m;
  EXPECT_FALSE(remove_nearest(m, 0, 0));
  EXPECT_FALSE(remove_nearest(m, 10, 0));
  // Sizes are compared instead of whole maps, because NaN is unequal to itself and an untouched
  // map would not equal its own copy.
  EXPECT_EQ(m.walls.size(), before.walls.size());
  EXPECT_EQ(m.water.size(), before.water.size());
  EXPECT_EQ(m.swamps.size(), 1u);
  EXPECT_EQ(m.moors.size(), 2u);
  EXPECT_EQ(m.gold_fields.size(), 1u);
}

TEST(CircleGroups, CountsOverlappingGroups) {
  struct Case {
    const char* what;
    std::vector<MapCircle> circles;
    uint64_t groups;
  };
  // Circles overlap when their distance is below the sum of the radii: 20 against 20 does not
  // count, 19.9 does. In the chain, 19 and 40 are 21 apart and meet only through the small circle
  // at 30, which is 11 and 10 away from them with a limit of 12. The circle at 100 is the second
  // group.
  const Case cases[] = {
      {"empty", {}, 0},
      {"touching is not overlapping", {{0, 0, 10}, {20, 0, 10}}, 2},
      {"19.9 apart overlap", {{0, 0, 10}, {19.9f, 0, 10}}, 1},
      {"a chain is one group", {{0, 0, 10}, {40, 0, 10}, {19, 0, 10}, {100, 0, 5}, {30, 0, 2}}, 2},
      {"a blob and its twin", [] {
         // The count of 2 also requires the circles within one blob to hang together.
         auto b = brunvalder::maps::blob_circles(100, 0, 45, false);
         for (const auto& c : brunvalder::maps::blob_circles(-100, 0, 45, false)) b.push_back(c);
         return b;
       }(), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(count_circle_groups(c.circles), c.groups);
  }
}

TEST(ConnectedCircles, RemovesTheGroupAndKeepsTheRestInOrder) {
  // The radius of 11 at 20 closes the chain: it is 20 away from both neighbours with a limit of
  // 21, whereas two circles of radius 10 would just touch.
  std::vector<MapCircle> c = {{100, 0, 5}, {0, 0, 10}, {-50, 0, 5}, {40, 0, 10}, {20, 0, 11}, {-45, 0, 1}};
  connected_circles(c, 3);  // 40 joins 20, which joins 0
  EXPECT_EQ(c, (std::vector<MapCircle>{{100, 0, 5}, {-50, 0, 5}, {-45, 0, 1}}));
  connected_circles(c, 7);  // past the end: nothing
  EXPECT_EQ(c.size(), 3u);
  // Index 2 is now the circle at -45, which overlaps the one at -50 because 5 is below 5 + 1.
  connected_circles(c, 2);
  EXPECT_EQ(c, (std::vector<MapCircle>{{100, 0, 5}}));
}
