/*
 * Feeds clicks to apply_tool for the editor's tools and compares the map lists afterwards. A test
 * prepares an EditorState with tool, mirror flag and brush, clicks once or more, and checks the
 * elements together with their order, since starts, gold, oil and rocks put the twin after the
 * original while swamps, moors and lakes put it before. Ridges and rivers need two clicks and keep
 * the first in pending. The last tests cover the default state and the border within which a click
 * counts as on the map.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "editor/editor.h"
#include "print.h"

using namespace brunvalder::editor;
using brunvalder::maps::GoldField;
using brunvalder::maps::MapCircle;
using brunvalder::maps::OilSource;
using brunvalder::maps::StartPoint;
using brunvalder::maps::Wall;
using brunvalder::maps::WaterPiece;

namespace {

// The default brush 1 is the middle one, and the map stays empty until a test fills it.
EditorState with_tool(EditorTool tool, bool mirror, uint64_t brush = 1) {
  EditorState s;
  s.tool = tool;
  s.mirror = mirror;
  s.brush = brush;
  return s;
}

// The list is taken by value, so the caller's blob stays as it was and can be joined with its
// mirrored copy.
std::vector<MapCircle> negated(std::vector<MapCircle> circles) {
  for (MapCircle& c : circles) c = {-c.x, -c.z, c.r};
  return circles;
}

template <class T>
std::vector<T> concat(std::vector<T> a, const std::vector<T>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace

TEST(StartTool, PlacesMovesAndPairsStarts) {
  using Starts = std::vector<StartPoint>;
  // Mirror mode treats two starts as a pair when one is the negated point of the other. The sets
  // of 2, 6 and 8 consist of such pairs, while 7 and 9 each end with a start that has no partner.
  const Starts pair = {{100, 50}, {-100, -50}};
  const Starts six = {{100, 0}, {-100, 0}, {0, 100}, {0, -100}, {150, 150}, {-150, -150}};
  const Starts eight = concat(six, Starts{{150, -150}, {-150, 150}});
  const Starts seven = concat(six, Starts{{200, -200}});
  const Starts nine = concat(eight, Starts{{250, 0}});
  struct Case {
    const char* what;
    bool mirror;
    Starts before;
    StartPoint click;
    Starts after;
  };
  // A start is moved if the click is less than 40 away; at exactly 40 a new one is added. Moved
  // starts keep their place in the list, and in a pair the clicked point takes the first place.
  // With seven starts the lone one can give way to a pair, 7 - 1 + 2 = 8. With nine the same step
  // would give 10, so the nearest full pair moves although the lone start at (250, 0) is only 5
  // from the click.
  const Case cases[] = {
      {"mirror: first pair", true, {}, {100, 50}, pair},
      {"mirror: near the first start moves the pair", true, pair, {120, 60}, {{120, 60}, {-120, -60}}},
      {"mirror: near the twin moves the pair, click first", true, pair, {-110, -50}, {{-110, -50}, {110, 50}}},
      {"mirror: far click adds a pair", true, pair, {-200, 0}, concat(pair, Starts{{-200, 0}, {200, 0}})},
      {"mirror: a lone start is replaced", true, {{10, 10}}, {200, 0}, {{200, 0}, {-200, 0}}},
      {"mirror: a lone start near the click is replaced", true, {{10, 10}}, {20, 10}, {{20, 10}, {-20, -10}}},
      {"mirror: six grow to eight", true, six, {250, 0}, concat(six, Starts{{250, 0}, {-250, 0}})},
      {"mirror: eight move the nearest pair", true, eight, {140, -160},
       {{100, 0}, {-100, 0}, {0, 100}, {0, -100}, {150, 150}, {-150, -150}, {140, -160}, {-140, 160}}},
      {"mirror: seven with a paired nearest move it", true, seven, {90, 0},
       {{90, 0}, {-90, 0}, {0, 100}, {0, -100}, {150, 150}, {-150, -150}, {200, -200}}},
      {"mirror: seven with the lone start nearest drop it", true, seven, {210, -190},
       concat(six, Starts{{210, -190}, {-210, 190}})},
      {"mirror: nine (foreign) never grow", true, nine, {250, 5},
       {{250, 5}, {-250, -5}, {0, 100}, {0, -100}, {150, 150}, {-150, -150}, {150, -150}, {-150, 150}, {250, 0}}},
      {"no mirror: first start", false, {}, {10, 20}, {{10, 20}}},
      {"no mirror: far click adds", false, pair, {0, 200}, concat(pair, Starts{{0, 200}})},
      {"no mirror: near click moves", false, pair, {-90, -40}, {{100, 50}, {-90, -40}}},
      {"no mirror: exactly 40 away adds", false, {{0, 0}}, {40, 0}, {{0, 0}, {40, 0}}},
      {"no mirror: equally near, the first moves", false, {{-10, 0}, {10, 0}}, {0, 0}, {{0, 0}, {10, 0}}},
      {"no mirror: eight starts, a far click moves the nearest", false, eight, {-300, 0},
       {{100, 0}, {-300, 0}, {0, 100}, {0, -100}, {150, 150}, {-150, -150}, {150, -150}, {-150, 150}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditorState s = with_tool(EditorTool::Start, c.mirror);
    s.map.starts = c.before;
    apply_tool(s, c.click.x, c.click.z);
    EXPECT_EQ(s.map.starts, c.after);
  }
}

TEST(StartTool, NeverMakesMoreThanEightStarts) {
  // Long click sequences over the whole map, mirror switched now and then.
  uint32_t x = 12345;
  auto next = [&x] {
    x ^= x << 13, x ^= x >> 17, x ^= x << 5;
    // The result is a whole number from -280 to 279.
    return static_cast<float>(x % 560) - 280.0f;
  };
  EditorState s = with_tool(EditorTool::Start, true);
  for (int i = 0; i < 2000; ++i) {
    // Click 0 switches as well, so the run begins without mirror mode and changes every 97 clicks.
    // Single clicks leave odd counts and unpaired starts for mirror mode to deal with.
    if (i % 97 == 0) s.mirror = !s.mirror;
    apply_tool(s, next(), next());
    // Checked after each click and stopping at the first breach, so the message names the click
    // that caused it.
    ASSERT_LE(s.map.starts.size(), brunvalder::maps::kMaxStarts) << "click " << i;
  }
}

TEST(PointTools, AddTheirElementWithTheTwinAwayFromTheCentre) {
  struct Case {
    const char* what;
    EditorTool tool;
    bool mirror;
    uint64_t brush;
    StartPoint click;
    std::vector<GoldField> gold;
    std::vector<OilSource> oil;
    std::vector<Wall> walls;
  };
  // A click up to 6 from the centre counts as central and gets no twin: (3, 4) is 5 away and (6,
  // 0) exactly 6, while (30, 40) is 50 away. Rocks are walls whose two ends coincide, with 0.3 of
  // the brush size as width: 0.3 * 65 = 19.5 and 0.3 * 30 = 9. The -0.0 entries compare equal to
  // 0.
  const Case cases[] = {
      {"gold near the centre: one", EditorTool::Gold, true, 1, {3, 4}, {{3, 4, 8, 1300, false}}, {}, {}},
      {"gold exactly 6 out: one", EditorTool::Gold, true, 1, {6, 0}, {{6, 0, 8, 1300, false}}, {}, {}},
      {"gold away: two", EditorTool::Gold, true, 1, {30, 40},
       {{30, 40, 8, 1300, false}, {-30, -40, 8, 1300, false}}, {}, {}},
      {"gold without mirror: one", EditorTool::Gold, false, 1, {30, 40}, {{30, 40, 8, 1300, false}}, {}, {}},
      {"small gold", EditorTool::GoldSmall, true, 0, {0, -50}, {{0, -50, 5, 900, false}, {-0.0f, 50, 5, 900, false}}, {}, {}},
      {"rich ring", EditorTool::GoldRich, false, 2, {-70, 10}, {{-70, 10, 10, 1800, true}}, {}, {}},
      {"oil", EditorTool::Oil, true, 1, {100, 0}, {}, {{100, 0, 2400}, {-100, -0.0f, 2400}}, {}},
      {"rock, brush 2", EditorTool::Rock, false, 2, {50, 60}, {}, {}, {{50, 60, 50, 60, 19.5f}}},
      {"rock, brush 0, mirrored", EditorTool::Rock, true, 0, {50, 60}, {}, {},
       {{50, 60, 50, 60, 9.0f}, {-50, -60, -50, -60, 9.0f}}},
      {"rock, brush past the table acts as 2", EditorTool::Rock, false, 9, {0, 0}, {}, {}, {{0, 0, 0, 0, 19.5f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditorState s = with_tool(c.tool, c.mirror, c.brush);
    apply_tool(s, c.click.x, c.click.z);
    EXPECT_EQ(s.map.gold_fields, c.gold);
    EXPECT_EQ(s.map.oil_sources, c.oil);
    EXPECT_EQ(s.map.walls, c.walls);
    // A tool may write to its own list only, and these tools finish with one click, so no point
    // may be left waiting.
    EXPECT_TRUE(s.map.starts.empty() && s.map.water.empty() && s.map.moors.empty() && s.map.swamps.empty());
    EXPECT_FALSE(s.pending);
  }
}

TEST(TwoClickTools, FirstClickWaitsSecondAddsThePiece) {
  struct Case {
    const char* what;
    EditorTool tool;
    bool mirror;
    StartPoint first, second;
    bool twin;
  };
  // One end away from the centre is enough for a twin, whichever click it came from. In the second
  // case both ends are about 3 from the centre, so the piece stays single.
  const Case cases[] = {
      {"ridge, far end makes the twin", EditorTool::Ridge, true, {2, 2}, {2, 50}, true},
      {"ridge, both ends at the centre", EditorTool::Ridge, true, {2, 2}, {-3, 1}, false},
      {"ridge without mirror", EditorTool::Ridge, false, {100, 0}, {100, 80}, false},
      {"river, first end far", EditorTool::River, true, {-150, 20}, {1, 1}, true},
      {"river without mirror", EditorTool::River, false, {-150, 20}, {50, 50}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditorState s = with_tool(c.tool, c.mirror);
    apply_tool(s, c.first.x, c.first.z);
    // Has to stop the test if no point is waiting, because the next line reads it.
    ASSERT_TRUE(s.pending);
    EXPECT_EQ(*s.pending, c.first);
    // The first click must leave the map untouched.
    EXPECT_EQ(s.map, brunvalder::maps::MapDef{});
    apply_tool(s, c.second.x, c.second.z);
    EXPECT_FALSE(s.pending);
    // Walls and water pieces take the same five numbers, two end points and a width, so one pair
    // of arrays serves both tools. The twin negates the points and keeps the width.
    const float a[5] = {c.first.x, c.first.z, c.second.x, c.second.z, 10.0f};
    const float b[5] = {-c.first.x, -c.first.z, -c.second.x, -c.second.z, 10.0f};
    if (c.tool == EditorTool::Ridge) {
      std::vector<Wall> want = {{a[0], a[1], a[2], a[3], a[4]}};
      if (c.twin) want.push_back({b[0], b[1], b[2], b[3], b[4]});
      EXPECT_EQ(s.map.walls, want);
      EXPECT_TRUE(s.map.water.empty());
    } else {
      std::vector<WaterPiece> want = {{a[0], a[1], a[2], a[3], a[4]}};
      if (c.twin) want.push_back({b[0], b[1], b[2], b[3], b[4]});
      EXPECT_EQ(s.map.water, want);
      EXPECT_TRUE(s.map.walls.empty());
    }
    // A third click starts the next piece.
    apply_tool(s, 7, 7);
    EXPECT_TRUE(s.pending);
  }
}

TEST(BlobTools, SwampAndMoorUseTheBlobShapeWithTwinsFirst) {
  for (EditorTool tool : {EditorTool::Swamp, EditorTool::Moor}) {
    SCOPED_TRACE(static_cast<int>(tool));
    auto list = [tool](EditorState& s) -> std::vector<MapCircle>& {
      return tool == EditorTool::Swamp ? s.map.swamps : s.map.moors;
    };
    // The list the tool must not touch, so a mix-up of swamp and moor is noticed.
    auto other = [tool](EditorState& s) -> std::vector<MapCircle>& {
      return tool == EditorTool::Swamp ? s.map.moors : s.map.swamps;
    };

    EditorState far = with_tool(tool, true, 1);
    apply_tool(far, 100, -20);
    const auto blob = brunvalder::maps::blob_circles(100, -20, 45, false);
    // The twin's circles come before those of the clicked blob.
    EXPECT_EQ(list(far), concat(negated(blob), blob));
    EXPECT_TRUE(other(far).empty());

    // At the centre the blob is made symmetric by itself and gets no twin.
    EditorState centre = with_tool(tool, true, 2);
    apply_tool(centre, 3, -4);
    EXPECT_EQ(list(centre), brunvalder::maps::blob_circles(3, -4, 65, true));

    EditorState plain = with_tool(tool, false, 0);
    apply_tool(plain, 3, -4);
    // The symmetric shape depends on the place alone: it is expected here with mirror mode off as
    // well, because (3, -4) is only 5 from the centre.
    EXPECT_EQ(list(plain), brunvalder::maps::blob_circles(3, -4, 30, true));
    apply_tool(plain, 100, -20);
    EXPECT_EQ(list(plain), concat(brunvalder::maps::blob_circles(3, -4, 30, true), brunvalder::maps::blob_circles(100, -20, 30, false)));
  }
}

TEST(LakeTool, UsesSixTenthsOfTheBrushWithTwinsFirst) {
  EditorState s = with_tool(EditorTool::Lake, false, 0);
  apply_tool(s, -80, 40);
  // Brush 0 has size 30, and 0.6 * 30 = 18.
  EXPECT_EQ(s.map.water, brunvalder::maps::lake_circles(-80, 40, 18.0f));

  EditorState m = with_tool(EditorTool::Lake, true, 2);
  apply_tool(m, -80, 40);
  const auto lake = brunvalder::maps::lake_circles(-80, 40, 0.6f * 65.0f);
  std::vector<WaterPiece> want;
  // The target list starts empty, so it holds just the negated pieces, and the lake itself is
  // added behind them in the comparison.
  extend_mirrored(want, lake);
  EXPECT_EQ(m.map.water, concat(want, lake));
  // Checks one twin against plain numbers, so the test does not rest on extend_mirrored alone.
  EXPECT_EQ(want[0], (WaterPiece{80, -40, 80, -40, lake[0].width}));
}

TEST(ExtendMirrored, NegatesBothEndsAndAcceptsItsOwnList) {
  std::vector<WaterPiece> w = {{1, 2, 3, 4, 5}, {6, 6, 6, 6, 20}};
  // Source and target are the same vector. Growing it can move its storage, and the pieces just
  // added must not be mirrored again: two pieces become four and no more.
  extend_mirrored(w, w);
  EXPECT_EQ(w, (std::vector<WaterPiece>{{1, 2, 3, 4, 5}, {6, 6, 6, 6, 20}, {-1, -2, -3, -4, 5}, {-6, -6, -6, -6, 20}}));
}

TEST(EraseTool, RemovesLikeARightClick) {
  EditorState s = with_tool(EditorTool::Erase, true);
  s.map.gold_fields = {{100, 0, 8, 1300, false}, {-100, 0, 8, 1300, false}, {0, 150, 8, 1300, false}};
  // The click is about 6 from the field at 100, and its mirrored point is equally near the one at
  // -100. The third field is out of reach of both.
  apply_tool(s, 95, 3);
  EXPECT_EQ(s.map.gold_fields, (std::vector<GoldField>{{0, 150, 8, 1300, false}}));
}

TEST(EditorTools, NonFiniteClicksChangeNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const StartPoint bad[] = {{nan, 0}, {0, nan}, {inf, 0}, {0, -inf}};
  // Runs over all tool values, so a tool added within kToolCount is covered without a change here.
  for (size_t t = 0; t < kToolCount; ++t) {
    for (bool mirror : {false, true}) {
      EditorState s = with_tool(static_cast<EditorTool>(t), mirror);
      // Gives the removals something to take, so an unchanged map means the click was refused.
      s.map.starts = {{100, 0}, {-100, 0}};
      s.map.gold_fields = {{0, 0, 8, 1300, false}};
      s.map.swamps = {{50, 50, 20}};
      const brunvalder::maps::MapDef before = s.map;
      for (const StartPoint& p : bad) {
        apply_tool(s, p.x, p.z);
        remove_at(s, p.x, p.z);
        EXPECT_FALSE(remove_nearest(s.map, p.x, p.z));
      }
      EXPECT_EQ(s.map, before) << "tool " << t;
      // A ridge or river must not keep a broken point as its first end, or the next good click
      // would build a piece from it.
      EXPECT_FALSE(s.pending);
    }
  }
}

// These are the values before a map is opened; edit_map then turns mirror mode on and selects
// brush 1.
TEST(EditorState, StartsEmpty) {
  const EditorState s;
  EXPECT_EQ(s.map, brunvalder::maps::MapDef{});
  EXPECT_TRUE(s.status.empty());
  EXPECT_EQ(s.brush, 0u);
  EXPECT_FALSE(s.pending);
  EXPECT_FALSE(s.mirror || s.naming || s.confirm_delete);
  EXPECT_EQ(s.tool, EditorTool::Start);
  EXPECT_EQ(s.brush_size(), 30.0f);
}

TEST(ClickOnMap, KeepsTwelveFromTheEdge) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  brunvalder::maps::MapDef m;  // half size 0: the default 300
  // The limit is 300 - 12 = 288 and belongs to the map. Each axis is tested by itself, so the
  // corner counts although it is about 407 from the centre.
  EXPECT_TRUE(click_on_map(m, 288, -288));
  EXPECT_FALSE(click_on_map(m, 290, 0));
  EXPECT_FALSE(click_on_map(m, 0, -288.5f));
  EXPECT_FALSE(click_on_map(m, nan, 0));
  EXPECT_FALSE(click_on_map(m, 0, std::numeric_limits<float>::infinity()));
  m.half_size = 560;
  // The margin stays 12 on a larger map: 560 - 12 = 548.
  EXPECT_TRUE(click_on_map(m, -548, 548));
  EXPECT_FALSE(click_on_map(m, 549, 0));
  m.half_size = 1;  // up to 1 means the default
  EXPECT_TRUE(click_on_map(m, 288, 0));
}
