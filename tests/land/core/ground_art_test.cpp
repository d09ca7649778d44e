#include <gtest/gtest.h>

#include <cmath>

#include "land/ground_art.h"
#include "land/palette.h"
#include "textures/image.h"
#include "textures/work_pool.h"

namespace brunvalder::land {
namespace {

void expect_near(const Rgb& got, const Rgb& want, float tol, const char* what) {
  EXPECT_NEAR(got.r, want.r, tol) << what;
  EXPECT_NEAR(got.g, want.g, tol) << what;
  EXPECT_NEAR(got.b, want.b, tol) << what;
}

TEST(GroundArt, EveryClimateTilesAcrossBothEdges) {
  for (uint8_t c = 0; c < kClimates; ++c)
    for (uint32_t k : {0u, 1u, 77u, 255u, 300u, 511u}) {
      const GroundTexel a = ground_texel(c, 512, k), b = ground_texel(c, 0, k);
      EXPECT_EQ(a.colour, b.colour) << "climate " << int(c) << " row " << k;
      EXPECT_EQ(a.height, b.height) << "climate " << int(c) << " row " << k;
      const GroundTexel d = ground_texel(c, k, 512), e = ground_texel(c, k, 0);
      EXPECT_EQ(d.colour, e.colour) << "climate " << int(c) << " column " << k;
      EXPECT_EQ(d.height, e.height) << "climate " << int(c) << " column " << k;
    }
}

TEST(GroundArt, NoiseFieldsStayInTheUnitInterval) {
  for (uint8_t c = 0; c < kClimates; ++c)
    for (uint32_t y = 0; y < 512; y += 37)
      for (uint32_t x = 0; x < 512; x += 29) {
        const GroundNoise n = ground_noise(c, x, y);
        for (float v : {n.n1, n.n2, n.d}) {
          ASSERT_GE(v, 0.0f);
          ASSERT_LT(v, 1.0f);
        }
      }
}

TEST(GroundArt, WorkedSurfaces) {
  // Desert with flat noise in a ripple trough: sand × 0.9.
  const GroundTexel desert = ground_surface(1, {0.0f, 0.0f, 0.0f}, 0.125f, 0.3f);
  expect_near(desert.colour, {0.558f, 0.423f, 0.252f}, 1e-5f, "desert trough");
  EXPECT_NEAR(desert.height, 0.0f, 1e-6f);
  EXPECT_EQ(desert.roughness, 0.95f);
  // Meadow below the dirt threshold is pure grass; above it pure dirt.
  const GroundTexel grass = ground_surface(0, {0.0f, 0.0f, 0.0f}, 0.0f, 0.0f);
  expect_near(grass.colour, {0.85f * 0.20f, 0.85f * 0.36f, 0.85f * 0.09f}, 1e-6f, "grass");
  EXPECT_EQ(grass.roughness, 0.9f);
  const GroundTexel dirt = ground_surface(0, {1.0f, 1.0f, 0.0f}, 0.0f, 0.0f);
  expect_near(dirt.colour, {0.85f * 0.36f, 0.85f * 0.28f, 0.85f * 0.17f}, 1e-6f, "dirt");
  EXPECT_NEAR(dirt.height, 0.5f - 0.2f, 1e-6f);
  // Winter rock is rougher than snow.
  EXPECT_NEAR(ground_surface(2, {0.0f, 0.0f, 0.0f}, 0.0f, 0.0f).roughness, 0.55f, 1e-6f);
  EXPECT_NEAR(ground_surface(2, {1.0f, 0.0f, 1.0f}, 0.0f, 0.0f).roughness, 0.95f, 1e-6f);
  // A climate byte outside the four is the meadow.
  EXPECT_EQ(ground_surface(9, {0.3f, 0.4f, 0.5f}, 0.1f, 0.2f).colour,
            ground_surface(0, {0.3f, 0.4f, 0.5f}, 0.1f, 0.2f).colour);
}

TEST(GroundArt, VolcanicCracksAreDarkAndGlowWhereTheBroadNoiseIsHigh) {
  // Over the ground, the darkest texels sit in the cracks; with high N1 some
  // cracks glow red-orange (red well above blue).
  float darkest_red = 1.0f, most_glow = 0.0f;
  for (uint32_t y = 0; y < 512; y += 3)
    for (uint32_t x = 0; x < 512; x += 3) {
      const GroundTexel t = ground_texel(3, x, y);
      darkest_red = std::min(darkest_red, t.colour.r);
      most_glow = std::max(most_glow, t.colour.r - t.colour.b);
    }
  EXPECT_LT(darkest_red, 0.09f);
  EXPECT_GT(most_glow, 0.15f);
}

TEST(GroundArt, PaintedImagesAreMipMappedRepeatingSets) {
  textures::WorkPool pool(4);
  const GroundImages g = paint_ground(0, pool);
  for (const textures::Image* img : {&g.base_color, &g.orm, &g.normal}) {
    EXPECT_EQ(img->side, 512u);
    EXPECT_EQ(img->mip_levels, 10u);
    EXPECT_TRUE(img->repeat);
    EXPECT_EQ(img->data.size(), textures::mip_chain_bytes(512));
  }
  EXPECT_EQ(g.base_color.format, textures::PixelFormat::Rgba8Srgb);
  EXPECT_EQ(g.orm.format, textures::PixelFormat::Rgba8Linear);
  EXPECT_EQ(g.normal.format, textures::PixelFormat::Rgba8Linear);
  // Meadow roughness 0.9 everywhere: (255, 230, 0, 255).
  for (size_t i : {size_t{0}, size_t{1000}, size_t{512 * 512 - 1}}) {
    EXPECT_EQ(g.orm.data[i * 4 + 0], 255);
    EXPECT_EQ(g.orm.data[i * 4 + 1], 230);
    EXPECT_EQ(g.orm.data[i * 4 + 2], 0);
  }
  // The base colour of a texel is its colour through the 1/2.2 power.
  const GroundTexel t = ground_texel(0, 100, 200);
  const size_t i = (200 * 512 + 100) * 4;
  EXPECT_EQ(g.base_color.data[i], textures::unit_byte(std::pow(t.colour.r, 0.454545438f)));
  EXPECT_EQ(g.base_color.data[i + 1], textures::unit_byte(std::pow(t.colour.g, 0.454545438f)));
  // The normal map wraps: the seam column's normal uses the opposite edge,
  // so it varies no more across the seam than inside the image.
  int inside = 0, seam = 0;
  for (uint32_t y = 0; y < 512; ++y) {
    const auto at = [&](uint32_t x) { return g.normal.data[(size_t(y) * 512 + x) * 4]; };
    for (uint32_t x = 1; x < 512; ++x) inside = std::max(inside, std::abs(at(x) - at(x - 1)));
    seam = std::max(seam, std::abs(at(0) - at(511)));
  }
  EXPECT_LE(seam, inside);
}

TEST(SkyArt, RowsFromZenithToBelowTheHorizon) {
  EXPECT_FLOAT_EQ(sky_elevation(0), 0.99609375f);
  EXPECT_FLOAT_EQ(sky_elevation(127), 0.00390625f);
  EXPECT_FLOAT_EQ(sky_elevation(128), -0.00390625f);
  EXPECT_FLOAT_EQ(sky_elevation(255), -0.99609375f);
  for (uint8_t c = 0; c < kClimates; ++c) {
    const SkyPalette& p = kSkyPalettes[c];
    expect_near(sky_gradient(c, 0), p.zenith, 0.002f, "top row");
    // Near the horizon the gradient is close to the horizon colour (pow(e, 0.55) is still 0.05).
    expect_near(sky_gradient(c, 127), p.horizon, 0.04f, "horizon row");
    // Below the horizon: the horizon × 0.8, no clouds in any column.
    const Rgb below{p.horizon.r * 0.8f, p.horizon.g * 0.8f, p.horizon.b * 0.8f};
    for (uint32_t row : {128u, 200u, 255u})
      for (uint32_t col : {0u, 100u, 511u}) EXPECT_EQ(sky_texel(c, col, row), below) << int(c) << " " << row;
  }
}

TEST(SkyArt, CloudsLieInABandAboveTheHorizon) {
  textures::WorkPool pool(4);
  for (uint8_t c = 0; c < kClimates; ++c) {
    const std::vector<uint8_t> bytes = sky_bytes(c, pool);
    ASSERT_EQ(bytes.size(), 512u * 256u * 4u);
    // Rows whose texels differ along the row carry clouds.
    auto cloudy = [&](uint32_t row) {
      for (uint32_t x = 1; x < 512; ++x)
        if (bytes[(row * 512 + x) * 4] != bytes[(row * 512) * 4]) return true;
      return false;
    };
    int cloudy_rows = 0;
    for (uint32_t row = 0; row < 256; ++row) {
      if (row >= 128 || row < 38) EXPECT_FALSE(cloudy(row)) << "row " << row;  // e >= 0.7 has none
      cloudy_rows += cloudy(row);
    }
    EXPECT_GT(cloudy_rows, 40) << int(c);
    // Alpha is opaque; a texel is its linear colour through the sRGB curve.
    const Rgb t = sky_texel(c, 300, 100);
    EXPECT_EQ(bytes[(100 * 512 + 300) * 4 + 0], textures::srgb_byte(t.r));
    EXPECT_EQ(bytes[(100 * 512 + 300) * 4 + 3], 255);
  }
}

}  // namespace
}  // namespace brunvalder::land
