// Puff, swamp-water and moor pictures.
#include "land/decor_art.h"

#include <algorithm>
#include <cmath>

#include "textures/curves.h"
#include "textures/image.h"
#include "textures/noise.h"

namespace brunvalder::land {

namespace {

using textures::clamp01;
using textures::mix;
using textures::smooth;

float fbm(float x, float y, float z, int octaves) { return textures::value_noise3_octaves(x, y, z, octaves); }

// Every texel of a 256 × 256 picture from f(x, y, out) with x and y the
// texel's offset from the picture's centre, in [-0.5, 0.5).
template <class F>
std::vector<uint8_t> paint(F&& f) {
  std::vector<uint8_t> out(size_t{kDecorSide} * kDecorSide * 4);
  for (uint32_t row = 0; row < kDecorSide; ++row)
    for (uint32_t col = 0; col < kDecorSide; ++col) {
      const float x = static_cast<float>(col) / static_cast<float>(kDecorSide) - 0.5f;
      const float y = static_cast<float>(row) / static_cast<float>(kDecorSide) - 0.5f;
      f(x, y, &out[(size_t{row} * kDecorSide + col) * 4]);
    }
  return out;
}

// floor(scale × t) for t in [0, 1].
uint8_t alpha_byte(float scale, float t) { return static_cast<uint8_t>(std::clamp(scale * t, 0.0f, 255.0f)); }

}  // namespace

std::vector<uint8_t> puff_bytes(uint32_t variant) {
  const float e = 4.7f * static_cast<float>(std::min(variant, kPuffVariants - 1)) + 1.3f;
  return paint([e](float x, float y, uint8_t* o) {
    const float a = fbm(3.0f * x + e, 3.0f * y, 0.7f * e, 3);
    const float b = fbm(2.2f * a + 5.0f * x + e, -1.8f * a + 5.0f * y, e, 5);
    const float g = fbm(9.0f * x - e, 9.0f * y, e + 3.0f, 3);
    const uint8_t grey = textures::srgb_byte(smooth(clamp01((g - 0.3f) * 2.0f)) * 0.35f + 0.65f);
    const float edge = (a - 0.45f) * 0.5f + 2.0f * std::sqrt(x * x + y * y);
    const float body = smooth(clamp01((b - 0.28f) / 0.47f));
    o[0] = o[1] = o[2] = grey;
    o[3] = alpha_byte(255.0f, body * (1.0f - smooth(clamp01((edge - 0.25f) / 0.75f))));
  });
}

std::vector<uint8_t> swamp_bytes() {
  return paint([](float x, float y, uint8_t* o) {
    const float q = fbm(6.0f * x + 3.0f, 6.0f * y, 1.3f, 3);
    const float w = fbm(14.0f * x, 14.0f * y, 7.0f, 4);
    const float l = smooth(clamp01((w - 0.5f) / 0.3f));
    o[0] = textures::srgb_byte(mix(0.06f, 0.2f, l));
    o[1] = textures::srgb_byte(mix(0.09f, 0.27f, l));
    o[2] = textures::srgb_byte(mix(0.03f, 0.06f, l));
    const float edge = (q - 0.5f) * 0.35f + 2.0f * std::sqrt(x * x + y * y);
    o[3] = alpha_byte(235.0f, 1.0f - smooth(clamp01((edge - 0.55f) / 0.43f)));
  });
}

std::vector<uint8_t> moor_bytes() {
  return paint([](float u, float v, uint8_t* o) {
    const float a = fbm(5.0f * u + 11.0f, 5.0f * v, 2.1f, 3);
    const float b = fbm(9.0f * u, 9.0f * v, 5.3f, 4);
    const float c = fbm(40.0f * u, 40.0f * v, 8.7f, 2);
    const float s = std::min(0.55f + 0.45f * b + 0.15f * c, 1.0f);
    o[0] = textures::srgb_byte(s);
    o[1] = textures::srgb_byte(0.98f * s);
    o[2] = textures::srgb_byte(0.92f * s);
    const float d = 0.4f * (a - 0.5f) + 2.0f * std::sqrt(u * u + v * v);
    const float t = clamp01((d - 0.6f) / 0.39999998f);
    o[3] = alpha_byte(255.0f, 1.0f - (3.0f - 2.0f * t) * t * t);
  });
}

}  // namespace brunvalder::land
