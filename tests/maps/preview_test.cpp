// The map picture from above.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "maps/preview.h"
#include "maps/preview_reference.h"
#include "maps/test_support.h"

namespace brunvalder::maps {
namespace {

// Checks render_map_preview in two ways. The first tests pick out single pixels whose colour
// follows from the scale, with half size 300 and 176 pixels giving 170 / 600 pixels per unit. The
// later ones draw built-in, absurd and random maps and compare every pixel with ReferencePreview,
// so a change to the drawing rule has to be made in both places.
constexpr uint32_t rgba(uint32_t r, uint32_t g, uint32_t b) { return r | g << 8 | b << 16 | 0xff000000u; }
constexpr uint32_t kBackground = rgba(9, 11, 17), kGrid = rgba(17, 21, 32), kFrame = rgba(190, 105, 30),
                   kGold = rgba(255, 198, 90), kOil = rgba(225, 50, 35), kMoor = rgba(92, 84, 52),
                   kWall = rgba(124, 108, 96);

struct Picture {
  std::vector<uint32_t> px;
  uint32_t n;
  // The casts cut off the fraction, so a picture position gives the pixel that contains it. Both
  // values must lie from 0 to below n, since nothing is checked here.
  uint32_t at(float col, float row) const {
    return px[static_cast<size_t>(row) * n + static_cast<size_t>(col)];
  }
};

Picture draw(const MapDef& m, uint32_t n = 176) { return {render_map_preview(&m, n), n}; }

MapDef empty_map() {
  MapDef m;
  m.name = "Leer";
  return m;
}

TEST(MapPreview, NoMapIsThePlainBackground) {
  const auto px = render_map_preview(nullptr, 176);
  ASSERT_EQ(px.size(), 176u * 176u);
  for (uint32_t w : px) ASSERT_EQ(w, kBackground);
  EXPECT_TRUE(render_map_preview(nullptr, 0).empty());
}

TEST(MapPreview, GridLinesEveryHundredUnitsInsideTheFrame) {
  const Picture p = draw(empty_map());
  // Half size 300 at 176 pixels: 170 / 600 pixels per unit around the centre 88.
  const float o = 170.0f / 600.0f;
  int rows = 0;
  for (uint32_t j = 1; j + 1 < p.n; ++j) {
    bool whole = true;
    for (uint32_t k = 1; k + 1 < p.n; ++k) whole = whole && p.px[j * p.n + k] == kGrid;
    rows += whole;
  }
  EXPECT_EQ(rows, 7);
  // For -100 the position is 59.67, and the first pixel centre past it is 60.5, so c is 60. That
  // centre lies 2.9 units past the line, within the 3.5 units of one pixel.
  for (float w : {-300.0f, -100.0f, 0.0f, 200.0f}) {
    // The line is the pixel whose centre lies within 1/o past the multiple of 100.
    const float c = std::ceil(w * o + 88.0f - 0.5f);
    // Row 50 lies between the grid rows 31 and 60, so the colour found there comes from the column
    // alone.
    EXPECT_EQ(p.at(c, 50.3f), kGrid) << w;
    EXPECT_EQ(p.at(c - 1, 50.3f), kBackground) << w;
  }
  EXPECT_EQ(p.at(0, 0), kFrame);
  EXPECT_EQ(p.at(175, 100), kFrame);
  EXPECT_EQ(p.at(100, 175), kFrame);
  EXPECT_EQ(p.at(70, 70), kBackground);
}

TEST(MapPreview, FeaturesInTheirColours) {
  MapDef m = empty_map();
  // The second field comes to sqrt(1 * 10) * 0.03 = 0.09 and is raised to the smallest radius,
  // 1.8. The first has radius 4.02 with a hole of 2.42, so the probe 3.5 pixels off its centre
  // hits the ring.
  m.gold_fields = {{-150, -150, 12, 1500, true}, {150, -150, 1, 10, true}};
  m.oil_sources = {{150, 150, 5000}};
  m.moors = {{-150, 150, 40}};
  m.walls = {{-50, 40, 50, 40, 6}};
  m.water = {{60, 60, 60, 60, 20}};
  m.backdrop = Backdrop::Winter;
  const Picture p = draw(m);
  const float o = 170.0f / 600.0f;
  auto px = [&](float x, float z) { return p.at(x * o + 88.0f, z * o + 88.0f); };
  // sqrt(12 * 1500) * 0.03 = 4.02 > 3: a ring, its centre in the background colour.
  EXPECT_EQ(px(-150, -150), kBackground);
  EXPECT_EQ(p.at(-150 * o + 88.0f + 3.5f, -150 * o + 88.0f), kGold);
  // A small field stays a dot even with the ring flag.
  EXPECT_EQ(px(150, -150), kGold);
  EXPECT_EQ(px(150, 150), kOil);
  EXPECT_EQ(px(-150, 150), kMoor);
  EXPECT_EQ(px(0, 40), kWall);
  EXPECT_EQ(px(60, 60), rgba(170, 205, 230));  // a lake: two discs at one point
}

TEST(MapPreview, SwampsTintTowardsTheirColour) {
  MapDef m = empty_map();
  m.swamps = {{-150, 0, 60}};
  const Picture p = draw(m);
  const float o = 170.0f / 600.0f;
  // Near the centre the strength is 1: f = 0.8.
  const uint32_t w = p.at(-150 * o + 88.0f + 0.5f, 88.5f + 0.5f);
  // The result is cut to a whole number: 70 * 0.8 + 9 * 0.2 = 57.8 gives 57. The probe sits in row
  // 89 because row 88 is the grid line of z = 0, where the tint would start from another colour.
  EXPECT_EQ(w & 0xff, static_cast<uint32_t>(70 * 0.8f + 9 * 0.2f));
  EXPECT_EQ(w >> 8 & 0xff, static_cast<uint32_t>(215 * 0.8f + 11 * 0.2f));
  EXPECT_EQ(w >> 24, 0xffu);
  EXPECT_EQ(p.at(-150 * o + 88.0f, 20.5f), kBackground);
}

TEST(MapPreview, AbsurdCoordinatesNeitherHangNorWriteOutside) {
  MapDef m = empty_map();
  const float big = 3e38f, nan = std::numeric_limits<float>::quiet_NaN();
  m.walls = {{-big, -big, big, big, 5}, {nan, 0, 0, nan, nan}};
  m.water = {{0, 0, big, 0, big}};
  m.moors = {{nan, nan, nan}, {0, 0, big}};
  m.gold_fields = {{big, big, ~uint64_t{0}, big, true}};
  m.swamps = {{0, 0, nan}};
  const Picture p = draw(m, 64);
  EXPECT_EQ(p.px.size(), 64u * 64u);
  EXPECT_EQ(p.at(0, 0), kFrame);

  // On a tiny map the same coordinates land at minus infinity in the picture.
  MapDef tiny = empty_map();
  // 3e38 times a scale above about 1.13 leaves the float range, so a small half size is needed to
  // get infinite positions.
  tiny.half_size = 2.0f;
  tiny.moors = {{-big, -big, 1}};
  tiny.walls = {{-big, 0, big, 0, 5}};
  tiny.water = {{-big, -big, -big, -big, 1}};
  const Picture q = draw(tiny, 64);
  EXPECT_EQ(q.at(0, 0), kFrame);
  // The wall's span, 6e38, overflows to infinity. Its disc centres become NaN or infinite, and by
  // the rule such a wall paints nothing although its row crosses the picture.
  EXPECT_EQ(q.at(20, 20), kBackground);
}

// The picture is worked out row by row, not disc by disc; it must stay the
// rule's picture pixel for pixel.
void expect_as_the_rule_draws(const MapDef& m, uint32_t n, const std::string& what) {
  const auto fast = render_map_preview(&m, n);
  const auto plain = testing::ReferencePreview::draw(m, n);
  // Guards the indexing below. Differences are counted and reported once with the first position,
  // as one failure per pixel would flood the output.
  ASSERT_EQ(fast.size(), plain.size());
  size_t differ = 0, first = fast.size();
  for (size_t i = 0; i < fast.size(); ++i)
    if (fast[i] != plain[i]) {
      ++differ;
      first = std::min(first, i);
    }
  EXPECT_EQ(differ, 0u) << what << ": first at column " << first % n << ", row " << first / n;
}

TEST(MapPreview, BuiltInMapsAtEverySizeAsTheRuleDrawsThem) {
  for (const MapDef& b : builtin_maps()) {
    for (const float size : {0.0f, 220.0f, 420.0f, 560.0f}) {
      // Size 0 stands for the map as built in, without scaling.
      const MapDef m = size > 0.0f ? scale_map(b, size) : b;
      for (const uint32_t n : {176u, 360u}) expect_as_the_rule_draws(m, n, b.name + " " + std::to_string(size));
    }
  }
}

TEST(MapPreview, AbsurdCoordinatesAsTheRuleDrawsThem) {
  const float big = 3e38f, nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  MapDef m = empty_map();
  // The wall from -1e6 to 1e6 runs into the cap on discs: at 64 pixels they lie about 11.8 pixels
  // apart with a radius of 1.9, so it shows as dots. The faster drawing has to reproduce these
  // gaps too.
  m.walls = {{-big, -big, big, big, 5}, {nan, 0, 0, nan, nan}, {0, 0, 0, 0, inf}, {-1e6f, 3, 1e6f, -3, 20},
             {-4e4f, 1e4f, 3e4f, -2e4f, 60}, {10, 10, 10, 10, 0}, {1e30f, 0, -1e30f, 1, 8}};
  m.water = {{0, 0, big, 0, big}, {-2e5f, -50, 2e5f, 70, 3}, {-100, inf, 100, 0, 10}, {5, 5, 5, 5, 150}};
  m.moors = {{nan, nan, nan}, {0, 0, big}, {1e20f, 0, 1e20f}, {100, 100, 0}};
  // An infinite radius makes d / r zero, so the whole picture gets full strength; a NaN radius
  // fails the distance test and tints nothing.
  m.swamps = {{0, 0, nan}, {1e30f, 0, 200}, {50, 50, inf}, {-120, 40, 1e25f}};
  m.gold_fields = {{big, big, ~uint64_t{0}, big, true}};
  for (const uint32_t n : {64u, 176u}) expect_as_the_rule_draws(m, n, "absurd");
  MapDef tiny = m;
  tiny.half_size = 2.0f;
  expect_as_the_rule_draws(tiny, 64, "tiny");
}

// Random maps of every kind of piece: short and long, thin and wide, round
// ones, ends far outside the map, on every map size.
TEST(MapPreview, RandomMapsAsTheRuleDrawsThem) {
  // The fixed seed repeats the same maps on each run with the same standard library, so a reported
  // map number can be found again. An extra draw anywhere in the loop changes the maps that
  // follow.
  std::mt19937 rng(20240611);
  auto uniform = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
  auto count = [&](int most) { return std::uniform_int_distribution<int>(0, most)(rng); };
  for (int i = 0; i < 300; ++i) {
    MapDef m = empty_map();
    m.half_size = i % 5 == 0 ? 0.0f : uniform(150, 700);
    m.backdrop = static_cast<Backdrop>(i % 4);
    const float h = m.effective_half_size();
    auto coord = [&] {
      // Multiples of 7 reach out to 1e4 and the remaining multiples of 11 to 3e5; the other maps
      // stay within 1.4 half sizes, where most pieces touch the picture.
      const float far = i % 7 == 0 ? 1e4f : (i % 11 == 0 ? 3e5f : 1.4f * h);
      return uniform(-far, far);
    };
    auto near = [&] { return uniform(-1.2f * h, 1.2f * h); };
    for (int k = count(12); k > 0; --k) {
      const float x = near(), z = near();
      const bool long_one = k % 2 == 0;
      m.walls.push_back({long_one ? coord() : x, long_one ? coord() : z, long_one ? coord() : x + uniform(-60, 60),
                         long_one ? coord() : z + uniform(-60, 60), uniform(0, 62)});
    }
    for (int k = count(12); k > 0; --k) {
      const float x = near(), z = near();
      // Equal ends make a lake, the one case here with radii up to 150.
      if (k % 3 == 0)
        m.water.push_back({x, z, x, z, uniform(4, 150)});
      else
        m.water.push_back({x, z, k % 2 ? coord() : x + uniform(-80, 80), k % 2 ? coord() : z + uniform(-1, 1),
                           uniform(0, 62)});
    }
    for (int k = count(8); k > 0; --k) m.moors.push_back({near(), near(), uniform(0, 210)});
    for (int k = count(6); k > 0; --k) m.swamps.push_back({near(), near(), uniform(0, 210)});
    for (int k = count(6); k > 0; --k)
      m.gold_fields.push_back({near(), near(), static_cast<uint64_t>(count(16)), uniform(0, 11000), k % 2 == 0});
    for (int k = count(6); k > 0; --k) m.oil_sources.push_back({near(), near(), uniform(100, 20000)});
    expect_as_the_rule_draws(m, i % 3 == 0 ? 64 : 176, "map " + std::to_string(i));
    // Stops at the first map that fails, so its number is the one to look into.
    if (HasFailure()) break;
  }
}

}  // namespace
}  // namespace brunvalder::maps
