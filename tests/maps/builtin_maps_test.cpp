// The ten built-in maps, map by map, against their listed content; then the
// lake scatter of "Seenplatte" and the filling of the start points.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "maps/maps.h"

namespace brunvalder::maps {
namespace {

// Checks the built-in maps against a table of their content by working out again what each map
// should hold. The table lists one entry per map, and the expected_* helpers expand it into full
// lists, turning a pair into the item and its mirror through the centre, (x, z) to (-x, -z). The
// map-by-map test then repeats the effect of filling in further starts on those lists. The crater
// wall, the scattered lakes and the choice of start slots have tests of their own. Lists are
// compared element by element, so the order in which the helpers append is part of what is tested.
float dist(float ax, float az, float bx, float bz) { return std::hypot(ax - bx, az - bz); }

// ---- The listed content, as data ----

struct WallItem {
  // The centre line of one wall. Its mirror is not listed, because expected_walls() adds it.
  float x0, z0, x1, z1, thickness;
};
struct WaterItem {
  enum Kind { River, LakePair, Lake } kind;
  std::vector<Point> points;  // River: the polyline; else the centre
  float size;                 // width or radius
};
struct MoorItem {
  // Decides whether expected_moors() adds a mirror, and is also handed on to blob_circles().
  bool centre;  // a centre moor, else a moor pair
  float x, z, r;
};
struct GoldItem {
  float x, z;
  uint64_t veins;
  float amount;
  // pair adds the mirrored field. Fields at (0, 0) leave it off, since they mirror onto themselves
  // and would be expected twice.
  bool circular, pair;
};
struct OilItem {
  float x, z;
};
struct Listed {
  std::string_view name;
  std::string_view description;
  // 0 means that no size is given; effective_half_size() then yields 300.
  float half_size;
  Backdrop backdrop;
  // Start 0. Start 1 is its mirror, and the slots for further starts are computed from it as well.
  Point first;
  std::vector<WallItem> wall_pairs;
  std::vector<WaterItem> water;
  std::vector<MoorItem> moors;
  std::vector<GoldItem> gold;
  std::vector<OilItem> oil_pairs;  // all 2400
  size_t final_starts;             // after filling
};

// The entries must stay in the order of builtin_maps() and match it in number, because the tests
// pair the two by index. The crater and lake tests also pick maps 3 and 6 directly and check the
// name first.
std::vector<Listed> listed_maps() {
  using enum WaterItem::Kind;
  return {
      {"Mühlbach",
       "Kleine Karte: ein Bach trennt die Basen, in der Mitte ein Teich – die Furten zu beiden Seiten liegen im Moor.",
       220, Backdrop::Grassland, {-165, -165},
       {{-150, -20, -120, 20, 8}},
       {{River, {{-225, 225}, {-150, 140}, {-82, 82}}, 9}, {Lake, {{0, 0}}, 24}},
       {{false, -55, 55, 22}},
       {{-70, -150, 5, 900, false, true}},
       {{-150, -70}},
       4},
      {"Oasenland",
       "Klassische Diagonale in der Wüste: zwei Oasen an den Flanken, Salzmoore und Felsrippen vor den Basen.",
       0, Backdrop::Desert, {-215, -215},
       {{-70, -150, 20, -100, 9}, {-150, -70, -100, 20, 9}},
       {{LakePair, {{150, -60}}, 34}},
       {{false, -40, -205, 26}},
       {{-110, -195, 5, 900, false, true}, {0, 0, 10, 1800, true, false}},
       {{-150, -110}},
       6},
      {"Nordmark",
       "Ein verschneiter Bergrücken mit drei Pässen trennt die Karte – der kurze Weg durch die Mitte führt durchs Moor.",
       420, Backdrop::Winter, {-280, -280},
       {{-360, 360, -200, 200, 14}, {-150, 150, -40, 40, 14}},
       {{LakePair, {{-335, -100}}, 34}, {River, {{-420, -40}, {-360, -80}}, 10}},
       {{true, 0, 0, 46}},
       {{-200, -60, 8, 1300, false, true}, {-60, -200, 8, 1300, false, true}, {-175, 175, 5, 900, false, true}},
       {{-170, -170}},
       6},
      {"Lavakessel",
       "Ein Kraterwall mit vier Toren umschließt die reiche Mitte – Lavaseen verengen zwei Tore, die anderen liegen im "
       "Moor.",
       420, Backdrop::Volcanic, {-320, -320},
       {},  // the crater wall is checked on its own
       {{LakePair, {{0, 178}}, 17}},
       {{false, 175, 0, 34}},
       {{-320, -110, 8, 1300, false, true}, {-110, -320, 8, 1300, false, true}, {0, 0, 10, 1800, true, false},
        {70, 70, 8, 1300, false, false}, {-70, -70, 8, 1300, false, false}},
       {{-200, -200}},
       8},
      {"Lavaströme",
       "Riesiges Vulkanland: zwei Bergrücken bilden drei Schluchten, Lavaströme fließen herein – die Mitte ist "
       "Giftsumpf.",
       560, Backdrop::Volcanic, {-470, 0},
       {{-400, 160, -70, 160, 14}, {70, 160, 400, 160, 14}},
       {{River, {{-120, 560}, {-100, 470}, {-140, 380}}, 12}, {LakePair, {{-235, 330}}, 40}},
       {{false, -330, -230, 50}},
       {{-250, 0, 8, 1300, false, true}, {-250, 440, 8, 1300, false, true}, {-60, 300, 5, 900, false, true},
        {0, 0, 10, 1800, true, false}},
       {{-300, 80}, {-400, 330}},
       8},
      {"Eisseen",
       "Vier gebogene Bergarme umschließen die Mitte wie eine Krone, dazwischen liegen Eisseen und gefrorene Moore.",
       420, Backdrop::Winter, {-300, -300},
       {{-70, 0, -200, -60, 12}, {-200, -60, -300, -170, 12}, {0, -70, 60, -200, 12}, {60, -200, 170, -300, 12}},
       {{LakePair, {{-200, 100}}, 40}},
       {{false, 105, -215, 34}},
       {{-180, -300, 8, 1300, false, true}, {-120, -120, 5, 900, false, true}, {0, 0, 10, 1800, true, false}},
       {{-250, -200}},
       8},
      {"Seenplatte",
       "Hunderte Wege zwischen verstreuten Seen und kleinen Mooren – ideal für Hinterhalte.",
       0, Backdrop::Grassland, {-240, -240},
       {},
       {},  // scattered afterwards
       {{false, 95, -175, 30}},
       {{-100, -235, 5, 900, false, true}, {-235, -100, 5, 900, false, true}, {-110, -110, 8, 1300, false, true},
        {0, 0, 10, 1800, true, false}},
       {{-160, -30}},
       8},
      {"Moorland",
       "Ein Moorgürtel trennt die Basen, ein Fluss mit drei Furten zieht hindurch – das reiche Gold liegt mitten im "
       "Moor.",
       420, Backdrop::Grassland, {-330, -330},
       {{-250, -40, -150, -120, 12}, {-40, -250, -120, -150, 12}},
       {{River, {{-430, 430}, {-300, 290}, {-230, 230}}, 11}, {River, {{-175, 175}, {-95, 95}}, 11}},
       {{true, 0, 0, 62}, {false, 150, -150, 50}},
       {{-140, -330, 8, 1300, false, true}, {-330, -140, 8, 1300, false, true}, {0, 0, 10, 1800, true, false}},
       {{-220, -220}},
       6},
      {"Flusstal",
       "Ein Fluss durchschneidet das Wüstental zwischen den Basen – drei Furten führen hinüber, die äußeren sind "
       "versumpft.",
       0, Backdrop::Desert, {-215, -215},
       {{-150, -70, -100, 20, 9}},
       {{River, {{-305, 305}, {-200, 190}, {-128, 128}}, 10}, {River, {{-82, 82}, {-32, 32}}, 10}},
       {{false, -105, 105, 20}},
       {{-105, -105, 8, 1300, false, true}, {0, 0, 5, 900, false, false}, {70, 0, 5, 900, false, false},
        {-70, 0, 5, 900, false, false}},
       {{-60, -150}},
       6},
      {"Wüstenstrom",
       "Riesige Karte: ein Strom mit Furten quert die Wüste, lange Felswälle bilden Bahnen, in den Ecken liegen "
       "Salzmoore.",
       560, Backdrop::Desert, {-440, -440},
       {{-330, -120, 40, 250, 13}},
       {{River, {{-570, 570}, {-470, 450}, {-370, 370}}, 14}, {River, {{-300, 300}, {-190, 200}}, 14},
        {LakePair, {{-60, 260}}, 30}},
       {{false, 310, -310, 70}},
       {{-440, -210, 8, 1300, false, true}, {-210, -440, 8, 1300, false, true}, {-250, -250, 5, 900, false, true},
        {-150, 330, 8, 1300, false, true}, {0, 0, 10, 1800, true, false}},
       {{-320, -320}, {-260, 160}},
       6},
  };
}

// ---- Expected lists before the final steps ----

std::vector<Wall> expected_walls(const Listed& l) {
  // Each wall is followed at once by its mirror: Mühlbach's wall from (-150, -20) to (-120, 20)
  // comes before the one from (150, 20) to (120, -20).
  std::vector<Wall> out;
  for (const auto& w : l.wall_pairs) {
    out.push_back({w.x0, w.z0, w.x1, w.z1, w.thickness});
    out.push_back({-w.x0, -w.z0, -w.x1, -w.z1, w.thickness});
  }
  return out;
}

std::vector<WaterPiece> expected_water(const Listed& l) {
  std::vector<WaterPiece> out;
  for (const auto& item : l.water) {
    switch (item.kind) {
      case WaterItem::River: {
        const auto& p = item.points;
        // A polyline of n points gives n - 1 pieces. Unlike walls, the mirrored pieces follow only
        // after the whole river: Mühlbach's three points give two pieces, then the two mirrored
        // ones, starting with (225, -225) to (150, -140).
        for (size_t i = 0; i + 1 < p.size(); ++i) out.push_back({p[i].x, p[i].z, p[i + 1].x, p[i + 1].z, item.size});
        for (size_t i = 0; i + 1 < p.size(); ++i)
          out.push_back({-p[i].x, -p[i].z, -p[i + 1].x, -p[i + 1].z, item.size});
        break;
      }
      case WaterItem::LakePair: {
        // The second lake consists of the first one's circles negated. It is not lake_circles() at
        // the negated centre, which is how the scattered lakes of Seenplatte get their mirrors;
        // the circles depend on the centre, so the two ways are not interchangeable.
        const auto lake = lake_circles(item.points[0].x, item.points[0].z, item.size);
        out.insert(out.end(), lake.begin(), lake.end());
        for (const auto& w : lake) out.push_back({-w.x0, -w.z0, -w.x1, -w.z1, w.width});
        break;
      }
      case WaterItem::Lake:
        // A piece whose two ends coincide is a round lake, with the width as its radius.
        out.push_back({item.points[0].x, item.points[0].z, item.points[0].x, item.points[0].z, item.size});
        break;
    }
  }
  return out;
}

std::vector<MapCircle> expected_moors(const Listed& l) {
  std::vector<MapCircle> out;
  for (const auto& m : l.moors) {
    // All circles of the blob come first, then all mirrored ones. A centre moor gets no mirrored
    // circles.
    const auto blob = blob_circles(m.x, m.z, m.r, m.centre);
    out.insert(out.end(), blob.begin(), blob.end());
    if (!m.centre)
      for (const auto& c : blob) out.push_back({-c.x, -c.z, c.r});
  }
  return out;
}

Point unit(float x, float z) {
  const float len = std::hypot(x, z);
  // The centre has no direction; returning (0, 0) avoids a division by zero that would spread NaN
  // into the positions.
  return len > 0 ? Point{x / len, z / len} : Point{0, 0};
}

// The base resources of a start: gold 2 beyond it, sources 32 to the sides and
// 6 nearer the centre.
GoldField base_gold(Point s) {
  // For Mühlbach's first start (-165, -165), u is about (-0.707, -0.707), which puts the gold at
  // about (-166.41, -166.41).
  const Point u = unit(s.x, s.z);
  return {s.x + 2 * u.x, s.z + 2 * u.z, 8, 1300, false};
}
std::pair<OilSource, OilSource> base_oil(Point s) {
  const Point u = unit(s.x, s.z);
  // u turned by a quarter. For the start (-470, 0), u is (-1, 0) and p is (0, -1), so the sources
  // lie at (-464, -32) and (-464, 32).
  const Point p = {-u.z, u.x};
  return {{s.x + 32 * p.x - 6 * u.x, s.z + 32 * p.z - 6 * u.z, 2400},
          {s.x - 32 * p.x - 6 * u.x, s.z - 32 * p.z - 6 * u.z, 2400}};
}

std::vector<GoldField> expected_gold(const Listed& l) {
  const GoldField g = base_gold(l.first);
  // The gold of the first two starts leads the list, ahead of the listed fields. Mirroring the
  // field gives the same place as base_gold() of the mirrored start.
  std::vector<GoldField> out = {g, {-g.x, -g.z, 8, 1300, false}};
  for (const auto& f : l.gold) {
    out.push_back({f.x, f.z, f.veins, f.amount, f.circular});
    if (f.pair) out.push_back({-f.x, -f.z, f.veins, f.amount, f.circular});
  }
  return out;
}

std::vector<OilSource> expected_oil(const Listed& l) {
  const auto [a, b] = base_oil(l.first);
  // The order goes by source, not by start: the first source and its mirror, then the second and
  // its mirror. Bases filled in later append both of their sources together instead.
  std::vector<OilSource> out = {a, {-a.x, -a.z, 2400}, b, {-b.x, -b.z, 2400}};
  for (const auto& o : l.oil_pairs) {
    out.push_back({o.x, o.z, 2400});
    out.push_back({-o.x, -o.z, 2400});
  }
  return out;
}

void expect_gold_near(const std::vector<GoldField>& got, const std::vector<GoldField>& want, std::string_view map) {
  // A mismatch in length leaves only this helper, before the loop could index past the shorter
  // list; the calling test goes on. Positions get a tolerance because they pass through normalised
  // directions, while veins, amounts and the flag must match exactly.
  ASSERT_EQ(got.size(), want.size()) << map;
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].x, want[i].x, 1e-3) << map << " gold " << i;
    EXPECT_NEAR(got[i].z, want[i].z, 1e-3) << map << " gold " << i;
    EXPECT_EQ(got[i].veins, want[i].veins) << map << " gold " << i;
    EXPECT_EQ(got[i].amount, want[i].amount) << map << " gold " << i;
    EXPECT_EQ(got[i].circular, want[i].circular) << map << " gold " << i;
  }
}

void expect_oil_near(const std::vector<OilSource>& got, const std::vector<OilSource>& want, std::string_view map) {
  ASSERT_EQ(got.size(), want.size()) << map;
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].x, want[i].x, 1e-3) << map << " source " << i;
    EXPECT_NEAR(got[i].z, want[i].z, 1e-3) << map << " source " << i;
    EXPECT_EQ(got[i].amount, want[i].amount) << map << " source " << i;
  }
}

// ---- Tests ----

TEST(BuiltinMaps, TenMapsInOrderBuiltAfreshAndEqual) {
  // Two separate builds must be equal, so nothing may carry over from one call to the next.
  const auto a = builtin_maps();
  const auto b = builtin_maps();
  ASSERT_EQ(a.size(), kBuiltinMapCount);
  EXPECT_EQ(a, b);
  const auto listed = listed_maps();
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].name, listed[i].name) << i;
    EXPECT_EQ(a[i].description, listed[i].description) << i;
    EXPECT_EQ(a[i].half_size, listed[i].half_size) << a[i].name;
    EXPECT_EQ(a[i].backdrop, listed[i].backdrop) << a[i].name;
  }
}

TEST(BuiltinMaps, ListedFeaturesMapByMap) {
  const auto maps = builtin_maps();
  const auto listed = listed_maps();
  for (size_t i = 0; i < maps.size(); ++i) {
    const MapDef& m = maps[i];
    const Listed& l = listed[i];
    SCOPED_TRACE(m.name);

    // Ends the test on a wrong count, before the starts are indexed and before added is built from
    // the third start onwards.
    ASSERT_EQ(m.starts.size(), l.final_starts);
    EXPECT_EQ(m.starts[0], l.first);
    EXPECT_EQ(m.starts[1], (StartPoint{-l.first.x, -l.first.z}));

    if (m.name != "Lavakessel") {
      EXPECT_EQ(m.walls, expected_walls(l));
    }
    EXPECT_EQ(m.moors, expected_moors(l));
    if (m.name == "Lavaströme")
      EXPECT_EQ(m.swamps, blob_circles(0, 0, 60, true));
    else
      EXPECT_TRUE(m.swamps.empty());
    const auto water = expected_water(l);
    if (m.name == "Seenplatte") {
      // This looks at the table, not at the map: Seenplatte lists no water, and its lakes are left
      // to SeenplatteLakes.
      EXPECT_TRUE(water.empty());
    } else {
      EXPECT_EQ(m.water, water);
    }

    // Resources: the listed ones, less those a filled-in base took the place
    // of, then each filled-in base's own.
    const std::vector<StartPoint> added(m.starts.begin() + 2, m.starts.end());
    auto near_added = [&](float x, float z, float range) {
      return std::any_of(added.begin(), added.end(), [&](const StartPoint& s) { return dist(x, z, s.x, s.z) <= range; });
    };
    // Dropping must be finished before the added bases append their own resources. Their gold lies
    // 2 from the start and their sources about 32.6 (6 and 32 at right angles), both within the
    // ranges of 55 and 45, so a later filter would remove them again. What remains keeps its
    // order.
    std::vector<GoldField> gold;
    for (const auto& g : expected_gold(l))
      if (!near_added(g.x, g.z, 55)) gold.push_back(g);
    std::vector<OilSource> oil;
    for (const auto& o : expected_oil(l))
      if (!near_added(o.x, o.z, 45)) oil.push_back(o);
    const float h = m.effective_half_size();
    // Keeps the sources of added bases at least 8 inside the map edge: with a half size of 220 the
    // limits are -212 and 212. Neither their gold nor the listed sources are clamped. std::clamp
    // needs its lower bound not above the upper one, which holds from h = 8 upwards.
    auto edge = [&](float v) { return std::clamp(v, 8 - h, h - 8); };
    for (const auto& s : added) {
      gold.push_back(base_gold(s));
      const auto [a, b] = base_oil(s);
      oil.push_back({edge(a.x), edge(a.z), 2400});
      oil.push_back({edge(b.x), edge(b.z), 2400});
    }
    expect_gold_near(m.gold_fields, gold, m.name);
    expect_oil_near(m.oil_sources, oil, m.name);
  }
}

TEST(BuiltinMaps, HalfSizeZeroStaysZero) {
  for (const auto& m : builtin_maps()) {
    if (m.name == "Oasenland" || m.name == "Seenplatte" || m.name == "Flusstal") {
      // The stored value must remain 0; the 300 is only supplied by effective_half_size().
      EXPECT_EQ(m.half_size, 0) << m.name;
      EXPECT_EQ(m.effective_half_size(), 300) << m.name;
    }
  }
}

TEST(BuiltinMaps, CraterWallHasFourGatesOnTheAxes) {
  const auto maps = builtin_maps();
  const MapDef& m = maps[3];
  ASSERT_EQ(m.name, "Lavakessel");
  // Four arcs of three segments each. The check must end the test on failure, because walls are
  // indexed up to 11 below.
  ASSERT_EQ(m.walls.size(), 12u);
  auto degrees = [](float x, float z) {
    float a = std::atan2(z, x) * 180.0f / 3.14159265f;
    // atan2 returns negative angles for the lower half plane; adding 360 makes them comparable
    // with starts such as 194 and 284.
    return a < 0 ? a + 360 : a;
  };
  // Each arc spans 62° and the next begins 90° after it, which leaves gates of 28°. The first arc
  // runs from 14° to 76° and the second starts at 104°, so the gate between them is centred on
  // 90°.
  const float starts[] = {14, 104, 194, 284};
  for (size_t arc = 0; arc < 4; ++arc) {
    for (size_t k = 0; k < 3; ++k) {
      const Wall& w = m.walls[arc * 3 + k];
      SCOPED_TRACE(arc * 3 + k);
      EXPECT_EQ(w.thickness, 11);
      EXPECT_NEAR(std::hypot(w.x0, w.z0), 175, 1e-3);
      EXPECT_NEAR(std::hypot(w.x1, w.z1), 175, 1e-3);
      // The three segments share the 62° equally: the middle one of the first arc runs from about
      // 34.67° to 55.33°.
      EXPECT_NEAR(degrees(w.x0, w.z0), starts[arc] + 62.0f * k / 3, 1e-3);
      EXPECT_NEAR(degrees(w.x1, w.z1), starts[arc] + 62.0f * (k + 1) / 3, 1e-3);
      if (k > 0) {
        // Exact equality, without the tolerance used above: neighbouring segments must share the
        // very same corner.
        EXPECT_EQ(w.x0, m.walls[arc * 3 + k - 1].x1);  // segments join
        EXPECT_EQ(w.z0, m.walls[arc * 3 + k - 1].z1);
      }
    }
  }
  // The gate on 0°: from 346° (end of the last arc) to 14° (start of the first).
  EXPECT_NEAR(degrees(m.walls[11].x1, m.walls[11].z1), 346, 1e-3);
  EXPECT_NEAR(degrees(m.walls[0].x0, m.walls[0].z0), 14, 1e-3);
}

// Each scattered lake: three circles hashed from its centre, followed by its
// mirror lake hashed from the mirrored centre, clear of starts, resources and moors.
TEST(BuiltinMaps, SeenplatteLakes) {
  const auto maps = builtin_maps();
  const MapDef& m = maps[6];
  ASSERT_EQ(m.name, "Seenplatte");
  // Seenplatte stores a half size of 0, so the effective 300 applies.
  const float h = 300;
  // Each step below reads six pieces, three circles of a lake and three of its mirror, so an
  // incomplete group has to end the test here.
  ASSERT_EQ(m.water.size() % 6, 0u);
  EXPECT_EQ(m.water.size(), 48u);  // eight lakes and their mirrors
  // The lakes must keep clear of all eight candidate slots, whether or not a start ends up in one.
  StartPoint slots[8];
  for (uint64_t k = 0; k < 8; ++k) slots[k] = start_slot(-240, -240, k, h);

  // Resources before any start was filled in: the listed ones.
  const auto listed = listed_maps();
  const Listed& l = listed[6];
  const auto gold = expected_gold(l);
  const auto oil = expected_oil(l);

  for (size_t i = 0; i < m.water.size(); i += 6) {
    const WaterPiece& core = m.water[i];
    // The first circle is 0.8 times the lake's size, so a width of 12 means a size of 15. The size
    // is not stored anywhere else, hence the small slack in the range check from 11 to 21.
    const float x = core.x0, z = core.z0, s = core.width / 0.8f;  // up to rounding
    SCOPED_TRACE(std::to_string(x) + "," + std::to_string(z));
    EXPECT_GE(s, 11 - 1e-3f);
    EXPECT_LE(s, 21 + 1e-3f);
    // A lake and its mirror are twice this distance apart, so their centres are at least 100 from
    // each other.
    EXPECT_GE(std::hypot(x, z), 50);
    EXPECT_LE(std::fabs(x), h - 25);
    EXPECT_LE(std::fabs(z), h - 25);
    EXPECT_LE(z, 15.0f);  // rows -3 .. 0, the rest are mirrors
    const auto lake = lake_circles(x, z, s);
    // Computed afresh from the mirrored centre, not by negating the circles as expected_water()
    // does for a lake pair.
    const auto mirror = lake_circles(-x, -z, s);
    auto expect_near = [](const WaterPiece& got, const WaterPiece& want) {
      EXPECT_NEAR(got.x0, want.x0, 1e-3);
      EXPECT_NEAR(got.z0, want.z0, 1e-3);
      EXPECT_EQ(got.x0, got.x1);
      EXPECT_EQ(got.z0, got.z1);
      EXPECT_NEAR(got.width, want.width, 1e-3);
    };
    for (size_t k = 0; k < 3; ++k) {
      expect_near(m.water[i + k], lake[k]);
      expect_near(m.water[i + 3 + k], mirror[k]);
    }
    // The mirror has to meet the same distances. They grow with the lake: at size 15 its centre
    // must be more than 85 from a slot, 57 from gold and 43 from oil.
    for (const float sign : {1.0f, -1.0f}) {
      const float px = sign * x, pz = sign * z;
      for (const auto& p : slots) EXPECT_GT(dist(px, pz, p.x, p.z), s + 70);
      for (const auto& g : gold) EXPECT_GT(dist(px, pz, g.x, g.z), s + 42);
      for (const auto& o : oil) EXPECT_GT(dist(px, pz, o.x, o.z), s + 28);
      for (const auto& c : m.moors) EXPECT_GT(dist(px, pz, c.x, c.z), c.r + s);
    }
  }
}

// Slots 2..7 are taken in order when clear of walls, water, other starts,
// swamps and moors; every slot left out breaks one of these rules.
TEST(BuiltinMaps, FilledStartsFollowTheRules) {
  for (const auto& m : builtin_maps()) {
    SCOPED_TRACE(m.name);
    const float h = m.effective_half_size();
    // Counts the starts matched so far. A slot is measured only against those before it, so the
    // order decides which of two close slots is taken.
    size_t next = 2;
    for (uint64_t k = 2; k < 8; ++k) {
      const StartPoint c = start_slot(m.starts[0].x, m.starts[0].z, k, h);
      bool blocked = false;
      // The full thickness counts on each side of the centre line, so a wall of thickness 8 blocks
      // slots closer than 48 to it. This is stricter than validate_map(), which accepts 15 beyond
      // the thickness.
      for (const auto& w : m.walls)
        blocked |= segment_distance(c.x, c.z, w.x0, w.z0, w.x1, w.z1) - w.thickness < 40;
      for (const auto& w : m.water) blocked |= segment_distance(c.x, c.z, w.x0, w.z0, w.x1, w.z1) - w.width < 40;
      for (size_t i = 0; i < next; ++i) blocked |= dist(c.x, c.z, m.starts[i].x, m.starts[i].z) < 90;
      // A circle of radius 30 blocks slots closer than 75; exactly 75 is still free.
      for (const auto& s : m.swamps) blocked |= s.r + 45 > dist(c.x, c.z, s.x, s.z);
      for (const auto& s : m.moors) blocked |= s.r + 45 > dist(c.x, c.z, s.x, s.z);
      const bool taken = next < m.starts.size() && m.starts[next] == c;
      // Exactly one of the two must hold: a free slot that was skipped fails just like a blocked
      // slot that was used.
      EXPECT_NE(blocked, taken) << "slot " << k;
      if (taken) ++next;
    }
    // Fails if a start matches none of the slots or stands out of slot order, since next then
    // stops short of the count.
    EXPECT_EQ(next, m.starts.size());
  }
}

TEST(BuiltinMaps, EveryMapIsPlayableAndSurvivesItsFile) {
  for (const auto& m : builtin_maps()) {
    EXPECT_EQ(validate_map(m), std::nullopt) << m.name;
    const auto back = parse_map(map_to_text(m));
    // Must end the test on failure because back is dereferenced below; the remaining maps are then
    // not checked.
    ASSERT_TRUE(back) << back.error;
    EXPECT_TRUE(same_map_text(*back, m)) << m.name;
    // The map read back has to pass too, so writing it out must not push a start across a limit.
    EXPECT_EQ(validate_map(*back), std::nullopt) << m.name;
  }
}

}  // namespace
}  // namespace brunvalder::maps
