// The six material texture sets: image shapes, channel rules, the kinds'
// profile curves, seams, and bytes that do not depend on the thread count.
#include "textures/material_sets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "textures/material_terms.h"
#include "textures/noise.h"

namespace brunvalder::textures {
namespace {

// Checks the painted texture sets at three depths: the finished images, the per-texel function
// behind them, and the small profile functions of single kinds. The MaterialSets fixture paints
// the group once and its tests only read that shared result, so they do not depend on each other's
// order. Whole images are compared byte for byte or through a chained hash, which catches a change
// but does not locate it. The NormalMap and MaterialKinds tests need no fixture and work on
// hand-made heights, single texels or sets they paint themselves.
uint64_t fnv1a(const std::vector<uint8_t>& bytes, uint64_t h = 1469598103934665603ull) {
  for (uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
  return h;
}

// Passing each hash on as the next start value gives the same result as hashing the images joined
// in this order. Changing the order changes the golden values. A set without emission ends after
// the normal map.
uint64_t digest(const TextureSetImages& s) {
  uint64_t h = fnv1a(s.base_color.data);
  h = fnv1a(s.orm.data, h);
  h = fnv1a(s.normal.data, h);
  return s.emissive ? fnv1a(s.emissive->data, h) : h;
}

class MaterialSets : public ::testing::Test {
 protected:
  // Painting is costly, so it runs once for the whole suite. The pool lives only for this call;
  // the images outlive it.
  static void SetUpTestSuite() {
    WorkPool pool(7);
    sets_ = std::make_unique<std::array<TextureSetImages, kTextureKinds>>(paint_texture_sets(pool));
  }
  static void TearDownTestSuite() { sets_.reset(); }
  // Valid only between suite set-up and tear-down, and only for kinds below kTextureKinds, since
  // the array index is not checked.
  static const TextureSetImages& set(uint8_t kind) { return (*sets_)[kind]; }

 private:
  static std::unique_ptr<std::array<TextureSetImages, kTextureKinds>> sets_;
};
std::unique_ptr<std::array<TextureSetImages, kTextureKinds>> MaterialSets::sets_;

TEST_F(MaterialSets, EveryImageIs512WithTenLevelsAndOnlyKindOneGlows) {
  for (uint8_t k = 0; k < kTextureKinds; ++k) {
    const TextureSetImages& s = set(k);
    const struct {
      const Image* img;
      PixelFormat format;
    } images[] = {{&s.base_color, PixelFormat::Rgba8Srgb},
                  {&s.orm, PixelFormat::Rgba8Linear},
                  {&s.normal, PixelFormat::Rgba8Linear}};
    for (const auto& i : images) {
      EXPECT_EQ(i.img->side, 512u);
      EXPECT_EQ(i.img->mip_levels, 10u);
      EXPECT_EQ(i.img->data.size(), 1'398'100u);
      EXPECT_EQ(i.img->format, i.format) << int(k);
      EXPECT_TRUE(i.img->repeat);
      EXPECT_EQ(i.img->anisotropy, 8.0f);
    }
    EXPECT_EQ(s.emissive.has_value(), k == 1) << int(k);
  }
  EXPECT_EQ(set(1).emissive->format, PixelFormat::Rgba8Srgb);
  EXPECT_EQ(set(1).emissive->mip_levels, 10u);
}

TEST_F(MaterialSets, ChannelRulesHoldOnEveryTexel) {
  for (uint8_t k = 0; k < kTextureKinds; ++k) {
    const auto& orm = set(k).orm.data;
    const auto& base = set(k).base_color.data;
    const auto& normal = set(k).normal.data;
    bool any_metal = false;
    // The bound covers level 0 only, which comes first in the buffer. ASSERT stops at the first
    // bad texel, so a broken rule does not print hundreds of thousands of failures.
    for (size_t i = 0; i < 512 * 512 * 4; i += 4) {
      ASSERT_EQ(orm[i], 255) << "occlusion, kind " << int(k);
      ASSERT_EQ(orm[i + 3], 255);
      if (k >= 2) ASSERT_EQ(orm[i + 2], 0) << "metal, kind " << int(k);
      any_metal |= orm[i + 2] > 0;
      ASSERT_EQ(base[i + 3], 255);
      ASSERT_EQ(normal[i + 3], 255);
      // A component n is stored as 0.5n + 0.5, so a z of 0 or more gives at least 127.5, which
      // rounds to 128.
      ASSERT_GE(normal[i + 2], 128) << "normals face out of the surface";
    }
    if (k < 2) EXPECT_TRUE(any_metal) << int(k);
  }
  // The emission mask is grey.
  const auto& e = set(1).emissive->data;
  for (size_t i = 0; i < 512 * 512 * 4; i += 4) {
    ASSERT_EQ(e[i], e[i + 1]);
    ASSERT_EQ(e[i], e[i + 2]);
  }
}

// The fixture painted with a pool of 7, so equality with a pool of 1 shows that the way work is
// split leaves no trace in the bytes.
TEST_F(MaterialSets, BytesDoNotDependOnTheThreadCount) {
  WorkPool one(1);
  const auto single = paint_texture_sets(one);
  for (uint8_t k = 0; k < kTextureKinds; ++k) {
    EXPECT_EQ(single[k].base_color.data, set(k).base_color.data) << int(k);
    EXPECT_EQ(single[k].orm.data, set(k).orm.data) << int(k);
    EXPECT_EQ(single[k].normal.data, set(k).normal.data) << int(k);
    EXPECT_EQ(single[k].emissive.has_value(), set(k).emissive.has_value());
    if (single[k].emissive) EXPECT_EQ(single[k].emissive->data, set(k).emissive->data);
  }
  // One set alone is the same as in the group of six.
  WorkPool three(3);
  // Kind 1 is used because it has an emission image, so the digest covers four images.
  EXPECT_EQ(digest(paint_texture_set(1, three)), digest(set(1)));
}

TEST_F(MaterialSets, GoldenDigests) {
  // Any change of a formula, of the evaluation order or of the float
  // environment (contraction into FMA, fast-math) shows up here.
  const uint64_t expected[kTextureKinds] = {
      0x47df51b2ba8b5b8cull, 0x88ace2a9221443a2ull, 0xb0aac71a8ab72c16ull,
      0x946dcd2c43e0463bull, 0xdb1f9cfe314b9f0bull, 0x5af53b539df00d45ull,
  };
  // On failure the message prints the new digest in hexadecimal, in the form used by the table
  // above.
  for (uint8_t k = 0; k < kTextureKinds; ++k)
    EXPECT_EQ(digest(set(k)), expected[k]) << "kind " << int(k) << std::hex << " 0x" << digest(set(k));
}

TEST_F(MaterialSets, SurfaceTexelsAreWhatThePaintedImagesShow) {
  // Spot checks of the texel function against the painted bytes.
  for (uint8_t k = 0; k < kTextureKinds; ++k)
    for (uint32_t y : {0u, 77u, 300u, 511u})
      for (uint32_t x : {0u, 5u, 256u, 511u}) {
        const SurfaceTexel t = surface_texel(k, x, y);
        // Rows are stored one after another from the start of level 0, 4 bytes a texel. Roughness
        // is the second byte and metal the third.
        const size_t i = (size_t(y) * 512 + x) * 4;
        EXPECT_EQ(set(k).orm.data[i + 1], unit_byte(t.roughness));
        EXPECT_EQ(set(k).orm.data[i + 2], unit_byte(t.metal));
      }
}

// With no height differences x and y are 0 at any strength, stored as 0.5 × 255 = 127.5, so 128,
// and z is 1, stored as 255.
TEST(NormalMap, FlatFieldGivesTheFlatNormal) {
  for (float strength : {0.0f, 1.6f, 5.0f}) {
    const auto bytes = normal_map_bytes(std::vector<float>(16, 0.37f), 4, strength);
    ASSERT_EQ(bytes.size(), 64u);
    for (size_t i = 0; i < bytes.size(); i += 4)
      EXPECT_EQ((std::array<uint8_t, 4>{bytes[i], bytes[i + 1], bytes[i + 2], bytes[i + 3]}),
                (std::array<uint8_t, 4>{128, 128, 255, 255}));
  }
}

TEST(NormalMap, NeighboursWrapAroundTheEdges) {
  // One raised texel in the top-left corner tilts its four wrapped neighbours.
  std::vector<float> h(16, 0.0f);
  h[0] = 1.0f;
  const auto n = normal_map_bytes(h, 4, 1.0f);
  auto at = [&](int x, int y, int c) { return n[(y * 4 + x) * 4 + c]; };
  EXPECT_LT(at(3, 0, 0), 128) << "column 3's right neighbour is column 0";
  EXPECT_GT(at(1, 0, 0), 128);
  EXPECT_LT(at(0, 3, 1), 128) << "row 3's lower neighbour is row 0";
  EXPECT_GT(at(0, 1, 1), 128);
  // A texel's own height does not enter its normal, only its neighbours' heights do, and these are
  // all 0 here.
  EXPECT_EQ(at(0, 0, 0), 128) << "the top itself is level";
  EXPECT_EQ(at(2, 2, 0), 128);
  // (-1, 0, 1) / sqrt(2): x byte of 0.5 · -0.7071 + 0.5.
  EXPECT_EQ(at(3, 0, 0), unit_byte(0.5f * (-1.0f / std::sqrt(2.0f)) + 0.5f));
  // A short list counts its missing heights as 0.
  EXPECT_EQ(normal_map_bytes({1.0f}, 4, 1.0f), n);
}

// The values fit 1 - smoothstep between 0.6 and 2.2. At e = 1 the position is 0.25, smoothstep
// gives 0.15625, and 0.84375 remains. They are exact binary fractions, so plain equality works.
TEST(MaterialKinds, PlateGroovesFallOffWithinThreePixels) {
  const struct {
    float e, g;
  } cases[] = {{0, 1.0f}, {1, 0.84375f}, {2, 0.04296875f}, {3, 0.0f}, {30, 0.0f}};
  for (const auto& c : cases) EXPECT_EQ(detail::plate_groove(c.e), c.g) << c.e;
}

TEST(MaterialKinds, PlatesAreMultiplesOf16AndTheLastIsCutAt512) {
  for (uint32_t band = 0; band < 8; ++band) {
    const detail::BandPlates p = detail::band_plates(band);
    EXPECT_GE(p.shift, 0);
    EXPECT_LT(p.shift, 512);
    // Three plates of at most 160 reach only 480, so at least four are needed to cover 512.
    ASSERT_GE(p.count, 4);
    int32_t start = 0;
    for (int32_t k = 0; k < p.count; ++k) {
      const int32_t len = p.end[k] - start;
      EXPECT_EQ(len % 16, 0);
      EXPECT_GE(len, 48);
      EXPECT_LE(len, 160);
      // The stored end of the last plate may lie beyond 512; code that uses it has to cut it, as
      // the next test does with std::min.
      EXPECT_EQ(p.end[k] >= 512, k == p.count - 1) << "band " << band << " plate " << k;
      start = p.end[k];
    }
  }
}

TEST(MaterialKinds, PlateEdgesAreGroovedAndLow) {
  // Row 0 is a band edge (t = 0): every texel has the full groove.
  for (uint32_t x = 0; x < 512; x += 37) {
    const SurfaceTexel t = surface_texel(0, x, 0);
    EXPECT_LT(t.height, 0.59f + 1e-6f);  // 0.55 ± 0.04 without the plate's rise
    EXPECT_LE(t.metal, 0.4f + 1e-6f);
  }
  // Row 32 is a band middle: away from the plate ends the groove is gone.
  const detail::BandPlates p = detail::band_plates(0);
  const int32_t c = std::min(p.end[0], 512) - 20;  // inside plate 0, 19 columns from its end
  // Undoes the band's shift, since plate ends are counted in shifted columns. With shift 100 and c
  // = 28, x is 440, and (440 + 100) % 512 is 28 again. Adding 512 keeps the value from going
  // negative before the remainder.
  const uint32_t x = static_cast<uint32_t>((c - p.shift + 512) % 512);
  EXPECT_GT(surface_texel(0, x, 32).height, 0.86f - 1e-6f);  // 0.9 ± 0.04
}

// The profile climbs from -0.5 at the centre to about 0.25 at the border and drops straight to 0
// there, so the border itself already counts as outside.
TEST(MaterialKinds, PitsAreDentsWithALowRimEndingInAStep) {
  for (float rho : {0.32f, 0.41f, 0.5f}) {
    EXPECT_EQ(detail::pit_profile(0.0f, rho), -0.5f);
    EXPECT_EQ(detail::pit_profile(rho, rho), 0.0f);
    EXPECT_EQ(detail::pit_profile(rho + 0.1f, rho), 0.0f);
    EXPECT_NEAR(detail::pit_profile(rho * 0.9999f, rho), 0.25f, 1e-3f) << "just inside the border";
    EXPECT_LT(detail::pit_profile(0.5f * rho, rho), 0.0f);
  }
}

TEST(MaterialKinds, BoardEdgesAreGroovedAndFullyRough) {
  EXPECT_EQ(detail::board_groove(0.0f), 1.0f);
  EXPECT_EQ(detail::board_groove(0.06f), 0.0f);
  EXPECT_EQ(detail::board_groove(0.5f), 0.0f);
  EXPECT_EQ(detail::board_groove(0.94f), 0.0f);
  EXPECT_GT(detail::board_groove(0.03f), 0.0f);
  EXPECT_LT(detail::board_groove(0.03f), 1.0f);
  for (uint32_t y : {0u, 100u, 511u}) {
    for (uint32_t x = 0; x < 512; x += 64) EXPECT_EQ(surface_texel(5, x, y).roughness, 1.0f) << x;
    // Boards are 64 columns wide. Columns 4 and 60 lie at 0.0625 and 0.9375 of a board, just
    // inside the groove limits 0.06 and 0.94, so the range is as wide as the groove allows.
    for (uint32_t x = 4; x <= 60; x += 7) EXPECT_EQ(surface_texel(5, x, y).roughness, 0.8f) << x;
  }
}

TEST(MaterialKinds, WholeFrequencyTermsRepeatAcrossTheEdges) {
  for (float u : {0.0f, 0.3125f, 0.75f})
    for (float v : {0.0f, 0.5f}) {
      // These inputs are exact in binary and stay exact after adding 1, so both calls can be
      // required to match to the last bit.
      EXPECT_EQ(tileable_value_sum(u + 1.0f, v, 8, 5, 41), tileable_value_sum(u, v, 8, 5, 41));
      EXPECT_EQ(tileable_value_sum(u, v + 1.0f, 4, 6, 81), tileable_value_sum(u, v, 4, 6, 81));
      EXPECT_EQ(tileable_value_octave(64.0f * (u + 1.0f), 64.0f * v, 64, 9.0f),
                tileable_value_octave(64.0f * u, 64.0f * v, 64, 9.0f));
    }
  // Kinds built only from such terms (domes, pits) continue seamlessly past
  // column and row 511.
  for (uint8_t k : {uint8_t{3}, uint8_t{4}})
    for (uint32_t i = 0; i < 512; i += 51) {
      // Column 512 is one past the image and must equal column 0. A small tolerance is allowed
      // because the larger coordinates round differently.
      const SurfaceTexel a = surface_texel(k, 0, i), b = surface_texel(k, 512, i);
      EXPECT_NEAR(a.height, b.height, 1e-4f) << int(k) << " row " << i;
      EXPECT_NEAR(a.shade, b.shade, 1e-4f);
      const SurfaceTexel c = surface_texel(k, i, 0), d = surface_texel(k, i, 512);
      EXPECT_NEAR(c.height, d.height, 1e-4f) << int(k) << " column " << i;
    }
  // The stain of the plates is sampled at 0.25 v and does not repeat.
  bool differs = false;
  // Going down one whole image moves v by 1 and the stain's coordinate by 0.25. A repeating stain
  // would need these two rows to agree in every column, so one difference is enough.
  for (uint32_t x = 0; x < 512; x += 8) differs |= tileable_value_sum(x / 512.0f, 0.0f, 4, 4, 11) !=
                                                   tileable_value_sum(x / 512.0f, 0.25f, 4, 4, 11);
  EXPECT_TRUE(differs);
}

TEST(MaterialKinds, UnknownKindsPaintAPlainFlatSurface) {
  EXPECT_EQ(surface_texel(6, 10, 10), SurfaceTexel{});
  EXPECT_EQ(normal_strength(200), 0.0f);
  WorkPool pool(2);
  const TextureSetImages s = paint_texture_set(9, pool);
  EXPECT_FALSE(s.emissive);
  // Samples every 997th texel. The step shares no factor with 512, so the checks wander across the
  // columns instead of staying in a few.
  for (size_t i = 0; i < 512 * 512 * 4; i += 4 * 997) {
    EXPECT_EQ(s.base_color.data[i], 255);
    EXPECT_EQ(s.orm.data[i + 1], 255);
    EXPECT_EQ(s.normal.data[i], 128);
    EXPECT_EQ(s.normal.data[i + 2], 255);
  }
}

}  // namespace
}  // namespace brunvalder::textures
