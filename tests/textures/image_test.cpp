// The mip-chain builder, the half-float cube builder and the byte rule.
#include "textures/image.h"

#include <gtest/gtest.h>

#include <limits>
#include <numeric>

namespace brunvalder::textures {
namespace {

// Builds small images whose bytes can be worked out by hand and compares them with what the two
// image builders return. Both builders store pixels in one flat buffer, larger levels before
// smaller ones, so a level is reached by adding up the bytes ahead of it; the cube builder repeats
// that run for six faces. The mip tests index 4-byte texels directly, while the cube tests read
// 8-byte texels through half_at. The last two tests check the float-to-byte conversions alone.
TEST(MipImage, LevelCountsAndByteTotals) {
  const struct {
    uint32_t side, levels;
    // Each level halves the side, rounding down, until it is 1. Side 5 gives 5, 2 and 1, so 25 + 4
    // + 1 = 30 texels of 4 bytes.
    size_t bytes;
  } cases[] = {
      {512, 10, 1'398'100}, {128, 8, 87'380}, {64, 7, 21'844}, {16, 5, 1'364},
      {5, 3, (25 + 4 + 1) * 4}, {3, 2, (9 + 1) * 4}, {2, 2, (4 + 1) * 4}, {1, 1, 4},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(mip_count(c.side), c.levels) << c.side;
    EXPECT_EQ(mip_chain_bytes(c.side), c.bytes) << c.side;
    const Image img = make_mipmapped_image(c.side, std::vector<uint8_t>(size_t(c.side) * c.side * 4, 7),
                                           false, false);
    EXPECT_EQ(img.side, c.side);
    EXPECT_EQ(img.mip_levels, c.levels);
    EXPECT_EQ(img.data.size(), c.bytes);
  }
}

TEST(MipImage, BlocksAverageRoundedDownPerChannel) {
  // 2 × 2 texels; the four channels of the level-1 texel average separately.
  const std::vector<uint8_t> px = {10, 0,   255, 1,  11, 0,   255, 2,   //
                                   11, 255, 255, 3,  11, 254, 254, 3};
  // Level 0 fills 16 bytes, so bytes 16 to 19 are the level-1 texel. The stored bytes are averaged
  // as they stand even for an sRGB image: green is (0 + 0 + 255 + 254) / 4 = 127, where averaging
  // in linear light would come out much brighter.
  const Image img = make_mipmapped_image(2, px, true, true);
  ASSERT_EQ(img.data.size(), 20u);
  EXPECT_TRUE(std::equal(px.begin(), px.end(), img.data.begin())) << "level 0 is the input as given";
  EXPECT_EQ(img.data[16], 10);   // (10 + 11 + 11 + 11) / 4 = 10.75
  EXPECT_EQ(img.data[17], 127);  // 509 / 4
  EXPECT_EQ(img.data[18], 254);  // 1019 / 4
  EXPECT_EQ(img.data[19], 2);    // 9 / 4
}

TEST(MipImage, AnOddSideDropsItsLastRowAndColumn) {
  std::vector<uint8_t> px(3 * 3 * 4, 0);
  const uint8_t values[9] = {4, 8, 200, 12, 16, 200, 200, 200, 200};
  for (int i = 0; i < 9; ++i) px[i * 4] = values[i];
  const Image img = make_mipmapped_image(3, px, false, false);
  ASSERT_EQ(img.mip_levels, 2u);
  ASSERT_EQ(img.data.size(), 40u);
  // Level 0 takes 9 × 4 = 36 bytes, so byte 36 is the red of the single level-1 texel.
  EXPECT_EQ(img.data[36], 10) << "(4 + 8 + 12 + 16) / 4, the 200s of the last row and column unused";
}

TEST(MipImage, DeeperLevelsAverageTheLevelAbove) {
  // A 4 × 4 ramp: level 1 holds the 2 × 2 averages, level 2 their average.
  std::vector<uint8_t> px(4 * 4 * 4);
  for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>(i);
  const Image img = make_mipmapped_image(4, px, false, false);
  ASSERT_EQ(img.data.size(), size_t(16 + 4 + 1) * 4);
  const uint8_t* l1 = img.data.data() + 64;
  EXPECT_EQ(l1[0], (0 + 4 + 16 + 20) / 4);
  // Texel t holds 4t + c in channel c. The last level-1 texel covers texels 10, 11, 14 and 15,
  // whose green bytes are 41, 45, 57 and 61, giving 51.
  EXPECT_EQ(l1[4 * 3 + 1], (41 + 45 + 57 + 61) / 4);
  const uint8_t* l2 = img.data.data() + 80;
  // The expected value is built from level-1 bytes that are already rounded: (12 + 20 + 44 + 52) /
  // 4 = 32.
  EXPECT_EQ(l2[2], (l1[2] + l1[6] + l1[10] + l1[14]) / 4);
}

TEST(MipImage, SamplerAndEncodingFollowTheFlags) {
  const Image tiled = make_mipmapped_image(4, std::vector<uint8_t>(64), true, true);
  EXPECT_EQ(tiled.format, PixelFormat::Rgba8Srgb);
  EXPECT_TRUE(tiled.repeat);
  EXPECT_EQ(tiled.anisotropy, 8.0f);
  EXPECT_FALSE(tiled.cube);
  const Image clamped = make_mipmapped_image(4, std::vector<uint8_t>(64), false, false);
  EXPECT_EQ(clamped.format, PixelFormat::Rgba8Linear);
  EXPECT_FALSE(clamped.repeat);
  EXPECT_EQ(clamped.anisotropy, 1.0f);
}

TEST(MipImage, WrongPixelCountsAreCutOrPaddedNeverOverread) {
  // Short: the missing texels are transparent black.
  const Image short_list = make_mipmapped_image(2, {9, 9, 9, 9, 9, 9}, false, false);
  ASSERT_EQ(short_list.data.size(), 20u);
  EXPECT_EQ(std::vector<uint8_t>(short_list.data.begin(), short_list.data.begin() + 16),
            (std::vector<uint8_t>{9, 9, 9, 9, 9, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  // Six bytes fill texel 0 and the red and green of texel 1, so red sums to 18 over four texels
  // and rounds down to 4.
  EXPECT_EQ(short_list.data[16], (9 + 9) / 4);
  // Long: the extra bytes are dropped.
  const Image long_list = make_mipmapped_image(1, std::vector<uint8_t>(100, 3), false, false);
  EXPECT_EQ(long_list.data, (std::vector<uint8_t>{3, 3, 3, 3}));
  // Empty list and side 0: one transparent black texel.
  const Image empty = make_mipmapped_image(0, {}, false, false);
  EXPECT_EQ(empty.side, 1u);
  EXPECT_EQ(empty.data, (std::vector<uint8_t>{0, 0, 0, 0}));
}

// Reads one 16-bit channel, low byte first. A texel is four halves, hence 8 bytes; channel 3 is
// alpha.
uint16_t half_at(const Image& img, size_t texel, int channel) {
  const size_t i = texel * 8 + channel * 2;
  return static_cast<uint16_t>(img.data[i] | (img.data[i + 1] << 8));
}

TEST(HalfFloatImage, TexelsAreConvertedInFaceLevelTexelOrder) {
  CubeFaces faces(6);
  for (size_t f = 0; f < 6; ++f) {
    faces[f].resize(2);
    faces[f][0].assign(4, Rgb{static_cast<float>(f), 0.3f, -1.0f});
    faces[f][1].assign(1, Rgb{100.0f, 1e9f, std::numeric_limits<float>::quiet_NaN()});
  }
  // A face takes 4 + 1 = 5 texels, so face f starts at texel 5f and its level 1 is texel 5f + 4.
  const Image img = make_half_float_image(2, faces, 2);
  EXPECT_TRUE(img.cube);
  EXPECT_EQ(img.format, PixelFormat::Rgba16Float);
  EXPECT_EQ(img.side, 2u);
  EXPECT_EQ(img.mip_levels, 2u);
  ASSERT_EQ(img.data.size(), 6u * 5 * 8);
  EXPECT_EQ(half_at(img, 0, 0), 0x0000);       // face 0: red 0
  EXPECT_EQ(half_at(img, 5, 0), 0x3C00);       // face 1, level 0, first texel: red 1.0
  // 0.3 is 1.2 × 2^-2, and 0.2 × 1024 = 204.8 is cut to 204 (0xCC); rounding to nearest would give
  // 0x34CD.
  EXPECT_EQ(half_at(img, 5, 1), 0x34CC);       // 0.3 truncated
  EXPECT_EQ(half_at(img, 5, 2), 0x0000);       // -1 clamps to 0
  EXPECT_EQ(half_at(img, 5, 3), 0x3C00);       // alpha 1
  EXPECT_EQ(half_at(img, 9, 0), 0x5640);       // face 1, level 1: 100
  EXPECT_EQ(half_at(img, 9, 1), 0x7BEF);       // 1e9 clamps to 65000
  EXPECT_EQ(half_at(img, 9, 2), 0x0000);       // NaN
  EXPECT_EQ(half_at(img, 5 * 5 + 3, 0), 0x4500);  // face 5: red 5
}

TEST(HalfFloatImage, MissingFacesLevelsAndTexelsAreBlack) {
  CubeFaces faces(2);
  faces[0] = {std::vector<Rgb>(2, Rgb{1, 1, 1})};  // 2 of 4 texels, no level 1
  faces[1] = {std::vector<Rgb>(9, Rgb{1, 1, 1}), {}, {}};  // extra texels and levels
  const Image img = make_half_float_image(2, faces, 2);
  ASSERT_EQ(img.data.size(), 6u * 5 * 8) << "always six faces of the asked levels";
  EXPECT_EQ(half_at(img, 1, 0), 0x3C00);
  EXPECT_EQ(half_at(img, 2, 0), 0x0000);
  EXPECT_EQ(half_at(img, 2, 3), 0x3C00) << "alpha stays 1";
  EXPECT_EQ(half_at(img, 4, 0), 0x0000) << "face 0 has no level 1";
  EXPECT_EQ(half_at(img, 8, 0), 0x3C00);
  // Face 1 was given 9 texels where level 0 holds 4. Copying them all would spill into texel 9,
  // its level 1, and on into the next face.
  EXPECT_EQ(half_at(img, 9, 0), 0x0000) << "face 1's extra texels are not shifted into level 1";
  EXPECT_EQ(half_at(img, 29, 2), 0x0000);
  // A mip count of 0 counts as 1; one beyond the chain is cut to it.
  EXPECT_EQ(make_half_float_image(4, {}, 0).mip_levels, 1u);
  // Side 4 has the levels 4, 2 and 1, which is 21 texels a face.
  EXPECT_EQ(make_half_float_image(4, {}, 9).mip_levels, 3u);
  EXPECT_EQ(make_half_float_image(4, {}, 9).data.size(), 6u * 21 * 8);
}

TEST(UnitByte, RoundsToNearestAndClamps) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    float in;
    uint8_t out;
  } cases[] = {{-1.0f, 0},  {nan, 0},       {-inf, 0},     {0.0f, 0},     {0.0019f, 0},
               {0.002f, 1}, {0.5f, 128},    {0.998f, 254}, {0.999f, 255}, {1.0f, 255},
               {7.0f, 255}, {inf, 255}};
  for (const auto& c : cases) EXPECT_EQ(unit_byte(c.in), c.out) << c.in;
}

// 0.0031308 is where the linear part ends: × 12.92 × 255 = 10.3, so 10. Above it the power curve
// applies, and 0.5 gives 0.7354 × 255 = 187.5, stored as 188.
TEST(SrgbByte, EncodesWithThePiecewiseCurve) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    float in;
    uint8_t out;
  } cases[] = {{-0.5f, 0},      {nan, 0},    {0.001f, 3}, {0.0031308f, 10}, {0.05f, 63},
               {0.18f, 118},    {0.5f, 188}, {0.9f, 243}, {1.0f, 255},      {4.0f, 255}};
  for (const auto& c : cases) EXPECT_EQ(srgb_byte(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace brunvalder::textures
