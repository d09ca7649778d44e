// The HUD's geometry: the HUD area, the minimap's click area with its edges,
// and the minimap's projection both ways (world → screen → world and screen →
// world → screen) at several map sizes and turns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include <glm/geometric.hpp>

#include "hud_geometry/hud_geometry.h"

namespace brunvalder {
namespace {

// Checks the screen geometry of the HUD: whether a cursor is over the HUD or inside the minimap,
// and how minimap pixels and world positions map to each other. The minimap hangs from the
// window's right edge, so its tests take the window width along with the cursor. MinimapProjection
// turns the map's half size and the camera yaw into a scale, and the conversions are tested as
// inverses of each other in both directions.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kPi = std::numbers::pi_v<float>;

TEST(HudGeometry, TheHudAreaIsTheSidePanelAndTheTopBar) {
  struct Case {
    const char* what;
    glm::vec2 cursor;
    float width;
    bool over;
  };
  // The panel starts 414 pixels from the right edge: at 1600 that is 1186, at 1280 it is 866, so x
  // = 900 lies over it there. The edges themselves belong to the view, and NaN is over nothing.
  const Case cases[] = {
      {"the 3D view", {600, 400}, 1600, false},
      {"the side panel's left edge is still the view", {1186, 400}, 1600, false},
      {"just right of it", {1186.5f, 400}, 1600, true},
      {"the panel on a narrower window", {900, 400}, 1280, true},
      {"the top bar's lower edge is the view", {600, 40}, 1600, false},
      {"just above it", {600, 39.5f}, 1600, true},
      {"no position", {kNaN, kNaN}, 1600, false},
  };
  for (const Case& c : cases) EXPECT_EQ(over_hud(c.cursor, c.width), c.over) << c.what;
}

TEST(HudGeometry, TheMinimapClickAreaAndItsEdges) {
  EXPECT_EQ(kMinimapLeftFromRight, 307.0f);
  EXPECT_EQ(kMinimapRightFromRight, 107.0f);
  EXPECT_EQ(kMinimapTop, 50.0f);
  EXPECT_EQ(kMinimapBottom, 250.0f);
  struct Case {
    glm::vec2 cursor;
    bool inside;
  };
  for (float w : {1600.0f, 1280.0f, 910.6667f}) {
    SCOPED_TRACE(w);
    // The four edges count as inside, unlike the edges of the HUD area, and a quarter pixel beyond
    // them is outside. One NaN coordinate is enough to be outside.
    const Case cases[] = {
        {{w - 307, 50}, true},       {{w - 107, 50}, true},        {{w - 307, 250}, true},
        {{w - 107, 250}, true},      {{w - 207, 150}, true},       {{w - 307.25f, 150}, false},
        {{w - 106.75f, 150}, false}, {{w - 207, 49.75f}, false},   {{w - 207, 250.25f}, false},
        {{kNaN, 150}, false},        {{w - 207, kNaN}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(in_minimap(c.cursor, w), c.inside) << c.cursor.x << ", " << c.cursor.y;
  }
}

TEST(HudGeometry, AMapWithoutASizeIsDrawnAsOneOf300) {
  const MinimapProjection at300 = MinimapProjection::of(300.0f, 0.0f);
  EXPECT_EQ(at300.s, 200.0f / 870.0f);
  // A half size has to be greater than 1 to count, so 1 itself falls back to 300, and so do
  // negative values and NaN.
  for (float half : {1.0f, 0.5f, 0.0f, -20.0f, kNaN}) {
    const MinimapProjection f = MinimapProjection::of(half, 0.0f);
    EXPECT_EQ(f.h, 300.0f) << half;
    EXPECT_EQ(f.s, at300.s) << half;
  }
  EXPECT_EQ(MinimapProjection::of(1.5f, 0.0f).h, 1.5f) << "just above 1 is a size";
}

// Map half sizes (the first three fall back to 300) and camera turns.
constexpr float kHalfSizes[] = {0.0f, 0.5f, 1.0f, 1.5f, 60.0f, 300.0f, 420.0f, 1000.0f};
constexpr float kYaws[] = {0.0f, 0.3f, kPi / 4, kPi / 2, 2.5f, kPi, -1.1f, 5.9f};

TEST(HudGeometry, WorldToScreenToWorldOverTheMapSquare) {
  const float width = 1600.0f;
  for (float half : kHalfSizes)
    for (float yaw : kYaws) {
      SCOPED_TRACE(testing::Message() << "half " << half << " yaw " << yaw);
      const MinimapProjection f = MinimapProjection::of(half, yaw);
      const float h = f.h;
      // f.s is pixels per world unit, so dividing by it turns pixels into world units: at half
      // size 300 this is 0.0005 · 4.35, about 0.0022.
      const float tolerance = 0.0005f / f.s;  // half a thousandth of a pixel
      for (float u : {-1.0f, -0.7f, 0.0f, 0.25f, 1.0f})
        for (float v : {-1.0f, -0.4f, 0.0f, 0.6f, 1.0f}) {
          // Scaled by f.h and not by half, so that the sizes that fall back are tested over the
          // square that is really drawn.
          const glm::vec2 world{u * h, v * h};
          const glm::vec2 screen = minimap_to_screen(world, width, half, yaw);
          // At 45 degrees a map of half size 300 is 2 · √2 · 300 ≈ 849 units across, and the 200
          // pixels show 870, so its corners still fit.
          EXPECT_TRUE(in_minimap(screen, width)) << "the whole map square lies in the area, " << u << ", " << v;
          EXPECT_LE(glm::distance(minimap_to_world(screen, width, half, yaw), world), tolerance) << u << ", " << v;
        }
    }
}

TEST(HudGeometry, ScreenToWorldToScreenOverTheClickArea) {
  for (float width : {1600.0f, 1280.0f})
    for (float half : kHalfSizes)
      for (float yaw : kYaws) {
        SCOPED_TRACE(testing::Message() << "width " << width << " half " << half << " yaw " << yaw);
        // The corners, the edges' middles, the centre and points between.
        for (float a : {0.0f, 0.5f, 37.25f, 100.0f, 163.0f, 199.5f, 200.0f})
          for (float b : {0.0f, 0.5f, 81.75f, 100.0f, 200.0f}) {
            const glm::vec2 cursor{width - 307.0f + a, 50.0f + b};
            ASSERT_TRUE(in_minimap(cursor, width));
            // May lie beyond the map: at half size 300 and yaw 0 the top left pixel is (−435,
            // −435). Clamping it to the map would break the way back.
            const glm::vec2 world = minimap_to_world(cursor, width, half, yaw);
            EXPECT_LE(glm::distance(minimap_to_screen(world, width, half, yaw), cursor), 0.001f) << a << ", " << b;
          }
      }
}

TEST(HudGeometry, TheAreaIsTheTurnedMapAroundItsCentre) {
  const float w = 1600.0f;
  const float k = 870.0f / 200.0f;  // world units per pixel at half size 300
  EXPECT_EQ(minimap_to_world({w - 207, 150}, w, 300.0f, 0.0f), glm::vec2(0, 0)) << "the centre";
  EXPECT_EQ(minimap_to_world({w - 307, 50}, w, 300.0f, 0.0f), glm::vec2(-100 * k, -100 * k)) << "top left";
  EXPECT_EQ(minimap_to_world({w - 107, 250}, w, 300.0f, 0.0f), glm::vec2(100 * k, 100 * k)) << "bottom right";
  // Turned a quarter: the picture's right is the world's -z.
  const glm::vec2 right = minimap_to_world({w - 157, 150}, w, 300.0f, kPi / 2);
  EXPECT_NEAR(right.x, 0.0f, 1e-3f);
  EXPECT_NEAR(right.y, -50.0f * k, 1e-3f);
  // to_picture counts from the minimap's own top left corner, with the centre at (100, 100). The
  // point 50 pixels right of the centre is therefore (150, 100), the same one as the cursor w −
  // 157 above.
  const glm::vec2 picture = MinimapProjection::of(300.0f, kPi / 2).to_picture(0.0f, -50.0f * k);
  EXPECT_NEAR(picture.x, 150.0f, 1e-3f);
  EXPECT_NEAR(picture.y, 100.0f, 1e-3f);
}

}  // namespace
}  // namespace brunvalder
