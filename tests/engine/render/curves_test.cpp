// Number conversions and curves: sRGB, the tone curve, bloom
// weights, the BRDF table.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "engine/render/camera.h"
#include "engine/render/color.h"
#include "engine/render/gpu.h"
#include "engine/render/tonemap.h"

namespace brunvalder::engine::render {
namespace {

TEST(Srgb, CurveEndsAndRoundTrip) {
  EXPECT_FLOAT_EQ(srgb_to_linear(0.0f), 0.0f);
  EXPECT_FLOAT_EQ(srgb_to_linear(1.0f), 1.0f);
  EXPECT_NEAR(srgb_to_linear(0.5f), 0.21404f, 1e-5f);
  for (int i = 0; i <= 255; ++i) {
    const float v = i / 255.0f;
    EXPECT_NEAR(linear_to_srgb(srgb_to_linear(v)), v, 1e-5f);
  }
  const Color c = Color::srgb(1.0f, 0.5f, 0.0f, 0.25f);
  EXPECT_FLOAT_EQ(c.a, 0.25f) << "alpha is never converted";
  EXPECT_NEAR(c.to_srgb().y, 0.5f, 1e-6f);
}

TEST(Tonemap, AgxCurveShape) {
  // Black stays black, grey stays grey, brightness rises monotonically and
  // saturates below 1.
  EXPECT_LT(agx_tonemap(glm::vec3(0.0f)).g, 0.002f);
  float prev = -1.0f;
  for (float ev = -10.0f; ev <= 8.0f; ev += 0.25f) {
    const glm::vec3 out = agx_tonemap(glm::vec3(0.18f * std::exp2(ev)));
    EXPECT_NEAR(out.r, out.g, 0.02f);
    EXPECT_NEAR(out.g, out.b, 0.02f);
    EXPECT_GE(out.g, prev) << ev;
    EXPECT_LE(out.g, 1.0f);
    prev = out.g;
  }
  // Mid grey lands in the lower middle of the display range.
  const float mid = linear_to_srgb(agx_tonemap(glm::vec3(0.18f)).g);
  EXPECT_GT(mid, 0.35f);
  EXPECT_LT(mid, 0.6f);
  EXPECT_GT(agx_tonemap(glm::vec3(1000.0f)).g, 0.95f);
  // A very bright saturated colour bleaches toward white instead of clipping
  // to pure red.
  const glm::vec3 hot = agx_tonemap(glm::vec3(40.0f, 2.0f, 0.5f));
  EXPECT_GT(hot.r, 0.9f);
  EXPECT_GT(hot.g, 0.4f);
  // Negative input is treated as black, never as NaN.
  const glm::vec3 neg = agx_tonemap(glm::vec3(-5.0f));
  EXPECT_FALSE(std::isnan(neg.r));
}

TEST(Bloom, MipWeights) {
  Bloom b = Bloom::natural();
  // The largest (sharpest) level gets the plain intensity; wider levels a
  // boost; past the high-pass frequency nothing.
  EXPECT_NEAR(bloom_mip_weight(b, 0, 7), 0.15f, 1e-6f);
  for (uint32_t m = 1; m < 7; ++m) EXPECT_GE(bloom_mip_weight(b, m, 7), bloom_mip_weight(b, m - 1, 7) - 1e-6f);
  EXPECT_NEAR(bloom_mip_weight(b, 6, 7), 0.15f + 0.7f * 0.85f, 1e-5f);
  b.high_pass_frequency = 0.5f;
  EXPECT_NEAR(bloom_mip_weight(b, 6, 7), 0.0f, 1e-6f);
  b = Bloom::natural();
  b.composite = BloomComposite::Additive;
  EXPECT_NEAR(bloom_mip_weight(b, 6, 7), 0.15f + 0.7f, 1e-5f);
}

TEST(BrdfLut, SplitSumTable) {
  const uint32_t n = 16;
  const auto lut = detail::brdf_lut(n, 64);
  ASSERT_EQ(lut.size(), n * n * 2);
  for (float v : lut) {
    EXPECT_GE(v, 0.0f);
    EXPECT_LE(v, 1.0f + 1e-3f);
  }
  // Smooth surface seen head-on reflects F0: scale ~1, bias ~0.
  const float scale = lut[(n - 1) * 2 + 0], bias = lut[(n - 1) * 2 + 1];
  EXPECT_NEAR(scale, 1.0f, 0.08f);
  EXPECT_NEAR(bias, 0.0f, 0.03f);
  // Grazing on a rough surface reflects clearly less than a smooth one head-on.
  EXPECT_LT(lut[((n - 1) * n + 0) * 2] + lut[((n - 1) * n + 0) * 2 + 1], scale + bias - 0.2f);
}

}  // namespace
}  // namespace brunvalder::engine::render
