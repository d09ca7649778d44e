// Effect sprite formulas: x and y run over -1 … 1 across the image, ρ is the
// distance from its centre.
#include "textures/fx_sprites.h"

#include <cmath>

#include "textures/noise.h"

namespace brunvalder::textures {

namespace {

float smooth(float t) { return (3.0f - 2.0f * t) * (t * t); }
float clamp01(float t) { return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t); }

struct Texel {
  float grey, alpha;
};

Texel sprite_texel(FxSprite sprite, float x, float y) {
  const float rho = std::sqrt(x * x + y * y);
  switch (sprite) {
    case FxSprite::Glow:
      // The second factor fades from ρ = 0.85 to 1, because the exponential alone is still about
      // 0.007 at ρ = 1 and would leave a visible rim.
      return {1.0f, std::exp(-5.0f * (rho * rho)) * (1.0f - smooth(clamp01((rho - 0.85f) / 0.14999998f)))};
    case FxSprite::Smoke: {
      const float n = value_noise3_octaves(3.0f * x + 10.0f, 3.0f * y, 0.5f, 5);
      // Noise shifts the radius at which the fade starts, which makes the edge ragged. At n = 0.5
      // the fade runs from ρ = 0.3 to 1; a larger n moves it inwards.
      const float t = clamp01(((n - 0.5f) * 0.6f + rho - 0.3f) / 0.7f);
      const float grey = (0.25f * n + 0.75f) - 0.2f * rho;
      return {grey, (1.0f - smooth(t)) * (0.6f * n + 0.55f)};
    }
    case FxSprite::Puff: {
      const float n = value_noise3_octaves(4.0f * x + 3.0f, 4.0f * y, 2.5f, 5);
      const float t = clamp01(((n - 0.5f) * 0.7f + rho - 0.2f) / 0.75f);
      // The first factor exceeds 1 once n is above about 0.57; unit_byte limits the product later.
      return {1.0f, (0.7f * n + 0.6f) * std::pow(1.0f - smooth(t), 1.4f)};
    }
    case FxSprite::Ring: {
      // e is 0 on the circle and about 1 at a distance of 0.11 from it, where alpha has fallen to
      // roughly 0.37.
      const float e = (rho - 0.78f) * 9.0f;
      return {1.0f, std::exp(-(e * e)) * (1.0f - smooth(clamp01((rho - 0.95f) / 0.050000012f)))};
    }
    case FxSprite::Streak:
    default:
      return {1.0f, std::exp(-(40.0f * (x * x) + 2.2f * (y * y)))};
  }
}

}  // namespace

uint32_t sprite_side(FxSprite sprite) { return sprite == FxSprite::Streak ? 64 : 128; }

std::vector<uint8_t> sprite_bytes(FxSprite sprite, WorkPool& pool) {
  const uint32_t n = sprite_side(sprite);
  const float step = 1.0f / static_cast<float>(n);
  std::vector<uint8_t> out(size_t(n) * n * 4);
  // Each call writes only its own row of the buffer, which is already at full size, so the rows
  // may run in any order.
  pool.run(n, [&](size_t r) {
    uint8_t* p = out.data() + r * n * 4;
    // Sampling at texel centres keeps the picture symmetric: with n = 128, the first row is at
    // about −0.996 and the last at +0.996.
    const float y = ((static_cast<float>(r) + 0.5f) * step) * 2.0f - 1.0f;
    for (uint32_t c = 0; c < n; ++c) {
      const float x = ((static_cast<float>(c) + 0.5f) * step) * 2.0f - 1.0f;
      const Texel t = sprite_texel(sprite, x, y);
      const uint8_t g = unit_byte(t.grey);
      *p++ = g;
      *p++ = g;
      *p++ = g;
      *p++ = unit_byte(t.alpha);
    }
  });
  return out;
}

FxImages paint_fx_images(WorkPool& pool) {
  // Side and bytes must come from the same sprite, or make_mipmapped_image would cut or pad the
  // pixels.
  auto make = [&](FxSprite s) {
    return make_mipmapped_image(sprite_side(s), sprite_bytes(s, pool), true, false);
  };
  FxImages out;
  out.glow = make(FxSprite::Glow);
  out.smoke = make(FxSprite::Smoke);
  out.puff = make(FxSprite::Puff);
  out.ring = make(FxSprite::Ring);
  out.streak = make(FxSprite::Streak);
  return out;
}

}  // namespace brunvalder::textures
