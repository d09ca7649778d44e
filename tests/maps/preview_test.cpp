// The map picture from above.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "maps/preview.h"
#include "maps/test_support.h"

namespace brunvalder::maps {
namespace {

constexpr uint32_t rgba(uint32_t r, uint32_t g, uint32_t b) { return r | g << 8 | b << 16 | 0xff000000u; }
constexpr uint32_t kBackground = rgba(9, 11, 17), kGrid = rgba(17, 21, 32), kFrame = rgba(190, 105, 30),
                   kGold = rgba(255, 198, 90), kOil = rgba(225, 50, 35), kMoor = rgba(92, 84, 52),
                   kWall = rgba(124, 108, 96);

struct Picture {
  std::vector<uint32_t> px;
  uint32_t n;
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
  for (float w : {-300.0f, -100.0f, 0.0f, 200.0f}) {
    // The line is the pixel whose centre lies within 1/o past the multiple of 100.
    const float c = std::ceil(w * o + 88.0f - 0.5f);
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
  tiny.half_size = 2.0f;
  tiny.moors = {{-big, -big, 1}};
  tiny.walls = {{-big, 0, big, 0, 5}};
  tiny.water = {{-big, -big, -big, -big, 1}};
  const Picture q = draw(tiny, 64);
  EXPECT_EQ(q.at(0, 0), kFrame);
  EXPECT_EQ(q.at(20, 20), kBackground);
}

}  // namespace
}  // namespace brunvalder::maps
