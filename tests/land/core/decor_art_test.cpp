/*
 * Checks the generated decor pictures as raw bytes: square RGBA buffers that must be fully
 * transparent at the corners yet clearly visible inside. The tests paint the pictures afresh
 * through the byte functions and read them with two small helpers, which rely on rows stored one
 * after another at four bytes a texel. No state passes between the tests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "land/decor_art.h"

namespace brunvalder::land {
namespace {

uint8_t alpha(const std::vector<uint8_t>& img, uint32_t col, uint32_t row) {
  // With a side of 256, column 255 of row 0 has its alpha at (0 × 256 + 255) × 4 + 3 = 1023.
  return img[(size_t(row) * kDecorSide + col) * 4 + 3];
}

uint8_t max_alpha(const std::vector<uint8_t>& img) {
  uint8_t m = 0;
  for (size_t i = 3; i < img.size(); i += 4) m = std::max(m, img[i]);
  return m;
}

TEST(DecorArt, PicturesFadeOutAtTheirCorners) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    uint8_t max_alpha_at_most;
  };
  const Case cases[] = {
      {"puff 0", puff_bytes(0), 255}, {"puff 1", puff_bytes(1), 255}, {"puff 2", puff_bytes(2), 255},
      {"swamp", swamp_bytes(), 235},  {"moor", moor_bytes(), 255},
  };
  for (const Case& c : cases) {
    // A wrong size must end the test here, because alpha indexes the vector without a bounds
    // check.
    ASSERT_EQ(c.bytes.size(), size_t{kDecorSide} * kDecorSide * 4) << c.name;
    for (uint32_t col : {0u, 255u})
      for (uint32_t row : {0u, 255u}) EXPECT_EQ(alpha(c.bytes, col, row), 0) << c.name;
    EXPECT_LE(max_alpha(c.bytes), c.max_alpha_at_most) << c.name;
    EXPECT_GT(max_alpha(c.bytes), 150) << c.name << " has a visible body";
  }
}

TEST(DecorArt, PuffVariantsDifferAndAreGrey) {
  const auto a = puff_bytes(0), b = puff_bytes(1), c = puff_bytes(2);
  EXPECT_NE(a, b);
  EXPECT_NE(b, c);
  EXPECT_EQ(puff_bytes(7), c) << "a larger variant counts as the last";
  for (size_t i = 0; i < a.size(); i += 4) {
    ASSERT_EQ(a[i], a[i + 1]);
    ASSERT_EQ(a[i], a[i + 2]);
    // Grey 0.65..1.0 linear: sRGB bytes from 212 up.
    ASSERT_GE(a[i], 211);
  }
}

TEST(DecorArt, MoorIsOpaqueAtTheCentreAndSwampIsDarkGreen) {
  const auto moor = moor_bytes();
  EXPECT_EQ(alpha(moor, 128, 128), 255);
  const auto swamp = swamp_bytes();
  const uint8_t* centre = &swamp[(size_t(128) * kDecorSide + 128) * 4];
  EXPECT_GT(centre[1], centre[0]);
  EXPECT_GT(centre[1], centre[2]);
  EXPECT_LT(centre[1], 150);
  EXPECT_EQ(centre[3], 235);
}

}  // namespace
}  // namespace brunvalder::land
