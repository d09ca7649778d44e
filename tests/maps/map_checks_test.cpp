// Playability check, scaling, start shuffle and start slots.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "maps/maps.h"
#include "test_support.h"

namespace brunvalder::maps {
namespace {

// Fixes the general map rules at their exact limits, using small maps made for the purpose. The
// playability test collects its maps with the expected answer in a table and runs them at the end;
// the German messages are compared as whole strings, so rewording one means changing it here too.
// The shuffle is tied to exact orders for given seeds. Several slot tests compare floats for exact
// equality, which makes the order of operations inside start_slot() part of the tested behaviour.
const char* kTooFewStarts8_1 = "Die Karte braucht 2 bis 8 Startpunkte (hat 1).";
const char* kTooClose = "Die Startpunkte liegen zu nah beieinander (mind. 80).";
const char* kNoName = "Die Karte braucht einen Namen.";
const char* kWall = "Ein Startpunkt liegt in oder zu nah an einem Gebirge.";
const char* kSwamp = "Ein Startpunkt liegt in oder zu nah an einem Giftsumpf.";
const char* kWater = "Ein Startpunkt liegt in oder zu nah an einem Fluss oder See.";
const char* kMoor = "Ein Startpunkt liegt in oder zu nah an einem Moor.";

// A named map whose second start lies far from everything, so only the
// feature under test can fail.
MapDef probe(StartPoint start) {
  MapDef m;
  m.name = "Probe";
  m.starts = {start, {-1000, -1000}};
  return m;
}

TEST(ValidateMap, EachTestWithItsBoundary) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    MapDef map;
    const char* message;  // nullptr: playable
  };
  std::vector<Case> cases;
  // Takes the map by value, so the tests below can go on changing the same variable after adding
  // it.
  auto add = [&](const char* what, MapDef m, const char* message) { cases.push_back({what, std::move(m), message}); };

  MapDef m = testing::two_start_map();
  m.starts.resize(1);
  add("one start", m, kTooFewStarts8_1);
  m.starts.clear();
  add("no start", m, "Die Karte braucht 2 bis 8 Startpunkte (hat 0).");
  m.starts.clear();
  // The starts are 100 apart, more than the required 80, so only their number can be at fault;
  // dropping one makes the map playable.
  for (int i = 0; i < 9; ++i) m.starts.push_back({100.0f * i, 0});
  add("nine starts", m, "Die Karte braucht 2 bis 8 Startpunkte (hat 9).");
  m.starts.pop_back();
  add("eight starts", m, nullptr);

  m = testing::two_start_map();
  m.starts = {{0, 0}, {79.9f, 0}};
  add("starts 79.9 apart", m, kTooClose);
  m.starts = {{0, 0}, {80, 0}};
  add("starts 80 apart", m, nullptr);
  // The close pair is the first and the third start, 60 apart, so comparing neighbours in the list
  // would miss it.
  m.starts = {{0, 0}, {500, 0}, {0, 60}};
  add("third start close to the first", m, kTooClose);

  // A name of blanks counts as none. The next two cases fix the precedence: number of starts, then
  // their distance, then the name.
  m = testing::two_start_map(" \t ");
  add("blank name", m, kNoName);
  m.starts = {{0, 0}, {10, 0}};
  add("blank name, close starts", m, kTooClose);
  m.starts = {{0, 0}};
  add("blank name, one start", m, kTooFewStarts8_1);

  MapDef wall = probe({0, 24.9f});
  // The limit is the thickness plus 15, here 10 + 15 = 25, and 25 itself passes. The round rock
  // below follows the same sum: 5 + 15 = 20, so 19.9 fails.
  wall.walls = {{-50, 0, 50, 0, 10}};
  add("wall, 24.9 from its centre line", wall, kWall);
  wall.starts[0] = {0, 25};
  add("wall, 25 from its centre line", wall, nullptr);
  wall.starts[0] = {64.9f, 0};
  add("wall, beyond its end", wall, kWall);
  wall.walls.push_back({300, 300, 300, 300, 5});
  wall.starts[0] = {300, 319.9f};
  add("round rock", wall, kWall);

  MapDef swamp = probe({149.9f, 0});
  // Swamps, water and moors use 20 instead of the 15 for walls: a radius of 30 gives a limit of 50
  // from the centre.
  swamp.swamps = {{100, 0, 30}};
  add("swamp 49.9 away", swamp, kSwamp);
  swamp.starts[0] = {150, 0};
  add("swamp 50 away", swamp, nullptr);

  MapDef lake = probe({149.9f, 0});
  lake.water = {{100, 0, 100, 0, 30}};
  add("lake 49.9 away", lake, kWater);
  lake.starts[0] = {150, 0};
  add("lake 50 away", lake, nullptr);
  MapDef river = probe({29.9f, 0});
  // The full width counts on each side of the centre line, so the limit is 10 + 20 = 30.
  river.water = {{0, -100, 0, 100, 10}};
  add("river 29.9 away", river, kWater);
  river.starts[0] = {30, 0};
  add("river 30 away", river, nullptr);

  MapDef moor = probe({149.9f, 0});
  moor.moors = {{100, 0, 30}};
  add("moor 49.9 away", moor, kMoor);
  moor.starts[0] = {150, 0};
  add("moor 50 away", moor, nullptr);

  // Order: swamp before water before moor, whatever the list order of starts.
  MapDef all = probe({0, 0});
  // Every feature covers the start. They are added from the lowest precedence to the highest, so
  // each addition changes the message while the earlier faults remain.
  all.moors = {{0, 0, 10}};
  all.water = {{0, 0, 0, 0, 10}};
  add("water before moor", all, kWater);
  all.swamps = {{0, 0, 10}};
  add("swamp before water", all, kSwamp);
  all.walls = {{0, 0, 0, 0, 10}};
  add("wall before swamp", all, kWall);

  // NaN never fails a test and is left out of the minima.
  MapDef odd = probe({0, 0});
  odd.walls = {{nan, 0, 0, 0, 10}, {500, 500, 600, 600, 5}};
  odd.moors = {{nan, 0, 10}};
  add("NaN features", odd, nullptr);
  // Any comparison with NaN is false, so a minimum that had taken over the NaN from the first wall
  // could never be lowered again and this rock would go unnoticed.
  odd.walls.push_back({0, 0, 0, 0, 5});
  add("NaN does not hide a real hit", odd, kWall);

  for (const auto& c : cases) {
    const auto result = validate_map(c.map);
    if (c.message)
      EXPECT_EQ(result, std::optional<std::string>(c.message)) << c.what;
    else
      EXPECT_EQ(result, std::nullopt) << c.what;
  }
}

TEST(SegmentDistance, NearestPointOfTheSegment) {
  EXPECT_FLOAT_EQ(segment_distance(0, 5, -10, 0, 10, 0), 5);
  // The nearest point is the end (10, 0), at offsets 3 and 4, hence 5. The endless line would give
  // 4.
  EXPECT_FLOAT_EQ(segment_distance(13, 4, -10, 0, 10, 0), 5);    // beyond the far end
  EXPECT_FLOAT_EQ(segment_distance(-13, -4, -10, 0, 10, 0), 5);  // before the near end
  EXPECT_FLOAT_EQ(segment_distance(3, 4, 0, 0, 0, 0), 5);        // a point
  // Measuring to the other end would give about 4.9997, which EXPECT_FLOAT_EQ tells apart from 5.
  EXPECT_FLOAT_EQ(segment_distance(3, 4, 0, 0, 0.0005f, 0), 5);  // shorter than 1e-3: its first end
}

TEST(ScaleMap, PositionsAndRoundShapesScaleRiversAndWallsKeepWidth) {
  MapDef m = testing::two_start_map();
  m.gold_fields = {{10, 20, 8, 1300, true}};
  m.oil_sources = {{-30, 40, 2400}};
  m.walls = {{1, 2, 3, 4, 9}};
  m.swamps = {{5, 6, 7}};
  m.moors = {{8, 9, 10}};
  m.water = {{1, 1, 1, 1, 12}, {0, 0, 10, 0, 6}};
  m.backdrop = Backdrop::Winter;

  // The expected values are all doubled, because the map starts from a half size of 300 and 600 /
  // 300 = 2.
  const MapDef s = scale_map(m, 600);
  EXPECT_EQ(s.half_size, 600);
  EXPECT_EQ(s.starts, (std::vector<StartPoint>{{-400, 0}, {400, 0}}));
  EXPECT_EQ(s.gold_fields[0], (GoldField{20, 40, 8, 1300, true}));
  EXPECT_EQ(s.oil_sources[0], (OilSource{-60, 80, 2400}));
  EXPECT_EQ(s.walls[0], (Wall{2, 4, 6, 8, 9}));
  EXPECT_EQ(s.swamps[0], (MapCircle{10, 12, 14}));
  EXPECT_EQ(s.moors[0], (MapCircle{16, 18, 20}));
  // Coinciding ends make this a round lake whose width is a radius, so it grows from 12 to 24; the
  // river after it keeps its 6.
  EXPECT_EQ(s.water[0], (WaterPiece{2, 2, 2, 2, 24}));
  EXPECT_EQ(s.water[1], (WaterPiece{0, 0, 20, 0, 6}));
  EXPECT_EQ(s.name, m.name);
  EXPECT_EQ(s.backdrop, m.backdrop);

  // Scaling from an explicit half size; to the same size changes nothing.
  m.half_size = 400;
  // The factor is 200 / 400 = 0.5, which moves the start from 200 to 100.
  EXPECT_EQ(scale_map(m, 200).starts[1], (StartPoint{100, 0}));
  EXPECT_EQ(scale_map(m, 400), m);
  MapDef d = testing::two_start_map();
  EXPECT_TRUE(same_map_text(scale_map(d, 300), d));
}

TEST(ShuffleStarts, SeededPermutation) {
  MapDef m;
  // x carries the original index, so order() can read the permutation back from the shuffled
  // starts.
  for (int i = 0; i < 8; ++i) m.starts.push_back({static_cast<float>(i), 0});
  auto order = [](const MapDef& s) {
    std::vector<int> o;
    for (const auto& p : s.starts) o.push_back(static_cast<int>(p.x));
    return o;
  };
  auto first = [&](size_t n, uint64_t seed) {
    MapDef c = m;
    c.starts.resize(n);
    return order(shuffle_starts(c, seed));
  };
  // Worked out by hand from the generator's recurrence.
  EXPECT_EQ(first(4, 0), (std::vector<int>{3, 2, 1, 0}));
  // Position i holds the old index: start 0 stays, and the former start 3 becomes start 1.
  EXPECT_EQ(first(4, 1), (std::vector<int>{0, 3, 1, 2}));
  EXPECT_EQ(first(4, 42), (std::vector<int>{2, 1, 3, 0}));
  EXPECT_EQ(first(8, 0), (std::vector<int>{5, 7, 4, 6, 3, 1, 2, 0}));
  EXPECT_EQ(first(8, 42), (std::vector<int>{2, 1, 4, 6, 7, 5, 3, 0}));
  EXPECT_EQ(first(8, UINT64_MAX), (std::vector<int>{0, 4, 3, 6, 5, 1, 2, 7}));
  EXPECT_EQ(first(2, 0), (std::vector<int>{1, 0}));
  EXPECT_EQ(first(2, UINT64_MAX), (std::vector<int>{0, 1}));
  EXPECT_EQ(first(8, 7), first(8, 7));

  MapDef one = testing::two_start_map();
  one.starts.resize(1);
  one.moors = {{1, 2, 3}};
  // With one start or none there is nothing to swap, and the whole map must come back unchanged.
  EXPECT_EQ(shuffle_starts(one, 99), one);
  MapDef none;
  EXPECT_EQ(shuffle_starts(none, 99), none);
}

TEST(StartSlot, DocumentedExamples) {
  struct Case {
    float x, z;
    uint64_t slot;
    float h, ex, ez;
  };
  const Case cases[] = {
      {100, 0, 0, 300, 100, 0},
      {100, 0, 1, 300, -100, 0},
      {100, 0, 4, 300, 70.710677f, 70.710677f},
      {250, 250, 0, 300, 250, 250},
      {250, 250, 1, 300, -250, -250},
      {250, 250, 4, 300, 0, 255},  // 353.6 from the centre, pulled in to 0.85 h
      {290, 0, 0, 300, 270, 0},    // clamped to 0.9 h
      {290, 0, 1, 300, -270, 0},
  };
  for (const auto& c : cases) {
    const StartPoint p = start_slot(c.x, c.z, c.slot, c.h);
    EXPECT_FLOAT_EQ(p.x, c.ex) << c.x << "," << c.z << " slot " << c.slot;
    EXPECT_FLOAT_EQ(p.z, c.ez) << c.x << "," << c.z << " slot " << c.slot;
  }
  const StartPoint q = start_slot(100, 0, 2, 300);
  // The float cosine of a quarter turn is not quite 0, so x ends up around -4.4e-6 and needs a
  // tolerance.
  EXPECT_NEAR(q.x, 0, 1e-4);
  EXPECT_EQ(q.z, 100);
}

TEST(StartSlot, FloatOrderOfEveryTurn) {
  // The float sine and cosine of 45° share the value s; c is the float cosine of 90°.
  const float s = 0.70710677f, c = -4.371139e-8f;
  // A quarter turn uses the float cosine, so (100, 0) does not land on x = 0.
  EXPECT_EQ(start_slot(100, 0, 2, 1000).x, 100.0f * c);
  EXPECT_EQ(start_slot(100, 0, 3, 1000).x, -(100.0f * c));
  EXPECT_EQ(start_slot(100, 0, 3, 1000).z, -100.0f);
  EXPECT_EQ(start_slot(0, 100, 2, 1000).x, -100.0f);
  // Eighth turns multiply each coordinate before adding: s·x − s·z differs
  // from s·(x − z) in the last bit here.
  const float x = -300, z = -287;
  // Makes sure these inputs really tell the two formulas apart; otherwise the checks below would
  // prove nothing about the order.
  ASSERT_NE(s * x - s * z, s * (x - z));
  EXPECT_EQ(start_slot(x, z, 4, 1000).x, s * x - s * z);
  EXPECT_EQ(start_slot(x, z, 4, 1000).z, s * z + s * x);
  EXPECT_EQ(start_slot(x, z, 5, 1000).x, -(s * x - s * z));
  EXPECT_EQ(start_slot(x, z, 6, 1000).x, -s * x - s * z);
  EXPECT_EQ(start_slot(x, z, 6, 1000).z, s * x - s * z);
  EXPECT_EQ(start_slot(x, z, 7, 1000).x, s * x + s * z);
  EXPECT_EQ(start_slot(x, z, 7, 1000).z, s * z - s * x);
  // Slots above 7 act like slot 7 and do not wrap round, which would make 12 equal to 4.
  EXPECT_EQ(start_slot(x, z, 12, 1000), start_slot(x, z, 7, 1000));
}

TEST(StartSlot, PullInDividesByTheLengthThenScales) {
  // (p / |p|) · 0.85 h; p · (0.85 h / |p|) would give -3.44563508 here.
  const StartPoint p = start_slot(-300, -292, 4, 300);
  // The eighth turn gives about (-5.66, -418.61), 418.65 from the centre and so beyond 0.85 · 300
  // = 255. Exact equality is needed to tell the two ways of scaling apart.
  EXPECT_EQ(p.x, -3.44563484f);
  EXPECT_NEAR(std::sqrt(p.x * p.x + p.z * p.z), 255, 1e-3);
  // Quarter turns are never pulled in, only clamped.
  EXPECT_EQ(start_slot(260, 260, 2, 300).x, -260);
  // The point is about 367.7 from the centre, well beyond 255, but each coordinate is below the
  // clamp at 0.9 · 300 = 270, so it stays.
  EXPECT_EQ(start_slot(260, 260, 2, 300).z, 260);
}

}  // namespace
}  // namespace brunvalder::maps
