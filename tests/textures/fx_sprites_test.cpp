// The five effect sprites: sizes, centre and edge bytes, fixed bytes.
#include "textures/fx_sprites.h"

#include <gtest/gtest.h>

#include <cmath>

namespace brunvalder::textures {
namespace {

// Paints each effect sprite and checks single texels, symmetry and whole-image rules rather than a
// stored picture. Texels are four bytes, alpha last, row after row. Where a distance matters, a
// texel's centre is mapped to −1 to 1 on both axes and rho is its distance from the middle. The
// last test compares the finished images made with one and with five threads.
struct Sprite {
  uint32_t n;
  std::vector<uint8_t> bytes;
  // Column first, then row: with n = 128, (1, 2) starts at byte (2 × 128 + 1) × 4 = 1028. The cast
  // makes the product size_t wide.
  const uint8_t* at(uint32_t c, uint32_t r) const { return bytes.data() + (size_t(r) * n + c) * 4; }
  uint8_t alpha(uint32_t c, uint32_t r) const { return at(c, r)[3]; }
};

Sprite paint(FxSprite s) {
  WorkPool pool(3);
  return {sprite_side(s), sprite_bytes(s, pool)};
}

TEST(FxSprites, GlowIsFullInTheMiddleAndGoneAtTheCorners) {
  const Sprite g = paint(FxSprite::Glow);
  ASSERT_EQ(g.n, 128u);
  // An even side has no middle texel; the four around the centre stand in for it.
  for (uint32_t c : {63u, 64u})
    for (uint32_t r : {63u, 64u}) EXPECT_EQ(g.alpha(c, r), 255);
  for (uint32_t c : {0u, 127u})
    for (uint32_t r : {0u, 127u}) EXPECT_EQ(g.alpha(c, r), 0);
  EXPECT_EQ(g.alpha(0, 64), 0) << "rho just below 1 still fades to nothing";
  for (size_t i = 0; i < g.bytes.size(); i += 4) ASSERT_EQ(g.bytes[i], 255) << "white";
  // Alpha falls monotonically from the middle outward along a row.
  for (uint32_t c = 64; c + 1 < 128; ++c) EXPECT_GE(g.alpha(c, 64), g.alpha(c + 1, 64));
}

TEST(FxSprites, RingPeaksAtSeventyEightHundredths) {
  const Sprite ring = paint(FxSprite::Ring);
  EXPECT_EQ(ring.alpha(63, 63), 0) << "centre";
  EXPECT_EQ(ring.alpha(0, 0), 0);
  EXPECT_EQ(ring.alpha(127, 64), 0) << "rho about 1";
  // Full alpha only on texels close to rho = 0.78.
  int full = 0;
  for (uint32_t r = 0; r < 128; ++r)
    for (uint32_t c = 0; c < 128; ++c) {
      if (ring.alpha(c, r) < 255) continue;
      ++full;
      const double x = ((c + 0.5) / 128.0) * 2 - 1, y = ((r + 0.5) / 128.0) * 2 - 1;
      // A texel is 2 / 128, about 0.016, wide in these units, so the tolerance is less than one
      // texel.
      EXPECT_NEAR(std::sqrt(x * x + y * y), 0.78, 0.01) << c << " " << r;
    }
  // Without this count a ring that never reaches 255 would pass, as the loop would check nothing.
  EXPECT_GT(full, 8);
}

TEST(FxSprites, StreakIsNarrowAcrossColumnsAndLongAlongRows) {
  const Sprite s = paint(FxSprite::Streak);
  ASSERT_EQ(s.n, 64u);
  for (uint32_t c : {31u, 32u})
    for (uint32_t r : {31u, 32u}) EXPECT_EQ(s.alpha(c, r), 252) << "never full";
  // The same two columns still show alpha 30 in the first and last row, while the outer columns
  // are empty from top to bottom.
  for (uint32_t c : {31u, 32u}) {
    EXPECT_EQ(s.alpha(c, 0), 30);
    EXPECT_EQ(s.alpha(c, 63), 30);
  }
  for (uint32_t r = 0; r < 64; ++r) {
    EXPECT_EQ(s.alpha(0, r), 0);
    EXPECT_EQ(s.alpha(63, r), 0);
  }
}

TEST(FxSprites, NoisePuffsFadeOutAtTheRim) {
  for (FxSprite which : {FxSprite::Smoke, FxSprite::Puff}) {
    const Sprite s = paint(which);
    ASSERT_EQ(s.n, 128u);
    for (uint32_t c : {0u, 127u})
      for (uint32_t r : {0u, 127u}) EXPECT_EQ(s.alpha(c, r), 0);
    EXPECT_GT(s.alpha(64, 64), 100);
    // Equal red, green and blue in each texel mean pure grey; alpha is left out.
    for (size_t i = 0; i < s.bytes.size(); i += 4) {
      ASSERT_EQ(s.bytes[i], s.bytes[i + 1]);
      ASSERT_EQ(s.bytes[i], s.bytes[i + 2]);
    }
  }
  // Smoke is grey, lighter in the middle; the puff is white.
  const Sprite smoke = paint(FxSprite::Smoke);
  double inner = 0, outer = 0;
  int inner_n = 0, outer_n = 0;
  for (uint32_t r = 0; r < 128; ++r)
    for (uint32_t c = 0; c < 128; ++c) {
      const double x = ((c + 0.5) / 128.0) * 2 - 1, y = ((r + 0.5) / 128.0) * 2 - 1;
      const double rho = std::sqrt(x * x + y * y);
      // The comma keeps sum and count under one condition. Means over a disc and a ring are
      // compared, so no single texel decides.
      if (rho < 0.2) inner += smoke.at(c, r)[0], ++inner_n;
      if (rho > 0.5 && rho < 0.6) outer += smoke.at(c, r)[0], ++outer_n;
    }
  EXPECT_GT(inner / inner_n, outer / outer_n + 5);
  EXPECT_LT(smoke.at(64, 64)[0], 255);
  const Sprite puff = paint(FxSprite::Puff);
  EXPECT_EQ(puff.at(64, 64)[0], 255);
}

TEST(FxSprites, ImagesAreClampedSrgbMipChainsWithFixedBytes) {
  WorkPool one(1), many(5);
  const FxImages a = paint_fx_images(one), b = paint_fx_images(many);
  // Levels halve the side down to 1: 128 needs 8 and 64 needs 7.
  const struct {
    const Image *a, *b;
    uint32_t side, levels;
  } cases[] = {{&a.glow, &b.glow, 128, 8},  {&a.smoke, &b.smoke, 128, 8},
               {&a.ring, &b.ring, 128, 8},  {&a.streak, &b.streak, 64, 7},
               {&a.puff, &b.puff, 128, 8}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.a->side, c.side);
    EXPECT_EQ(c.a->mip_levels, c.levels);
    EXPECT_EQ(c.a->format, PixelFormat::Rgba8Srgb);
    EXPECT_FALSE(c.a->repeat);
    EXPECT_EQ(c.a->anisotropy, 1.0f);
    EXPECT_EQ(c.a->data, c.b->data) << "independent of the thread count";
  }
  // The largest level comes first in the data, and its 64 × 64 × 4 bytes must be the painted
  // sprite unchanged.
  EXPECT_EQ(std::vector<uint8_t>(a.streak.data.begin(), a.streak.data.begin() + 64 * 64 * 4),
            paint(FxSprite::Streak).bytes);
}

}  // namespace
}  // namespace brunvalder::textures
